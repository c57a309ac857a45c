#pragma once
// The console of a router: moves between the five router modes, configures
// the router (interface addresses and state, static routes, RIP), starts
// ping and tracert, and prints the router's state with the show commands.
//
// Every mode change cuts a fixed number of characters from the end of the
// prompt and appends a fixed suffix, so a name set by "hostname" carries
// through later prompts; the router keeps the name for its configuration.
//
// The modes, the prompt and "show history" are the box's own; every other
// command goes to the command runner, which hands it to the model
// (src/commands/c_routercommands.h), whose answer is on the screen when the
// runner returns; the box then prints its prompt.
#include <string>

#include "console/c_consolebox.h"

class C_RouterConsole : public CConsoleBox {
public:
    explicit C_RouterConsole(const C_TreeCommandDlg& trees) : CConsoleBox(trees, ROUTER_CONSOLE) {}

    void execute(std::int32_t code, const Params& params, int paramCount) override;
    // Ctrl+C: a running tracert stops after the hop in progress.
    void interruptCommand() override;

    // Interface chosen by the last successful "interface ethernet"; the
    // interface-mode commands act on it. Kept after leaving interface mode.
    int selectedInterface() const { return selectedInterface_; }

private:
    // --- modes ------------------------------------------------------------
    // The prompt loses `cut` characters from its end and gains `suffix`.
    void reprompt(std::size_t cut, const std::string& suffix);
    void enable();
    std::string exitMode();
    std::string end();
    std::string configureTerminal();

    // The model's part of a command (src/commands/c_routercommands.h),
    // for the interface selected now.
    ConsoleReply runOnRouter(std::int32_t code, const Params& params, int paramCount);

    std::string showHistory() const;

    int selectedInterface_ = 0;
};
