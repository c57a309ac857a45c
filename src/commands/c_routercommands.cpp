/*
 * Carries out the router console's commands, each with a short-lived RouterCommands object. Its
 * run() picks a handler by command code; the handler checks the typed words, reads or changes the
 * router, and returns the answer text, which run() prints in one piece. Configuration handlers
 * also set configChanged, which goes back in the reply. Ping, tracert and Ctrl+C return early, as
 * they print or signal for themselves. A null router stands for a device that is gone or is not a
 * router, so handlers test it before use.
 */
#include "commands/c_routercommands.h"

#include <algorithm>
#include <cstdio>

#include "commands/c_channelconsole.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "kernel/process.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_arpcache.h"
#include "net/c_routetable.h"
#include "services/c_ping.h"
#include "services/c_tracert.h"

using namespace router_command;

namespace {

// The handlers return these texts bare or wrapped in line breaks, and run() adds one more for some
// commands. Check both places before changing the spacing of an answer.
constexpr const char* NEW_LINE = "\r\n";
constexpr const char* INVALID_INPUT = "Invalid input";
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

constexpr const char* GLOBAL_VALUES = "Global values:\r\n\r\n";
// Simulation times are kept in nanoseconds as doubles; this turns them into the seconds shown on
// the console.
constexpr double NS_PER_SECOND = 1e9;
// The MAC text gets a "." after each group of four hex digits.
constexpr std::size_t MAC_GROUP = 4;

std::string ip(IpAddress a)
{
    return formatConsoleIp(a);
}

std::string number(int n)
{
    return std::to_string(n);
}

// RIP runs while its update timer is scheduled.
bool ripRunning(const C_ServiceRip* rip)
{
    // The null test comes first because callers pass a null service when there is no router. An
    // idle timer counts as not running, so code that passes this test may read the timer's due
    // time.
    return rip && rip->getUpdateTimer() && !rip->getUpdateTimer()->idle();
}

// `configured`: the entry is one of the router's static routes (the
// properties dialog gives them distance 0).
std::string routeLine(const RouteEntry& e, bool configured, const C_ServiceRip* rip, double now)
{
    const std::string head = ip(e.network) + "\t /" + number(consoleMaskPrefixLength(e.mask));
    const std::string weights = " [" + number(e.distance) + "/" + number(e.metric) + "]";
    const std::string port = "ethernet" + number(e.interfaceIndex);
    // Being in the configured list outweighs the source stored in the entry, so such a route is
    // printed in the static form whatever its source says.
    switch (configured ? RouteSource::Static : e.source) {
    case RouteSource::Connected:
        return "C  " + head + " is directly connected, " + port;
    case RouteSource::Rip: {
        if (!e.valid)
            // Timed out and waiting to be flushed.
            return "R  " + head + weights + " via " + ip(e.nextHop) + " , possibly down , " + port;
        // With a period of 30 s, a last update at 100 s and the clock at 112 s, 18 s are left and
        // the line shows 0:0:18. The constant stands in when there is no service to ask.
        const double period = rip ? rip->getUpdatePeriod() : RIP_UPDATE_PERIOD;
        // A route overdue for its refresh counts down no further than zero.
        double left = period + e.lastUpdate - now;
        if (left < 0)
            left = 0;
        return "R  " + head + weights + " via " + ip(e.nextHop) + " , " + formatConsoleDuration(left) + " , " + port;
    }
    case RouteSource::Static: {
        // Static: the form follows the next hop; the default route is the
        // candidate default.
        const std::string code = e.network.isZero() && e.mask.isZero() ? "S* " : "S  ";
        // A next hop of zero marks a route that was given by interface, so the port is printed in
        // place of an address.
        if (!e.nextHop.isZero())
            return code + head + weights + " via " + ip(e.nextHop);
        return code + head + weights + " is directly connected, " + port;
    }
    }
    // Reached only if the source is none of the three cases; the caller then prints an empty line.
    return {};
}

// A configured static route as it is typed.
std::string staticRouteLine(const C_StaticRoute& r)
{
    std::string line = "ip route " + ip(r.network) + " " + ip(r.mask) + " ";
    line += r.nextHop.isZero() ? "ethernet " + number(r.interfaceIndex) : ip(r.nextHop);
    // A distance of 1 is what readDistance() gives when none is typed, so it is left out, and so
    // is the 0 that the dialog stores. A distance of 5 is printed.
    if (r.distance > 1)
        line += " " + number(r.distance);
    return line;
}

bool isStatic(const C_Router& router, const RouteEntry& e)
{
    // Entries with another metric cannot be configured static routes, so they skip the search
    // through the list.
    if (e.metric != STATIC_ROUTE_METRIC)
        return false;
    // The entry is rebuilt as a configured route and compared as a whole, so one that differs in
    // distance or interface alone is not taken for it.
    const C_StaticRoute as{e.network, e.mask, e.nextHop, e.interfaceIndex, e.distance};
    const std::vector<C_StaticRoute>& all = router.staticRoutes();
    return std::find(all.begin(), all.end(), as) != all.end();
}

std::string dottedMac(const std::string& mac)
{
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // A dot goes in before positions 4 and 8 only, so the twelve digits 0011AABBCCDD become
        // 0011.AABB.CCDD. The upper bound keeps a longer text from getting a third dot.
        if (i > 0 && i % MAC_GROUP == 0 && i <= 2 * MAC_GROUP)
            out += '.';
        out += mac[i];
    }
    return out;
}

constexpr int DEFAULT_STATIC_DISTANCE = 1;
constexpr int MAX_STATIC_DISTANCE = 254;

// An administrative distance typed after a static route: empty gives the
// default; refused (false) outside 1 to 254.
bool readDistance(const std::string& text, int& distance)
{
    if (text.empty()) {
        // Set here as well as on the parsed path, so the caller has a usable distance whenever the
        // result is true.
        distance = DEFAULT_STATIC_DISTANCE;
        return true;
    }
    distance = consoleLeadingValue(text);
    // A negative value is refused together with 0.
    return distance >= 1 && distance <= MAX_STATIC_DISTANCE;
}

// The destination and mask of a static route: an address, or 0.0.0.0 for
// the default route (a mask of 0.0.0.0 only with that destination).
bool parseRouteDestination(const std::string& word, IpAddress& out)
{
    out = IpAddress();
    return word == "0.0.0.0" || parseConsoleIp(word, out);
}

bool parseRouteMask(const std::string& word, IpAddress destination, IpAddress& out)
{
    out = IpAddress();
    if (word == "0.0.0.0")
        return destination.isZero();
    return parseConsoleIp(word, out);
}

// One command on one router (null: the router is gone): the handlers build
// the answer from the router's state, as the console shows it.
class RouterCommands {
public:
    // Keeps references to the console and the command, and params points into that command's
    // words. Both must outlive the object, which the entry points ensure by using it as a
    // temporary within one call.
    RouterCommands(C_Router* initRouter, C_ConsoleOutput& initConsole, const ConsoleCommand& initCommand)
        : r(initRouter), console(initConsole), command(initCommand), params(initCommand.words)
    {
    }
    // Called once per object: configChanged starts false and is not reset between commands.
    ConsoleReply run();

private:
    bool validInterface(const std::string& word) const;
    static int gatewayInterface(const C_Router& router, IpAddress gateway);
    // Gives null without a router, so callers need one test for both a missing router and a
    // missing interface. The index comes with each command; this class remembers no selection.
    C_InterfaceRouter* selected() const { return r ? r->getRouterInterface(command.selectedInterface) : nullptr; }
    bool startProbe(const std::string& target, bool trace, int hops);

    std::string ipRouteViaGateway();
    std::string ipRouteViaInterface();
    std::string noIpRouteViaGateway();
    std::string noIpRouteViaInterface();
    std::string ipAddress(const std::string& address, const std::string& mask);
    std::string noIpAddress(const std::string& address, const std::string& mask);
    std::string network(const std::string& address);
    std::string noNetwork(const std::string& address);
    std::string passiveInterface(const std::string& word, int flag);
    void setShutdown(int flag);
    void setSplitHorizon(int flag);

    std::string showIpRoute();
    std::string showRunningConfig();
    std::string showArp();
    std::string showInterface(const std::string& word);
    std::string showInterfaces();
    std::string showProtocols();
    std::string showIpProtocols();
    static std::string interfaceStatus(C_Router& router, int index);
    static std::string ethernetText(C_Router& router, int index);

    C_Router* const r;
    C_ConsoleOutput& console;
    const ConsoleCommand& command;
    const ConsoleCommand::Words& params;
    // Raised by the handlers when a command alters the configuration, and read by run() after the
    // handler has returned.
    bool configChanged = false;
};

ConsoleReply RouterCommands::run()
{
    std::string out;
    // Becomes true only for an interface command that names an existing interface. The probes put
    // their started flag in the same place of the reply.
    bool accepted = false;
    switch (command.code) {
    case INTERRUPT:
        if (r)
            r->getTracert().interrupt();
        // Returns before the common print at the end, so Ctrl+C adds no text of its own.
        return {};
    case PING:
        // The hop count is unused for a ping; it only fills the parameter shared with tracert.
        return {startProbe(params[0], false, TRACERT_MAX_HOPS), false};
    case TRACERT: {
        // "tracert -h N TARGET" or "tracert TARGET".
        int hops = TRACERT_MAX_HOPS;
        if (command.wordCount >= 2 && !C_Tracert::parseHops(params[0], hops)) {
            console.appendText(std::string(NEW_LINE) + "% " + TRACERT_BAD_HOPS + NEW_LINE + NEW_LINE);
            return {};
        }
        return {startProbe(params[command.wordCount >= 2 ? 1 : 0], true, hops), false};
    }
    case SHOW_IP_ROUTE:
        out = showIpRoute();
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
    case INTERFACE_ETHERNET:
        // Nothing is stored on the router. The reply tells the caller that the interface exists,
        // and later commands carry their interface in selectedInterface.
        accepted = validInterface(params[0]);
        if (!accepted)
            out = std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
        break;
    case HOSTNAME:
        if (r) {
            // Compared before the new name is set; afterwards the two would be equal and no change
            // would be reported.
            configChanged = r->getHostname() != params[0];
            r->setHostname(params[0]);
        }
        break;
    case IP_ROUTE_GATEWAY:
        // A handler that succeeds returns an empty string, so the line break added here is then
        // the whole answer.
        out = ipRouteViaGateway() + NEW_LINE;
        break;
    case ROUTER_RIP:
        if (r) {
            // The state is read before the call that changes it, so repeating the command on an
            // enabled service reports no change.
            configChanged = !r->getRipService()->isEnabled();
            r->getRipService()->enable();
        }
        break;
    case NO_IP_ROUTE_GATEWAY:
        out = noIpRouteViaGateway() + NEW_LINE;
        break;
    case NO_ROUTER_RIP:
        if (r) {
            configChanged = r->getRipService()->isEnabled();
            r->getRipService()->disable();
        }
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
        out = ipRouteViaInterface() + NEW_LINE;
        break;
    case NO_IP_ROUTE_INTERFACE:
        out = noIpRouteViaInterface() + NEW_LINE;
        break;
    case IP_ADDRESS:
        out = ipAddress(params[0], params[1]) + NEW_LINE;
        break;
    case SHUTDOWN:
        setShutdown(1);
        break;
    case IP_SPLIT_HORIZON:
    case NO_IP_SPLIT_HORIZON:
        setSplitHorizon(command.code == IP_SPLIT_HORIZON ? 1 : 0);
        break;
    case NETWORK:
        out = network(params[0]);
        break;
    case PASSIVE_INTERFACE:
        out = passiveInterface(params[0], 1);
        break;
    default:
        break;
    }
    // Also called with an empty text, so commands without an answer still reach the console once.
    console.appendText(out);
    // The reply is put together after the handler has run, since configChanged gets its value
    // there.
    return {accepted, configChanged};
}

bool RouterCommands::validInterface(const std::string& word) const
{
    // A count of zero for a missing router makes both tests below fail, so a true result also
    // means that r is not null. passiveInterface() relies on this.
    const int count = r ? r->getInterfaceCount() : 0;
    // "0" only where the interface exists.
    if (word == "0")
        return count > 0;
    // Zero is accepted only as the exact word above, so other text whose leading value is 0 is
    // refused here. With two interfaces, "0" and "1" pass and "2" does not.
    const int n = consoleLeadingValue(word);
    return n >= 1 && n < count;
}

bool RouterCommands::startProbe(const std::string& target, bool trace, int hops)
{
    IpAddress ip;
    // Only addresses are taken; no name lookup is tried. The check precedes the router test, so a
    // bad address gets its message even when the router is gone.
    if (!parseConsoleIp(target, ip)) {
        console.appendText(std::string(NEW_LINE) + BAD_PROBE_TARGET + NEW_LINE + NEW_LINE);
        return false;
    }
    if (!r)
        return false;
    // Busy before the process can run: it clears the flag when it ends.
    console.setBusy(true);
    bool started = false;
    if (trace) {
        started = r->getTracert().startByIp(ip, hops);
    } else {
        C_Ping& p = r->getPing();
        // start() is tried only if the target was accepted; either refusal leads to the release of
        // the busy flag below.
        started = p.setTargetIp(ip) && p.start();
    }
    // A command already running keeps the ping and the tracert: the console
    // stays free.
    if (!started)
        console.setBusy(false);
    return started;
}

// --- configuration ----------------------------------------------------------

std::string RouterCommands::ipRouteViaGateway()
{
    // The words are checked in the order typed and the first bad one decides the message. The
    // router is touched only after all of them have passed.
    IpAddress destination, mask, gateway;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    if (!parseConsoleIp(params[2], gateway))
        return BAD_NEXT_HOP;
    // The distance is the optional fourth word; with three words an empty string is passed and the
    // default applies.
    int distance = 0;
    if (!readDistance(command.wordCount == 4 ? params[3] : std::string(), distance))
        return std::string(NEW_LINE) + BAD_DISTANCE + NEW_LINE;
    // With no router a well-formed command is answered with nothing, while badly typed words still
    // get their message.
    if (!r)
        return "";
    // The gateway lies on the network of one of the router's interfaces,
    // cabled or not: the route waits for that interface.
    const int via = gatewayInterface(*r, gateway);
    if (via < 0)
        return std::string(NEW_LINE) + NO_LOCAL_PORT + NEW_LINE;
    // RIP's distance is kept for RIP, so a static route cannot be typed with it even though it
    // lies within the accepted range.
    if (distance == RIP_DISTANCE)
        return std::string(NEW_LINE) + RIP_DISTANCE_TAKEN + NEW_LINE;
    // The route keeps both the gateway and the interface found for it. What addStaticRoute()
    // returns decides whether the configuration counts as changed.
    configChanged = r->addStaticRoute(C_StaticRoute{destination, mask, gateway, via, distance});
    return "";
}

std::string RouterCommands::ipRouteViaInterface()
{
    IpAddress destination, mask;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    // Must come before the interface check: without a router every number is out of range, and the
    // answer would wrongly blame the interface.
    if (!r)
        return "";
    int distance = 0;
    if (!validInterface(params[2]))
        return std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
    if (!readDistance(command.wordCount == 4 ? params[3] : std::string(), distance))
        return std::string(NEW_LINE) + BAD_DISTANCE + NEW_LINE;
    if (distance == RIP_DISTANCE)
        return std::string(NEW_LINE) + RIP_DISTANCE_TAKEN + NEW_LINE;
    // The default address as next hop is what marks this as a route by interface; routeLine() and
    // staticRouteLine() test for it.
    configChanged =
        r->addStaticRoute(C_StaticRoute{destination, mask, IpAddress(), consoleLeadingValue(params[2]), distance});
    return "";
}

int RouterCommands::gatewayInterface(const C_Router& router, IpAddress gateway)
{
    for (int i = 0; i < router.getInterfaceCount(); ++i) {
        const C_InterfaceRouter& in = *router.getRouterInterface(i);
        if (in.hasAddress() && !in.getIpMask().isZero() && in.getIp() != gateway &&
            (in.getIp() & in.getIpMask()) == (gateway & in.getIpMask()))
            return i;
    }
    // Negative, so it cannot be confused with interface 0.
    return -1;
}

std::string RouterCommands::noIpRouteViaGateway()
{
    IpAddress destination, mask, gateway;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    // Contiguity is not asked for here: a mask that fits no route simply ends in the no-such-item
    // answer.
    if (!parseRouteMask(params[1], destination, mask))
        return BAD_MASK;
    if (!parseConsoleIp(params[2], gateway))
        return BAD_NEXT_HOP;
    if (!r)
        return "";
    // Both lists are tested because a configured route that waits for its interface is missing
    // from the live table but can still be removed.
    if (r->getRouteTable().getEntries().empty() && r->staticRoutes().empty())
        return std::string(EMPTY_TABLE) + NEW_LINE;
    if (!r->removeStaticRouteVia(destination, mask, gateway))
        return NO_SUCH_ROUTE;
    configChanged = true;
    return "";
}

std::string RouterCommands::noIpRouteViaInterface()
{
    IpAddress destination, mask;
    if (!parseRouteDestination(params[0], destination))
        return BAD_DESTINATION;
    if (!parseRouteMask(params[1], destination, mask))
        return BAD_MASK;
    // Tested ahead of the interface number for the same reason as when adding: a missing router
    // has no valid numbers.
    if (!r)
        return "";
    if (!validInterface(params[2]))
        return std::string(BAD_INTERFACE_NUMBER) + NEW_LINE;
    if (r->getRouteTable().getEntries().empty() && r->staticRoutes().empty())
        return std::string(EMPTY_TABLE) + NEW_LINE;
    // The word has passed validInterface(), so its leading value is an index within the router's
    // range.
    if (!r->removeStaticRouteOn(destination, mask, consoleLeadingValue(params[2])))
        return NO_SUCH_ROUTE;
    configChanged = true;
    return "";
}

std::string RouterCommands::ipAddress(const std::string& addressWord, const std::string& maskWord)
{
    IpAddress address, mask;
    if (!parseConsoleIp(addressWord, address))
        return BAD_ADDRESS;
    if (!parseConsoleIp(maskWord, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    if (C_InterfaceRouter* in = selected()) {
        // Old and new values are compared before the address is set. Typing the same address again
        // still calls setAddress() but reports no change.
        configChanged = in->getIp() != address || in->getIpMask() != mask;
        in->setAddress(address, mask);
    }
    return "";
}

std::string RouterCommands::noIpAddress(const std::string& addressWord, const std::string& maskWord)
{
    IpAddress address, mask;
    if (!parseConsoleIp(addressWord, address))
        return BAD_ADDRESS;
    if (!parseConsoleIp(maskWord, mask) || !mask.isContiguousMask())
        return BAD_MASK;
    C_InterfaceRouter* in = selected();
    if (!in)
        return "";
    if (in->getIp() != address || in->getIpMask() != mask)
        return std::string(NO_SUCH_ADDRESS) + NEW_LINE;
    in->clearAddress();
    configChanged = true;
    return "";
}

std::string RouterCommands::network(const std::string& word)
{
    IpAddress address;
    if (!parseConsoleIp(word, address))
        return std::string(BAD_NETWORK) + NEW_LINE;
    if (r) {
        // The list's length before and after shows whether the statement was added; if the length
        // stays the same, no change is reported.
        const std::size_t before = r->getRipService()->getNetworks().size();
        r->getRipService()->addNetwork(address);
        configChanged = r->getRipService()->getNetworks().size() != before;
    }
    return "";
}

std::string RouterCommands::noNetwork(const std::string& word)
{
    IpAddress address;
    if (!parseConsoleIp(word, address))
        return std::string(BAD_NETWORK) + NEW_LINE;
    // Starts true so that a missing router gives an empty answer instead of the no-such-network
    // text.
    bool removed = true;
    if (r)
        configChanged = removed = r->getRipService()->removeNetwork(address);
    return removed ? "" : std::string(NO_SUCH_NETWORK) + NEW_LINE;
}

std::string RouterCommands::passiveInterface(const std::string& word, int flag)
{
    if (!validInterface(word))
        return std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
    // r needs no test of its own here, since validInterface() refuses every word when there is no
    // router.
    C_InterfaceRouter* in = r->getRouterInterface(consoleLeadingValue(word));
    configChanged = in->getRipPassive() != flag;
    in->setRipPassive(flag);
    return "";
}

// Takes 1 for down and 0 for up, the values that the show commands compare against. Without a
// selected interface nothing happens and no change is reported.
void RouterCommands::setShutdown(int flag)
{
    if (C_InterfaceRouter* in = selected()) {
        configChanged = in->getAdminShutdown() != flag;
        in->setAdminShutdown(flag);
    }
}

void RouterCommands::setSplitHorizon(int flag)
{
    // The flag is per interface, so the command acts on the selected one and not on the RIP
    // service as a whole.
    if (C_InterfaceRouter* in = selected()) {
        configChanged = in->getRipSplitHorizon() != flag;
        in->setRipSplitHorizon(flag);
    }
}

// --- show commands ----------------------------------------------------------

std::string RouterCommands::showIpRoute()
{
    std::string out = "\r\nCodes: C - connected, S - static, R - RIP,\r\n\t* - cendidate default\r\n\r\n";
    if (!r)
        return out;
    // Read once, so the countdowns of all RIP routes in the listing refer to the same moment.
    const double now = r->simulation().time();
    for (const RouteEntry& e : r->getRouteTable().getEntries())
        out += routeLine(e, isStatic(*r, e), r->getRipService(), now) + NEW_LINE;
    return out;
}

std::string RouterCommands::showRunningConfig()
{
    std::string out = "Current configuration:\r\n!\r\nhostname ";
    // The heading alone is returned when there is no router; everything below reads from it.
    if (!r)
        return out;
    out += r->getHostname() + "\r\n!\r\n";
    const int count = r->getInterfaceCount();
    for (int i = 0; i < count; ++i) {
        const C_InterfaceRouter& in = *r->getRouterInterface(i);
        out += "interface ethernet" + number(i) + NEW_LINE;
        if (in.hasAddress()) {
            out += "  ip address " + ip(in.getIp()) + " " + ip(in.getIpMask());
            if (in.getRipSplitHorizon() != 0)
                out += "\r\n  ip split-horizon";
            if (in.getAdminShutdown() == 1)
                out += "\r\n  shutdown\r\n";
        } else {
            out += "no ip address\r\n";
            if (in.getRipSplitHorizon() != 0)
                out += "ip split-horizon\r\n";
            if (in.getAdminShutdown() == 1)
                out += "shutdown\r\n";
        }
        out += "\r\n!\r\n";
    }
    out += NEW_LINE;
    // The live routes and the configured static routes that wait for
    // their interface, in table order; every static route is printed
    // as it is typed.
    C_RouteTable listing;
    // The live entries are copied into a separate table, so adding the waiting routes below leaves
    // the router's own table alone.
    for (const RouteEntry& e : r->getRouteTable().getEntries())
        listing.addRoute(e.network, e.mask, e.nextHop, e.interfaceIndex, e.distance, e.metric, e.source);
    // Installed routes are already in the copy, and the isInstalled() test keeps them from being
    // listed a second time.
    for (const C_StaticRoute& st : r->staticRoutes())
        if (!r->isInstalled(st))
            listing.addRoute(st.network, st.mask, st.nextHop, st.interfaceIndex, st.distance, STATIC_ROUTE_METRIC);
    for (const RouteEntry& e : listing.getEntries()) {
        if (isStatic(*r, e)) {
            out += staticRouteLine(C_StaticRoute{e.network, e.mask, e.nextHop, e.interfaceIndex, e.distance});
        } else if (e.distance == 0) {
            // A route with distance 0 that is not configured is printed only if its network is
            // that of no interface, as the interface addresses already imply the others. Routes
            // with a higher distance that are not configured, such as those learned by RIP, print
            // no statement.
            bool local = false;
            for (int i = 0; i < count && !local; ++i) {
                const C_InterfaceRouter& in = *r->getRouterInterface(i);
                local = (in.getIp() & in.getIpMask()) == e.network;
            }
            if (!local)
                out += "ip route " + ip(e.network) + " " + ip(e.mask) + " ethernet " + number(e.interfaceIndex);
        }
        out += NEW_LINE;
    }
    out += "!\r\n!\r\n";
    const C_ServiceRip* rip = r->getRipService();
    // The section depends on the running timer, so network statements kept by a stopped service
    // are not printed.
    if (ripRunning(rip)) {
        // Each statement on a line of its own, as it is typed.
        out += "router rip\r\n";
        for (IpAddress n : rip->getNetworks())
            out += "network " + ip(n) + NEW_LINE;
        // The interfaces that statements cover but that send nothing,
        // and those that send without a statement.
        for (int i = 0; i < count; ++i) {
            // Two of the four combinations are expected and stay silent: covered and sending,
            // uncovered and passive. Only the other two need a line to restore them, for example a
            // covered interface with the passive flag set.
            const bool covered = rip->coversInterface(i);
            const int passive = r->getRouterInterface(i)->getRipPassive();
            if (covered && passive != 0)
                out += "passive-interface ethernet " + number(i) + NEW_LINE;
            else if (!covered && passive == 0)
                out += "no passive-interface ethernet " + number(i) + NEW_LINE;
        }
    }
    return out;
}

std::string RouterCommands::showArp()
{
    std::string out;
    if (!r)
        return out;
    for (int i = 0; i < r->getInterfaceCount(); ++i) {
        out += "Interface  ....: " + ip(r->getInterface(i)->getIp()) + "\r\n\r\n";
        out += "\tNet Address\tPhysical Address\r\n";
        bool any = false;
        // The router has one cache for all its interfaces, so the same entries are gone through
        // under each heading.
        for (const ArpEntry& e : r->getArpCache().getEntries()) {
            if (!e.used)
                continue;
            out += "\t" + ip(e.ip) + "\t" + e.mac.text() + NEW_LINE;
            any = true;
        }
        if (!any)
            out += "No item in Arp Cache";
        out += "\r\n\r\n";
    }
    return out;
}

std::string RouterCommands::interfaceStatus(C_Router& router, int index)
{
    const C_InterfaceRouter& in = *router.getRouterInterface(index);
    std::string out = "Ethernet" + number(index);
    // The order of the tests matters: an administrative shutdown hides the state of the cable, and
    // a missing link hides that of the line. Only an interface that passes all three is shown as
    // fully up.
    if (in.getAdminShutdown() == 1)
        out += " is administratively down, line protocol is down";
    else if (!in.isLinked())
        out += " is down, line protocol is down";
    else if (!in.isLineUp())
        out += " is up, line protocol is down";
    else
        out += " is up, line protocol is up";
    out += "\r\n\tInternet address is " + ip(in.getIp()) + "/" + number(consoleMaskPrefixLength(in.getIpMask()));
    return out + NEW_LINE;
}

std::string RouterCommands::ethernetText(C_Router& router, int index)
{
    // The global heading is part of each interface's text, so showInterfaces() repeats it for
    // every interface, while showProtocols() prints it once.
    return GLOBAL_VALUES + interfaceStatus(router, index) + "\tHardware address is " +
           dottedMac(router.getInterface(index)->getMac().text()) + "\r\n\tQueueing strategy: fifo\r\n";
}

std::string RouterCommands::showInterface(const std::string& word)
{
    // The number is parsed again after the check, which returns only whether it is valid.
    if (r && validInterface(word))
        return ethernetText(*r, consoleLeadingValue(word));
    return std::string(NEW_LINE) + INVALID_INPUT + NEW_LINE;
}

std::string RouterCommands::showInterfaces()
{
    std::string out;
    if (!r)
        return out;
    for (int i = 0; i < r->getInterfaceCount(); ++i)
        out += ethernetText(*r, i);
    return out;
}

std::string RouterCommands::showProtocols()
{
    std::string out = GLOBAL_VALUES;
    if (!r)
        return out;
    // Uses the status lines alone, without the hardware address and queueing lines that
    // ethernetText() adds.
    for (int i = 0; i < r->getInterfaceCount(); ++i)
        out += interfaceStatus(*r, i);
    return out;
}

std::string RouterCommands::showIpProtocols()
{
    const C_ServiceRip* rip = r ? r->getRipService() : nullptr;
    // Past this test both rip and its timer are known to exist, and through rip so is the router.
    // The lines below use them without further tests.
    if (!ripRunning(rip))
        return "No routing protocol is running\r\n";
    // The timer holds an absolute simulation time, so the current time is taken off to get the
    // wait.
    const double nextDue = rip->getUpdateTimer()->evtime() - r->simulation().time();
    std::string out = "Routing Protocol is \"rip\"\r\n";
    out += "\tSending updates every " + formatConsoleDuration(rip->getUpdatePeriod()) + " seconds, next due in " +
           formatConsoleDuration(nextDue) + " seconds\r\n";
    out += "\tInvalid after " + formatConsoleDuration(rip->getRouteTimeout()) + " ,flushed after " +
           formatConsoleDuration(rip->getDeleteTimeout()) + " seconds\r\n";
    out += "\tDefault version contro: send version 1, receive version 1\r\n\r\n";
    out += "\tRouting for networks\r\n";
    for (IpAddress n : rip->getNetworks())
        out += "\t" + ip(n) + NEW_LINE;
    return out;
}

}  // namespace

ConsoleReply runRouterCommand(C_Device& device, const ConsoleCommand& command)
{
    C_ChannelConsole console(device);
    // A device of another kind turns into a null router and gets the same answers as one that is
    // gone. The console lives on this stack frame, long enough for run().
    return RouterCommands(dynamic_cast<C_Router*>(&device), console, command).run();
}

ConsoleReply runRouterCommandWithoutDevice(C_ConsoleOutput& console, const ConsoleCommand& command)
{
    return RouterCommands(nullptr, console, command).run();
}

std::string formatConsoleDuration(double ns)
{
    // Fractions of a second are cut off, not rounded, and the parts are not padded: 3725.9 s gives
    // 3725 and prints as 1:2:5, 30 s prints as 0:0:30.
    const long long s = static_cast<long long>(ns / NS_PER_SECOND);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d:%d:%d", int(s / 3600), int((s % 3600) / 60), int(s % 60));
    return buf;
}
