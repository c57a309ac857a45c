#pragma once
// The console of a host: ipconfig in three forms, arp -a, ping, ping -t,
// tracert and exit.
//
// Only exit is the box's own (it hides the window); every other command and
// Ctrl+C go to the command runner, which hands them to the model
// (src/commands/c_hostcommands.h) and brings the answer back.
#include "console/c_consolebox.h"

class C_HostConsole : public CConsoleBox {
public:
    explicit C_HostConsole(const C_TreeCommandDlg& trees) : CConsoleBox(trees, HOST_CONSOLE) {}

    void execute(std::int32_t code, const Params& params, int paramCount) override;
    // Ctrl+C: a ping without limit ends after the echo under way; a running
    // tracert stops.
    void interruptCommand() override;
};
