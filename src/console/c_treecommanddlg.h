#pragma once
// The command vocabulary of every device console: six trees, one per console
// mode, built once at start-up and only read afterwards.
//
// A node is a word the parser matches (a keyword) or a placeholder that
// accepts a typed value (a parameter). Children stand in console order:
// case-insensitive, with every character that is not a letter (blank,
// punctuation, digit) sorting before the letters, a shorter text before a
// longer one it begins. Every insertion places the child by that order.
//
// Thread safety: after buildCommandTrees() returns nothing changes, so the
// trees may be read from any number of threads without locking. Only const
// access is offered once built.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The modes of a router console. A host console stays in user mode and uses
// the host tree.
enum class ConsoleMode : int {
    userMode = 1,
    privilegMode = 2,
    globalMode = 3,
    globalifMode = 4,
    routerMode = 5,
};

// Which device kinds a node belongs to; a router console hides nodes of
// DEVICE_SWITCH from completion and help.
inline constexpr std::int32_t DEVICE_ROUTER = 1;
inline constexpr std::int32_t DEVICE_SWITCH = 2;
inline constexpr std::int32_t DEVICE_BOTH = 3;

struct CommandInfo {
    // Executed when a line ends at this node; 0: the line is incomplete here.
    std::int32_t code = 0;
    std::string help;
    // 1: parameter node; any other value: keyword node.
    std::uint8_t isParam = 0;
    // Nodes built without a mask belong to both kinds.
    std::int32_t deviceMask = DEVICE_BOTH;
};

class CommandNode {
public:
    // A root: the text is the tree's name, and there is no CommandInfo.
    explicit CommandNode(std::string text);
    CommandNode(std::string text, CommandInfo info);

    CommandNode(const CommandNode&) = delete;
    CommandNode& operator=(const CommandNode&) = delete;

    const std::string& text() const { return text_; }
    // Null for a root.
    const CommandInfo* info() const { return hasInfo_ ? &info_ : nullptr; }
    bool isParam() const { return hasInfo_ && info_.isParam == 1; }

    bool hasChildren() const { return !children_.empty(); }
    const CommandNode* firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    const CommandNode* nextSibling() const { return next_; }
    const CommandNode* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }

    // Inserts a child at its place in console order (after any child that
    // compares equal) and returns it.
    CommandNode* addChild(std::string text, CommandInfo info);

    // The console order of two node texts.
    static bool sortsBefore(std::string_view a, std::string_view b);

private:
    std::string text_;
    CommandInfo info_;
    bool hasInfo_ = false;
    const CommandNode* parent_ = nullptr;
    const CommandNode* next_ = nullptr;
    std::vector<std::unique_ptr<CommandNode>> children_;
};

// Holder of the six command trees for the whole run; the application owns
// the one instance and every console reads it.
class C_TreeCommandDlg {
public:
    // Tree numbers, by which the consoles switch trees.
    static constexpr int TREE_USER_MODE = 1049;
    static constexpr int TREE_PRIVILEG_MODE = 1050;
    static constexpr int TREE_GLOBAL_MODE = 1051;
    static constexpr int TREE_GLOBALIF_MODE = 1052;
    static constexpr int TREE_ROUTER_MODE = 1053;
    static constexpr int TREE_HOST_MODE = 1054;
    static constexpr int TREE_COUNT = 6;

    C_TreeCommandDlg() = default;
    C_TreeCommandDlg(const C_TreeCommandDlg&) = delete;
    C_TreeCommandDlg& operator=(const C_TreeCommandDlg&) = delete;

    // Creates the six roots and every node below them. Called once, before
    // any console is opened and before other threads read the trees.
    void buildCommandTrees();
    bool isBuilt() const { return built_; }

    // Root of a tree by its number (1049 to 1054); null for any other number
    // or before the trees are built.
    const CommandNode* treeOf(int treeNumber) const;
    // Root of the tree whose root text is `name` ("userMode" ... "hostMode"),
    // or null.
    const CommandNode* treeByName(std::string_view name) const;
    // The tree number of a router mode.
    static int treeNumberOf(ConsoleMode mode);

private:
    void buildHostMode(CommandNode& root);
    void buildUserMode(CommandNode& root);
    void buildPrivilegMode(CommandNode& root);
    void buildGlobalMode(CommandNode& root);
    void buildGlobalifMode(CommandNode& root);
    void buildRouterMode(CommandNode& root);

    // Indexed by tree number - TREE_USER_MODE.
    std::unique_ptr<CommandNode> roots_[TREE_COUNT];
    bool built_ = false;
};
