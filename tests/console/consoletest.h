#pragma once
// Shared pieces of the console tests: the command trees, built once, and a
// console box whose execute records what it was given.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/c_consolebox.h"
#include "console/c_treecommanddlg.h"

inline const C_TreeCommandDlg& commandTrees()
{
    static C_TreeCommandDlg trees;
    static const bool built = (trees.buildCommandTrees(), true);
    (void)built;
    return trees;
}

class TestBox : public CConsoleBox {
public:
    struct Call {
        int code;
        std::vector<std::string> params;
        bool operator==(const Call&) const = default;
    };

    explicit TestBox(int consoleKind) : CConsoleBox(commandTrees(), consoleKind) {}

    void execute(std::int32_t code, const Params& params, int paramCount) override
    {
        calls.push_back({code, std::vector<std::string>(params.begin(), params.begin() + paramCount)});
        appendPrompt();
    }
    void interruptCommand() override { ++interrupts; }

    // Puts the console in a router mode with its prompt on a new line.
    void useMode(ConsoleMode mode, const std::string& newPrompt)
    {
        setMode(mode);
        changePrompt(newPrompt);
        appendText("\r\n" + newPrompt);
    }

    // Types every character; returns what the text gained or lost after the
    // text as it stood before (the typed characters included).
    std::string type(std::string_view keys)
    {
        const std::size_t mark = lastLineStart();
        for (char c : keys)
            typeChar(c);
        return text().substr(mark);
    }
    // Start of the last line, the mark from which type() reports.
    std::size_t lastLineStart() const { return text().size() - lastLine().size(); }

    std::vector<Call> calls;
    int interrupts = 0;
};

// A bound console: a router in the given mode, or a host.
inline std::unique_ptr<TestBox> routerConsole(ConsoleMode mode = ConsoleMode::userMode,
                                              const std::string& prompt = "Router>")
{
    auto box = std::make_unique<TestBox>(CConsoleBox::ROUTER_CONSOLE);
    box->attachWindow();
    if (mode != ConsoleMode::userMode)
        box->useMode(mode, prompt);
    return box;
}

inline std::unique_ptr<TestBox> hostConsole()
{
    auto box = std::make_unique<TestBox>(CConsoleBox::HOST_CONSOLE);
    box->attachWindow();
    return box;
}
