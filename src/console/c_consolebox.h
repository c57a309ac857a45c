#pragma once
// The console box: the text field of a device console and its command-line
// shell, without any window toolkit.
//
// The box holds the whole text (lines end in "\r\n"), a caret and a
// selection. The last line is the command line: the prompt followed by what
// the user types. A front end feeds key presses in (typeChar, pressKey,
// paste), shows text(), and moves the caret with selectByKey. Enter parses
// the typed words against the command tree of the current mode and hands the
// command code with its parameter words to execute(), which the host and
// router consoles implement.
//
// Threads: the box lives on the front-end thread and holds nothing of the
// model; `busy` may be set and cleared from any thread. A command reaches
// the model through the command runner (src/commands runs it on the
// simulation thread); what the model prints comes back through the
// device's console channel, which the front end applies to the box on its
// own thread (src/app/c_consolelink.h).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/consolecommand.h"
#include "base/ipaddress.h"
#include "console/c_treecommanddlg.h"

// The text keeps the newest CONSOLE_KEPT_LINES lines: once it holds
// CONSOLE_TRIM_AT lines the oldest go (in steps, so that trimming costs
// little per line). Ten thousand lines are hours of a running ping, and a
// few hundred kilobytes.
inline constexpr std::size_t CONSOLE_KEPT_LINES = 10000;
inline constexpr std::size_t CONSOLE_TRIM_AT = CONSOLE_KEPT_LINES + CONSOLE_KEPT_LINES / 10;

// Keys of the text field that are not characters.
enum class ConsoleKey {
    up,
    down,
    deleteKey,
};

class CConsoleBox {
public:
    // consoleKind of the box.
    static constexpr int ROUTER_CONSOLE = 1;
    static constexpr int HOST_CONSOLE = 3;

    static constexpr std::size_t HISTORY_CAPACITY = 300;
    // Parameter words passed to execute(); the trees never need more than four.
    static constexpr int MAX_PARAMS = ConsoleCommand::MAX_WORDS;
    using Params = ConsoleCommand::Words;

    // Message number of a print request to the console window.
    static constexpr std::uint32_t PRINT_MESSAGE = 1025;

    // Characters with a meaning of their own.
    static constexpr char KEY_CTRL_C = 3;
    static constexpr char KEY_BACKSPACE = 8;
    static constexpr char KEY_TAB = 9;
    static constexpr char KEY_ENTER = 13;
    static constexpr char KEY_CTRL_Z = 26;
    static constexpr char KEY_HELP = '?';

    // Prompts of a freshly opened console.
    static constexpr const char* ROUTER_PROMPT = "Router>";
    static constexpr const char* HOST_PROMPT = "C:\\>";

    // `trees` must be built and outlive the box. A router console starts on
    // the user-mode tree, a host console on the host tree; both in user mode.
    CConsoleBox(const C_TreeCommandDlg& trees, int consoleKind);
    virtual ~CConsoleBox() = default;
    CConsoleBox(const CConsoleBox&) = delete;
    CConsoleBox& operator=(const CConsoleBox&) = delete;

    // The console window binds the box: from now on Enter is parsed. Shows
    // the opening prompt of the console kind and selects its tree.
    void attachWindow();
    bool attached() const { return attached_; }
    // The prompt attachWindow shows in place of the kind's own.
    void setOpeningPrompt(std::string text) { openingPrompt_ = std::move(text); }

    // Runs the command a finished line ended at: `code` of the final node,
    // the parameter words in the order typed, and their number.
    virtual void execute(std::int32_t code, const Params& params, int paramCount) = 0;

    // Ctrl+C: stops the device's running ping or tracert. Does nothing here.
    virtual void interruptCommand() {}

    // Hides the console window (the host's exit); set by the window holder.
    std::function<void()> onHide;

    // How a console hands a command to the model: the front end runs it on
    // the simulation thread for the box's device, whose answer comes back
    // through the device's console channel before the runner returns. Without
    // a runner a command does nothing.
    using CommandRunner = std::function<ConsoleReply(const ConsoleCommand&)>;
    void setCommandRunner(CommandRunner runner) { commandRunner = std::move(runner); }

    // --- keys -------------------------------------------------------------
    // One typed character: Enter, Tab, Backspace, "?", Ctrl+C, Ctrl+Z, or a
    // printable character inserted at the caret (replacing the selection).
    // Returns false when the text field's own action applies (Ctrl+C copies
    // the selection; Ctrl+Z outside a router's configuration modes; other
    // control characters).
    bool typeChar(char c);
    bool pressKey(ConsoleKey key);
    // Clipboard text typed in; every "\r\n" and lone "\n" becomes one Enter.
    void paste(std::string_view clipboard);
    // Removes and returns the selection; refused (empty result, nothing
    // changes) unless the caret is on the last line past the prompt.
    std::string cut();
    // As cut, without returning the text.
    void clear();
    // The selected text (for copy).
    std::string selectedText() const;

    // --- text field -------------------------------------------------------
    const std::string& text() const { return text_; }
    // What changed since the last call, for a front end that redraws only
    // that: the text kept its first `prefix` and last `suffix` characters
    // (of the text of the last call). False when nothing changed.
    bool takeChange(std::size_t& prefix, std::size_t& suffix);
    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    // Sets the selection from anchor to caret (both clamped to the text),
    // as the program does; no editing limit applies.
    void setSelection(std::size_t anchor, std::size_t caret);
    // Sets the selection as a navigation key of the text field did: on the
    // last line, nothing of the prompt stays selected and the caret leaves
    // the prompt.
    void selectByKey(std::size_t anchor, std::size_t caret);
    // The text of the last line (the full line).
    std::string lastLine() const;
    // The full line minus as many leading characters as the prompt has.
    std::string typedLine() const;

    // --- output -----------------------------------------------------------
    // Moves the caret to the end of the text and inserts `text` there.
    void appendText(std::string_view text);
    // printf-like; every "\n" of the result becomes "\r\n".
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Moves to the end, starts a new line and prints the text.
    void printRequest(std::string_view text);
    void appendPrompt() { appendText(prompt_); }
    void setBusy(bool busy) { busy_.store(busy); }
    bool isBusy() const { return busy_.load(); }
    // Stores the prompt and appends it.
    void setPrompt(const std::string& text);

    // Caret to the end of the text; for a column of 0 or more, then to that
    // column of the last line (at most its end).
    void caretToEnd(int column);
    bool caretOnLastLine() const;
    // On the last line at a column not greater than the prompt length.
    bool caretInPrompt() const;
    // Replaces everything after the prompt on the last line with `text` and
    // selects it.
    void replaceLine(const std::string& text);

    // --- state ------------------------------------------------------------
    int consoleKind() const { return consoleKind_; }
    ConsoleMode mode() const { return mode_; }
    // Number of the current tree and its root.
    int tree() const { return tree_; }
    const CommandNode* root() const { return root_; }
    const std::string& prompt() const { return prompt_; }
    const C_TreeCommandDlg& trees() const { return trees_; }

    const std::vector<std::string>& history() const { return history_; }
    int historyRing() const { return historyRing_; }
    int historyBrowse() const { return historyBrowse_; }
    int historyCount() const { return historyCount_; }

    // --- address helpers --------------------------------------------------
    // A dotted quad with no leading zeros, no signs and nothing else; the
    // first octet 1 to 255, the others 0 to 255. On success writes `out`.
    static bool parseIp(std::string_view word, IpAddress& out);
    // Prefix length of a contiguous mask, or -1. The scan stops at the first
    // zero octet (255.0.255.0 gives 8).
    static int maskPrefixLength(IpAddress mask);
    // "%d.%d.%d.%d", first octet first.
    static std::string formatIp(IpAddress address);

protected:
    // Switches mode, tree and root together (router modes).
    void setMode(ConsoleMode mode);
    // Selects a tree by number without touching the mode.
    void selectTree(int treeNumber);
    // Changes the stored prompt without printing it.
    void changePrompt(std::string text) { prompt_ = std::move(text); }
    // True when completion and help leave this node out: a switch-only node
    // on a router console.
    bool hiddenHere(const CommandNode& node) const;
    ConsoleReply runCommand(const ConsoleCommand& command) const
    {
        return commandRunner ? commandRunner(command) : ConsoleReply{};
    }

private:
    CommandRunner commandRunner;
    // The words of a line matched against the current tree.
    struct Walk {
        const CommandNode* node = nullptr;
        bool unknown = false;
        // Children the last word's prefix search matched (0 after a
        // parameter match).
        int lastPrefixCount = 0;
        // Some word matched several children, the first of them not
        // "interface" (Tab refuses such lines).
        bool ambiguousWord = false;
        bool anyParam = false;
        Params params;
        int paramCount = 0;
        // Where the last word starts in the typed line, and its length.
        std::size_t lastWordStart = 0;
        std::size_t lastWordLength = 0;
    };
    struct Word {
        std::string text;
        std::size_t start;
    };

    static std::vector<Word> splitWords(const std::string& typed);
    Walk walkWords(const std::vector<Word>& words) const;

    void enterKey();
    void tabKey();
    void helpKey();
    void historyUp();
    void historyDown();
    void ctrlZ();
    void storeHistory(const std::string& line);
    void insertAtCaret(std::string_view s);
    void eraseRange(std::size_t from, std::size_t to);
    // Every change of the text goes through here: `removed` characters at
    // `at` were replaced by `inserted`.
    void replaceText(std::size_t at, std::size_t removed, std::string_view inserted);
    // The start of the last line after such a change of a text that was
    // `oldSize` long.
    void updateLastLine(std::size_t at, std::size_t removed, std::string_view inserted, std::size_t oldSize);
    // A run of printable characters typed at once (paste).
    void typeRun(std::string_view run);
    std::size_t lastLineStart() const;
    std::size_t promptEnd() const;
    // Caret and selection out of the prompt, when the caret is on the last line.
    void keepOutOfPrompt();
    // Backspace and Delete act only here: last line, column past the prompt.
    bool caretPastPrompt() const;

    const C_TreeCommandDlg& trees_;
    int tree_;
    const CommandNode* root_;
    const int consoleKind_;
    std::atomic<bool> busy_{false};
    std::string prompt_;
    std::string openingPrompt_;
    bool attached_ = false;
    std::vector<std::string> history_;
    int historyRing_ = 0;
    int historyBrowse_ = 0;
    int historyCount_ = 0;
    ConsoleMode mode_ = ConsoleMode::userMode;

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    // Start of the last line, kept with every edit so that a key costs what
    // it changes, not the length of the line.
    std::size_t lastLineStart_ = 0;
    // The edits since the last takeChange: the text kept its first
    // changePrefix_ and last changeSuffix_ characters.
    std::size_t changePrefix_ = std::string::npos;
    std::size_t changeSuffix_ = std::string::npos;
    // Line ends ("\n") in text_.
    std::size_t newlines_ = 0;
    // Drops the oldest lines once the text holds CONSOLE_TRIM_AT lines.
    void trimOldLines();
};
