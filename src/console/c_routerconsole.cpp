#include "console/c_routerconsole.h"

#include <cctype>
#include <climits>

#include "devices/c_interfacerouter.h"
#include "services/c_ping.h"
#include "devices/c_router.h"
#include "net/c_routetable.h"
#include "services/c_tracert.h"
#include "devices/c_servicerip.h"

namespace {

constexpr const char* NEW_LINE = "\r\n";
constexpr const char* UNKNOWN_COMMAND = "% unknown command";
constexpr const char* NOTHING_TO_DO = "Nothing To Do!!!  :)";
constexpr const char* INVALID_INPUT = "Invalid input";
constexpr const char* CONFIGURE_BANNER = "Enter configuration commands, one per line. End with END or CTRL - Z";
constexpr const char* BAD_DESTINATION = "% Invalid input in destination net IP address!";
constexpr const char* BAD_MASK = "% Invalid input in Subnet Mask!";
constexpr const char* BAD_NEXT_HOP = "% Invalid input in nexthope net IP address!";
constexpr const char* BAD_DISTANCE = "% Invalid input in adminitrative distance";
constexpr const char* NO_LOCAL_PORT = "% Invalid next hope address, no local port included in such subnet";
constexpr const char* RIP_DISTANCE_TAKEN = "% Error: administrative distance defined for RIP";
constexpr const char* EMPTY_TABLE = "No item in routing table";
constexpr const char* NO_SUCH_ROUTE = "% No such item in routing table";
constexpr const char* BAD_INTERFACE_NUMBER = "% Invalid interface number";
constexpr const char* BAD_ADDRESS = "% Invalid input in IP address!";
constexpr const char* NO_SUCH_ADDRESS = "% No such IP address or sub mask";
constexpr const char* BAD_NETWORK = "% Invalid input";
constexpr const char* NO_SUCH_NETWORK = "% No such network";
constexpr const char* BAD_PROBE_TARGET = "% Bad IP address";

// The suffixes that the mode changes cut from the prompt and append.
constexpr const char* CONFIG_SUFFIX = "(config)#";
// "(config)#" becomes "(config-if)#" or "(config-router)#" by cutting ")#".
constexpr const char* INTERFACE_TAIL = "-if)#";
constexpr const char* ROUTER_TAIL = "-router)#";
constexpr std::size_t CONFIG_CUT = 9;      // "(config)#"
constexpr std::size_t INTERFACE_CUT = 12;  // "(config-if)#"
constexpr std::size_t ROUTER_CUT = 16;     // "(config-router)#"
constexpr std::size_t SUBMODE_CUT = 2;

constexpr int DEFAULT_STATIC_DISTANCE = 1;
constexpr int MAX_STATIC_DISTANCE = 254;

// An administrative distance typed after a static route: empty gives the
// default; refused (false) outside 1 to 254.
bool readDistance(const std::string& text, int& distance)
{
    if (text.empty()) {
        distance = DEFAULT_STATIC_DISTANCE;
        return true;
    }
    distance = C_RouterConsole::leadingValue(text);
    // A negative value is refused together with 0.
    return distance >= 1 && distance <= MAX_STATIC_DISTANCE;
}

// The destination and mask of a static route: an address, or 0.0.0.0 for
// the default route (a mask of 0.0.0.0 only with that destination).
bool parseRouteDestination(const std::string& word, IpAddress& out)
{
    out = IpAddress();
    return word == "0.0.0.0" || CConsoleBox::parseIp(word, out);
}

bool parseRouteMask(const std::string& word, IpAddress destination, IpAddress& out)
{
    out = IpAddress();
    if (word == "0.0.0.0")
        return destination.isZero();
    return CConsoleBox::parseIp(word, out);
}

}  // namespace

C_Router* C_RouterConsole::router() const
{
    return dynamic_cast<C_Router*>(device());
}

int C_RouterConsole::leadingValue(const std::string& word)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) {
        negative = word[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < word.size() && std::isdigit(static_cast<unsigned char>(word[pos])); ++pos)
        if (value <= INT_MAX)
            value = value * 10 + (word[pos] - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return int(negative ? -value : value);
}

bool C_RouterConsole::validInterface(const std::string& word) const
{
    C_Router* r = router();
    const int count = r ? r->getInterfaceCount() : 0;
    // "0" only where the interface exists.
    if (word == "0")
        return count > 0;
    const int n = leadingValue(word);
    return n >= 1 && n < count;
}

// --- dispatch ---------------------------------------------------------------

void C_RouterConsole::execute(std::int32_t code, const Params& params, int paramCount)
{
    std::string out;
    configChanged_ = false;
    switch (code) {
    case ENABLE:
        enable();
        break;
    case SHOW_HISTORY:
        out = NEW_LINE + showHistory();
        break;
    case SHOW_IP_ROUTE:
        out = showIpRoute();
        break;
    case PING:
        startProbe(params[0], false, TRACERT_MAX_HOPS);
        return;
    case TRACERT: {
        // "tracert -h N TARGET" or "tracert TARGET".
        int hops = TRACERT_MAX_HOPS;
        if (paramCount >= 2 && !C_Tracert::parseHops(params[0], hops)) {
            out = std::string(NEW_LINE) + "% " + TRACERT_BAD_HOPS + NEW_LINE + NEW_LINE;
            break;
        }
        startProbe(params[paramCount >= 2 ? 1 : 0], true, hops);
        return;
    }
    case EXIT:
        out = exitMode();
        break;
    case SHOW_RUNNING_CONFIG:
        out = NEW_LINE + showRunningConfig() + NEW_LINE;
        break;
    case SHOW_ARP:
        out = showArp();
        break;
    case SHOW_INTERFACES:
        out = NEW_LINE + showInterfaces();
        break;
    case SHOW_INTERFACE_ETHERNET:
        out = showInterface(params[0]);
        break;
    case SHOW_IP_PROTOCOLS:
        out = showIpProtocols();
        break;
    case SHOW_PROTOCOLS:
        out = showProtocols();
        break;
    case CONFIGURE_TERMINAL:
        out = configureTerminal();
        break;
    case END:
        out = end();
        break;
    case INTERFACE_ETHERNET:
        out = selectInterface(params[0]);
        break;
    case HOSTNAME:
        changePrompt(params[0] + CONFIG_SUFFIX);
        runOnModel([&] {
            if (C_Router* r = router()) {
                configChanged_ = r->getHostname() != params[0];
                r->setHostname(params[0]);
            }
        });
        break;
    case IP_ROUTE_GATEWAY:
        out = ipRouteViaGateway(params, paramCount) + NEW_LINE;
        break;
    case ROUTER_RIP:
        routerRip();
        break;
    case NO_IP_ROUTE_GATEWAY:
        out = noIpRouteViaGateway(params) + NEW_LINE;
        break;
    case NO_ROUTER_RIP:
        disableRip();
        break;
    case NO_SHUTDOWN:
        setShutdown(0);
        break;
    case NO_IP_ADDRESS:
        out = noIpAddress(params[0], params[1]) + NEW_LINE;
        break;
    case NO_NETWORK:
        out = noNetwork(params[0]);
        break;
    case NO_PASSIVE_INTERFACE:
        out = passiveInterface(params[0], 0);
        break;
    case IP_ROUTE_INTERFACE:
        out = ipRouteViaInterface(params, paramCount) + NEW_LINE;
        break;
    case NO_IP_ROUTE_INTERFACE:
        out = noIpRouteViaInterface(params) + NEW_LINE;
        break;
    case IP_ADDRESS:
        out = ipAddress(params[0], params[1]) + NEW_LINE;
        break;
    case SHUTDOWN:
        setShutdown(1);
        break;
    case DESCRIPTION:
        break;
    case IP_SPLIT_HORIZON:
    case NO_IP_SPLIT_HORIZON:
        setSplitHorizon(code == IP_SPLIT_HORIZON ? 1 : 0);
        break;
    case NETWORK:
        out = network(params[0]);
        break;
    case PASSIVE_INTERFACE:
        out = passiveInterface(params[0], 1);
        break;
    case SHOW_VERSION:
    case HELP:
    case DEBUG_IP_RIP:
    case UNDEBUG_IP_RIP:
    case SHOW_STARTUP_CONFIG:
    case SHOW_INTERFACE_LOOPBACK:
    case SHOW_ACCESS_LIST:
    case COPY_RUNNING_STARTUP:
    case COPY_STARTUP_RUNNING:
    case RELOAD:
    case ERASE_STARTUP_CONFIG:
    case INTERFACE_LOOPBACK:
        out = std::string(NOTHING_TO_DO) + NEW_LINE;
        break;
    default:
        out = std::string(NEW_LINE) + UNKNOWN_COMMAND + NEW_LINE + NEW_LINE;
        break;
    }
    appendText(out);
    appendPrompt();
    if (configChanged_ && onConfigChanged)
        onConfigChanged();
}

void C_RouterConsole::interruptCommand()
{
    runOnModel([&] {
        if (C_Router* r = router())
            r->getTracert().interrupt();
    });
}

// --- modes ------------------------------------------------------------------

void C_RouterConsole::reprompt(std::size_t cut, const std::string& suffix)
{
    std::string p = prompt();
    p.erase(p.size() >= cut ? p.size() - cut : 0);
    changePrompt(p + suffix);
}

void C_RouterConsole::enable()
{
    reprompt(1, "#");
    setMode(ConsoleMode::privilegMode);
}

std::string C_RouterConsole::exitMode()
{
    switch (mode()) {
    case ConsoleMode::privilegMode:
        reprompt(1, ">");
        setMode(ConsoleMode::userMode);
        break;
    case ConsoleMode::globalMode:
        reprompt(CONFIG_CUT, "#");
        setMode(ConsoleMode::privilegMode);
        break;
    case ConsoleMode::globalifMode:
        reprompt(INTERFACE_CUT, CONFIG_SUFFIX);
        setMode(ConsoleMode::globalMode);
        break;
    case ConsoleMode::routerMode:
        reprompt(ROUTER_CUT, CONFIG_SUFFIX);
        setMode(ConsoleMode::globalMode);
        break;
    default:
        return "";
    }
    return NEW_LINE;
}

std::string C_RouterConsole::end()
{
    if (mode() == ConsoleMode::globalMode)
        reprompt(CONFIG_CUT, "#");
    else if (mode() == ConsoleMode::globalifMode)
        reprompt(INTERFACE_CUT, "#");
    else
        return "";
    setMode(ConsoleMode::privilegMode);
    return NEW_LINE;
}

std::string C_RouterConsole::configureTerminal()
{
    reprompt(1, CONFIG_SUFFIX);
    setMode(ConsoleMode::globalMode);
    return std::string(CONFIGURE_BANNER) + NEW_LINE;
}

std::string C_RouterConsole::selectInterface(const std::string& word)
{
    bool valid = false;
    runOnModel([&] { valid = validInterface(word); });
    if (!valid)
        return std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
    selectedInterface_ = leadingValue(word);
    reprompt(SUBMODE_CUT, INTERFACE_TAIL);
    setMode(ConsoleMode::globalifMode);
    return "";
}

void C_RouterConsole::routerRip()
{
    reprompt(SUBMODE_CUT, ROUTER_TAIL);
    setMode(ConsoleMode::routerMode);
    runOnModel([&] {
        if (C_Router* r = router()) {
            configChanged_ = !r->getRipService()->isEnabled();
            r->getRipService()->enable();
        }
    });
}

// --- configuration ----------------------------------------------------------

std::string C_RouterConsole::ipRouteViaGateway(const Params& params, int paramCount)
{
    IpAddress destination, mask, gateway;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    if (!parseIp(params[2], gateway))
        return BAD_NEXT_HOP;
    int distance = 0;
    if (!readDistance(paramCount == 4 ? params[3] : std::string(), distance))
        return std::string(NEW_LINE) + BAD_DISTANCE + NEW_LINE;
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        // The gateway lies on the network of one of the router's
        // interfaces, cabled or not: the route waits for that interface.
        const int via = gatewayInterface(*r, gateway);
        if (via < 0)
            out = std::string(NEW_LINE) + NO_LOCAL_PORT + NEW_LINE;
        else if (distance == RIP_DISTANCE)
            out = std::string(NEW_LINE) + RIP_DISTANCE_TAKEN + NEW_LINE;
        else
            configChanged_ = r->addStaticRoute(C_StaticRoute{destination, mask, gateway, via, distance});
    });
    return out;
}

std::string C_RouterConsole::ipRouteViaInterface(const Params& params, int paramCount)
{
    IpAddress destination, mask;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        int distance = 0;
        if (!validInterface(params[2]))
            out = std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
        else if (!readDistance(paramCount == 4 ? params[3] : std::string(), distance))
            out = std::string(NEW_LINE) + BAD_DISTANCE + NEW_LINE;
        else if (distance == RIP_DISTANCE)
            out = std::string(NEW_LINE) + RIP_DISTANCE_TAKEN + NEW_LINE;
        else
            configChanged_ =
                r->addStaticRoute(C_StaticRoute{destination, mask, IpAddress(), leadingValue(params[2]), distance});
    });
    return out;
}

int C_RouterConsole::gatewayInterface(const C_Router& router, IpAddress gateway)
{
    for (int i = 0; i < router.getInterfaceCount(); ++i) {
        const C_InterfaceRouter& in = *router.getRouterInterface(i);
        if (in.hasAddress() && !in.getIpMask().isZero() && in.getIp() != gateway &&
            (in.getIp() & in.getIpMask()) == (gateway & in.getIpMask()))
            return i;
    }
    return -1;
}

std::string C_RouterConsole::noIpRouteViaGateway(const Params& params)
{
    IpAddress destination, mask, gateway;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask))
        return BAD_MASK;
    if (!parseIp(params[2], gateway))
        return BAD_NEXT_HOP;
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        if (r->getRouteTable().getEntries().empty() && r->staticRoutes().empty())
            out = std::string(EMPTY_TABLE) + NEW_LINE;
        else if (!r->removeStaticRouteVia(destination, mask, gateway))
            out = NO_SUCH_ROUTE;
        else
            configChanged_ = true;
    });
    return out;
}

std::string C_RouterConsole::noIpRouteViaInterface(const Params& params)
{
    IpAddress destination, mask;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask))
        return BAD_MASK;
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        if (!validInterface(params[2]))
            out = std::string(BAD_INTERFACE_NUMBER) + NEW_LINE;
        else if (r->getRouteTable().getEntries().empty() && r->staticRoutes().empty())
            out = std::string(EMPTY_TABLE) + NEW_LINE;
        else if (!r->removeStaticRouteOn(destination, mask, leadingValue(params[2])))
            out = NO_SUCH_ROUTE;
        else
            configChanged_ = true;
    });
    return out;
}

std::string C_RouterConsole::ipAddress(const std::string& addressWord, const std::string& maskWord)
{
    IpAddress address, mask;
    if (!parseIp(addressWord, address))
        return BAD_ADDRESS;
    if (!parseIp(maskWord, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    runOnModel([&] {
        C_Router* r = router();
        C_InterfaceRouter* in = r ? r->getRouterInterface(selectedInterface_) : nullptr;
        if (in) {
            configChanged_ = in->getIp() != address || in->getIpMask() != mask;
            in->setAddress(address, mask);
        }
    });
    return "";
}

std::string C_RouterConsole::noIpAddress(const std::string& addressWord, const std::string& maskWord)
{
    IpAddress address, mask;
    if (!parseIp(addressWord, address))
        return BAD_ADDRESS;
    if (!parseIp(maskWord, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        C_InterfaceRouter* in = r ? r->getRouterInterface(selectedInterface_) : nullptr;
        if (!in)
            return;
        if (in->getIp() != address || in->getIpMask() != mask)
            out = std::string(NO_SUCH_ADDRESS) + NEW_LINE;
        else {
            in->clearAddress();
            configChanged_ = true;
        }
    });
    return out;
}

std::string C_RouterConsole::network(const std::string& word)
{
    IpAddress address;
    if (!parseIp(word, address))
        return std::string(BAD_NETWORK) + NEW_LINE;
    runOnModel([&] {
        if (C_Router* r = router()) {
            const std::size_t before = r->getRipService()->getNetworks().size();
            r->getRipService()->addNetwork(address);
            configChanged_ = r->getRipService()->getNetworks().size() != before;
        }
    });
    return "";
}

std::string C_RouterConsole::noNetwork(const std::string& word)
{
    IpAddress address;
    if (!parseIp(word, address))
        return std::string(BAD_NETWORK) + NEW_LINE;
    bool removed = true;
    runOnModel([&] {
        if (C_Router* r = router())
            configChanged_ = removed = r->getRipService()->removeNetwork(address);
    });
    return removed ? "" : std::string(NO_SUCH_NETWORK) + NEW_LINE;
}

std::string C_RouterConsole::passiveInterface(const std::string& word, int flag)
{
    std::string out;
    runOnModel([&] {
        if (!validInterface(word)) {
            out = std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
            return;
        }
        C_InterfaceRouter* in = router()->getRouterInterface(leadingValue(word));
        configChanged_ = in->getRipPassive() != flag;
        in->setRipPassive(flag);
    });
    return out;
}

void C_RouterConsole::setShutdown(int flag)
{
    runOnModel([&] {
        C_Router* r = router();
        C_InterfaceRouter* in = r ? r->getRouterInterface(selectedInterface_) : nullptr;
        if (in) {
            configChanged_ = in->getAdminShutdown() != flag;
            in->setAdminShutdown(flag);
        }
    });
}

void C_RouterConsole::setSplitHorizon(int flag)
{
    runOnModel([&] {
        C_Router* r = router();
        C_InterfaceRouter* in = r ? r->getRouterInterface(selectedInterface_) : nullptr;
        if (in) {
            configChanged_ = in->getRipSplitHorizon() != flag;
            in->setRipSplitHorizon(flag);
        }
    });
}

void C_RouterConsole::disableRip()
{
    runOnModel([&] {
        if (C_Router* r = router()) {
            configChanged_ = r->getRipService()->isEnabled();
            r->getRipService()->disable();
        }
    });
}

void C_RouterConsole::startProbe(const std::string& target, bool trace, int hops)
{
    IpAddress ip;
    if (!parseIp(target, ip)) {
        appendText(std::string(NEW_LINE) + BAD_PROBE_TARGET + NEW_LINE + NEW_LINE);
        appendPrompt();
        return;
    }
    bool started = false;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        // Busy before the process can run: it clears the flag when it ends.
        setBusy(true);
        if (trace) {
            started = r->getTracert().startByIp(ip, hops);
        } else {
            C_Ping& p = r->getPing();
            started = p.setTargetIp(ip) && p.start();
        }
        if (!started)
            setBusy(false);
    });
    // A command already running keeps the ping and the tracert: the console
    // stays free.
    if (!started)
        appendPrompt();
}
