#pragma once
// The console of a router: moves between the five router modes, configures
// the router (interface addresses and state, static routes, RIP), starts
// ping and tracert, and prints the router's state with the show commands.
//
// Every mode change cuts a fixed number of characters from the end of the
// prompt and appends a fixed suffix, so a name set by "hostname" carries
// through later prompts; the router keeps the name for its configuration.
//
// Every handler reads or changes the router inside runOnModel and builds its
// output text there; the text is appended to the box afterwards, on the
// box's own thread.
#include <string>

#include "console/c_consolebox.h"

class C_Router;

class C_RouterConsole : public CConsoleBox {
public:
    explicit C_RouterConsole(const C_TreeCommandDlg& trees) : CConsoleBox(trees, ROUTER_CONSOLE) {}

    void execute(std::int32_t code, const Params& params, int paramCount) override;
    // Ctrl+C: a running tracert stops after the hop in progress.
    void interruptCommand() override;

    // Interface chosen by the last successful "interface ethernet"; the
    // interface-mode commands act on it. Kept after leaving interface mode.
    int selectedInterface() const { return selectedInterface_; }
    // The name the prompt starts with (the prompt without its mode suffix).

    enum Code {
        ENABLE = 1,
        SHOW_HISTORY = 2,
        SHOW_IP_ROUTE = 3,
        SHOW_VERSION = 4,
        HELP = 6,
        PING = 7,
        TRACERT = 10,
        DEBUG_IP_RIP = 20,
        UNDEBUG_IP_RIP = 21,
        EXIT = 22,
        SHOW_RUNNING_CONFIG = 24,
        SHOW_STARTUP_CONFIG = 25,
        SHOW_ARP = 26,
        SHOW_INTERFACES = 27,
        SHOW_INTERFACE_LOOPBACK = 29,
        SHOW_INTERFACE_ETHERNET = 30,
        SHOW_IP_PROTOCOLS = 34,
        SHOW_PROTOCOLS = 35,
        SHOW_ACCESS_LIST = 36,
        CONFIGURE_TERMINAL = 39,
        COPY_RUNNING_STARTUP = 40,
        COPY_STARTUP_RUNNING = 41,
        RELOAD = 42,
        ERASE_STARTUP_CONFIG = 43,
        END = 100,
        INTERFACE_LOOPBACK = 105,
        INTERFACE_ETHERNET = 106,
        HOSTNAME = 108,
        IP_ROUTE_GATEWAY = 109,
        ROUTER_RIP = 110,
        NO_IP_ROUTE_GATEWAY = 111,
        NO_ROUTER_RIP = 112,
        NO_SHUTDOWN = 116,
        NO_IP_ADDRESS = 118,
        NO_NETWORK = 119,
        NO_PASSIVE_INTERFACE = 120,
        IP_ROUTE_INTERFACE = 121,
        NO_IP_ROUTE_INTERFACE = 122,
        NO_IP_SPLIT_HORIZON = 123,
        IP_ADDRESS = 200,
        SHUTDOWN = 201,
        DESCRIPTION = 202,
        IP_SPLIT_HORIZON = 203,
        NETWORK = 300,
        PASSIVE_INTERFACE = 301,
    };

    // "%d:%d:%d" of the whole seconds of a duration in ns, no leading zeros.
    static std::string formatDuration(double ns);
    // The leading decimal value of a word: an optional sign and the digits up
    // to the first other character; 0 without digits. Held within int range.
    static int leadingValue(const std::string& word);

private:
    // --- modes ------------------------------------------------------------
    // The prompt loses `cut` characters from its end and gains `suffix`.
    void reprompt(std::size_t cut, const std::string& suffix);
    void enable();
    std::string exitMode();
    std::string end();
    std::string configureTerminal();
    std::string selectInterface(const std::string& word);
    void routerRip();

    // --- configuration ----------------------------------------------------
    // A word naming one of the router's interfaces: exactly "0", or a
    // leading value from 1 to the interface count - 1.
    bool validInterface(const std::string& word) const;
    std::string ipRouteViaGateway(const Params& params, int paramCount);
    std::string ipRouteViaInterface(const Params& params, int paramCount);
    std::string noIpRouteViaGateway(const Params& params);
    // The interface whose network holds the gateway (not its own address),
    // linked or not; -1 if none.
    static int gatewayInterface(const C_Router& router, IpAddress gateway);
    std::string noIpRouteViaInterface(const Params& params);
    std::string ipAddress(const std::string& address, const std::string& mask);
    std::string noIpAddress(const std::string& address, const std::string& mask);
    std::string network(const std::string& address);
    std::string noNetwork(const std::string& address);
    std::string passiveInterface(const std::string& word, int flag);
    void setShutdown(int flag);
    void setSplitHorizon(int flag);
    void disableRip();
    // Ping (false) or tracert (true) of an address; the process prints the
    // prompt when it ends.
    void startProbe(const std::string& target, bool trace, int hops);

    // --- show commands ----------------------------------------------------
    std::string showHistory() const;
    std::string showIpRoute();
    std::string showRunningConfig();
    std::string showArp();
    std::string showInterface(const std::string& word);
    std::string showInterfaces();
    std::string showProtocols();
    std::string showIpProtocols();
    // Status lines of one interface; called on the model.
    static std::string interfaceStatus(C_Router& router, int index);
    static std::string ethernetText(C_Router& router, int index);

    C_Router* router() const;

    int selectedInterface_ = 0;
    // Set by a handler that changed the router's configuration.
    bool configChanged_ = false;
};
