#pragma once
// The console of a host: ipconfig in three forms, arp -a, ping, ping -t,
// tracert and exit.
#include "console/c_consolebox.h"

class C_HostConsole : public CConsoleBox {
public:
    explicit C_HostConsole(const C_TreeCommandDlg& trees) : CConsoleBox(trees, HOST_CONSOLE) {}

    void execute(std::int32_t code, const Params& params, int paramCount) override;
    // Ctrl+C: a ping without limit ends after the echo under way; a running
    // tracert stops.
    void interruptCommand() override;

    enum Code {
        PING = 7,
        IPCONFIG = 8,
        IPCONFIG_RENEW = 9,
        TRACERT = 10,
        ARP_A = 11,
        IPCONFIG_ALL = 12,
        EXIT = 13,
        PING_NO_LIMIT = 14,
    };

private:
    std::string ipconfigText(bool all);
    std::string arpText();
    void ping(const std::string& target, bool noLimit);
    void tracert(const std::string& target, int hops);
    // A ping or tracert that did not start releases the console with a prompt.
    void refusedUnlessStarted(bool started);
};
