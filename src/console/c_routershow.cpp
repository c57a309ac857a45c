// The show commands of the router console: history, routing table, running
// configuration, ARP cache, interfaces and RIP.
#include <algorithm>
#include <cstdio>

#include "console/c_routerconsole.h"
#include "net/c_arpcache.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "net/c_routetable.h"
#include "kernel/simulationstate.h"
#include "devices/c_servicerip.h"
#include "kernel/process.h"
#include "kernel/simulation.h"

namespace {

constexpr const char* NEW_LINE = "\r\n";
constexpr const char* GLOBAL_VALUES = "Global values:\r\n\r\n";
constexpr double NS_PER_SECOND = 1e9;
// The MAC text gets a "." after each group of four hex digits.
constexpr std::size_t MAC_GROUP = 4;

std::string ip(IpAddress a)
{
    return CConsoleBox::formatIp(a);
}

std::string number(int n)
{
    return std::to_string(n);
}

// RIP runs while its update timer is scheduled.
bool ripRunning(const C_ServiceRip* rip)
{
    // A missing service or a missing timer counts as not running. The checks run in this order so
    // that no null pointer is followed, and callers rely on a true result before they use the
    // service.
    return rip && rip->getUpdateTimer() && !rip->getUpdateTimer()->idle();
}

// `configured`: the entry is one of the router's static routes (the
// properties dialog gives them distance 0).
std::string routeLine(const RouteEntry& e, bool configured, const C_ServiceRip* rip, double now)
{
    const std::string head = ip(e.network) + "\t /" + number(CConsoleBox::maskPrefixLength(e.mask));
    const std::string weights = " [" + number(e.distance) + "/" + number(e.metric) + "]";
    const std::string port = "ethernet" + number(e.interfaceIndex);
    // The configured flag overrides the stored source: an entry that matches a static route is
    // printed as static whatever source the table holds for it.
    switch (configured ? RouteSource::Static : e.source) {
    case RouteSource::Connected:
        return "C  " + head + " is directly connected, " + port;
    case RouteSource::Rip: {
        if (!e.valid)
            // Timed out and waiting to be flushed.
            return "R  " + head + weights + " via " + ip(e.nextHop) + " , possibly down , " + port;
        // Without a RIP service the constant serves as the period. With a period of 30 s, a last
        // update at 100 s and the clock at 112 s, 18 s are left and the line shows "0:0:18".
        const double period = rip ? rip->getUpdatePeriod() : RIP_UPDATE_PERIOD;
        // A route overdue for its refresh counts down no further than zero.
        double left = period + e.lastUpdate - now;
        if (left < 0)
            left = 0;
        return "R  " + head + weights + " via " + ip(e.nextHop) + " , " + C_RouterConsole::formatDuration(left) +
               " , " + port;
    }
    case RouteSource::Static: {
        // Static: the form follows the next hop; the default route is the
        // candidate default.
        const std::string code = e.network.isZero() && e.mask.isZero() ? "S* " : "S  ";
        // A next hop of zero means the route leaves directly through its interface, so the port is
        // named instead of an address.
        if (!e.nextHop.isZero())
            return code + head + weights + " via " + ip(e.nextHop);
        return code + head + weights + " is directly connected, " + port;
    }
    }
    // Reached only by a source value without a case above, which gives an empty text.
    return {};
}

// A configured static route as it is typed.
std::string staticRouteLine(const C_StaticRoute& r)
{
    std::string line = "ip route " + ip(r.network) + " " + ip(r.mask) + " ";
    line += r.nextHop.isZero() ? "ethernet " + number(r.interfaceIndex) : ip(r.nextHop);
    // Distances 0 and 1 are left out of the command; only a larger one is written.
    if (r.distance > 1)
        line += " " + number(r.distance);
    return line;
}

bool isStatic(const C_Router& router, const RouteEntry& e)
{
    // Static routes are listed with this one metric, so any other metric rules the entry out
    // before the list is searched.
    if (e.metric != STATIC_ROUTE_METRIC)
        return false;
    // Rebuilds the entry as a configured route, so that the comparison is made between two values
    // of the same type. The field order must match C_StaticRoute.
    const C_StaticRoute as{e.network, e.mask, e.nextHop, e.interfaceIndex, e.distance};
    const std::vector<C_StaticRoute>& all = router.staticRoutes();
    return std::find(all.begin(), all.end(), as) != all.end();
}

std::string dottedMac(const std::string& mac)
{
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // Puts dots before positions 4 and 8 only, so "0011AABBCCDD" becomes "0011.AABB.CCDD" and
        // no dot ends the text.
        if (i > 0 && i % MAC_GROUP == 0 && i <= 2 * MAC_GROUP)
            out += '.';
        out += mac[i];
    }
    return out;
}

}  // namespace

std::string C_RouterConsole::formatDuration(double ns)
{
    // The cast drops fractions of a second, and the fields are not padded with zeros: 3725.9 s
    // prints as "1:2:5".
    const long long s = static_cast<long long>(ns / NS_PER_SECOND);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d:%d:%d", int(s / 3600), int((s % 3600) / 60), int(s % 60));
    return buf;
}

std::string C_RouterConsole::showHistory() const
{
    std::string out;
    const int count = historyCount();
    int slot = historyBrowse();
    for (int k = 0; k < count; ++k) {
        out += "\t% " + history()[std::size_t(slot)] + NEW_LINE;
        if (--slot < 0)
            slot = count - 1;
    }
    return out;
}

std::string C_RouterConsole::showIpRoute()
{
    std::string out = "\r\nCodes: C - connected, S - static, R - RIP,\r\n\t* - cendidate default\r\n\r\n";
    // The work may run on another thread and writes to the local out by reference, so the runner
    // has to finish it before runOnModel returns. The same holds for the other show methods here.
    // Without a router the legend alone is returned.
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        // Read once, so that every countdown in the table is measured against the same moment.
        const double now = r->simulation().time();
        for (const RouteEntry& e : r->getRouteTable().getEntries())
            out += routeLine(e, isStatic(*r, e), r->getRipService(), now) + NEW_LINE;
    });
    return out;
}

std::string C_RouterConsole::showRunningConfig()
{
    std::string out = "Current configuration:\r\n!\r\nhostname ";
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        out += r->getHostname() + "\r\n!\r\n";
        const int count = r->getInterfaceCount();
        for (int i = 0; i < count; ++i) {
            const C_InterfaceRouter& in = *r->getRouterInterface(i);
            out += "interface ethernet" + number(i) + NEW_LINE;
            // The two branches differ in layout: with an address the settings are indented and
            // follow line breaks of their own, without one each setting starts at the margin and
            // ends its own line.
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
        // Copies the live entries into a local table, so that adding the waiting routes below
        // leaves the router's own table unchanged.
        for (const RouteEntry& e : r->getRouteTable().getEntries())
            listing.addRoute(e.network, e.mask, e.nextHop, e.interfaceIndex, e.distance, e.metric, e.source);
        // Installed routes came over with the live entries, so adding them again would offer the
        // listing the same route twice. The metric passed here is the one isStatic tests for,
        // which lets the loop below recognise these routes.
        for (const C_StaticRoute& st : r->staticRoutes())
            if (!r->isInstalled(st))
                listing.addRoute(st.network, st.mask, st.nextHop, st.interfaceIndex, st.distance, STATIC_ROUTE_METRIC);
        for (const RouteEntry& e : listing.getEntries()) {
            if (isStatic(*r, e)) {
                out += staticRouteLine(C_StaticRoute{e.network, e.mask, e.nextHop, e.interfaceIndex, e.distance});
            } else if (e.distance == 0) {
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
        // The RIP section depends on the timer being scheduled, not on the service merely
        // existing.
        if (ripRunning(rip)) {
            // Each statement on a line of its own, as it is typed.
            out += "router rip\r\n";
            for (IpAddress n : rip->getNetworks())
                out += "network " + ip(n) + NEW_LINE;
            // The interfaces that statements cover but that send nothing,
            // and those that send without a statement.
            for (int i = 0; i < count; ++i) {
                // Only departures from the usual pairing are written: a covered interface that
                // sends and an uncovered one that stays passive print nothing.
                const bool covered = rip->coversInterface(i);
                const int passive = r->getRouterInterface(i)->getRipPassive();
                if (covered && passive != 0)
                    out += "passive-interface ethernet " + number(i) + NEW_LINE;
                else if (!covered && passive == 0)
                    out += "no passive-interface ethernet " + number(i) + NEW_LINE;
            }
        }
    });
    return out;
}

std::string C_RouterConsole::showArp()
{
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        for (int i = 0; i < r->getInterfaceCount(); ++i) {
            out += "Interface  ....: " + ip(r->getInterface(i)->getIp()) + "\r\n\r\n";
            out += "\tNet Address\tPhysical Address\r\n";
            bool any = false;
            for (const ArpEntry& e : r->getArpCache().getEntries()) {
                // Entries not in use are passed over and do not set any, so a cache holding only
                // such entries prints the same "No item" text as an empty one.
                if (!e.used)
                    continue;
                out += "\t" + ip(e.ip) + "\t" + e.mac.text() + NEW_LINE;
                any = true;
            }
            if (!any)
                out += "No item in Arp Cache";
            out += "\r\n\r\n";
        }
    });
    return out;
}

std::string C_RouterConsole::interfaceStatus(C_Router& router, int index)
{
    // The checks below go from the strongest cause to the weakest and the first match wins. An
    // interface that is shut down and also has no link is reported as administratively down. The
    // index must be valid, because the pointer is followed unchecked.
    const C_InterfaceRouter& in = *router.getRouterInterface(index);
    std::string out = "Ethernet" + number(index);
    if (in.getAdminShutdown() == 1)
        out += " is administratively down, line protocol is down";
    else if (in.linkState == LINK_DOWN)
        out += " is down, line protocol is down";
    else if (in.lineProtocol == LINK_DOWN)
        out += " is up, line protocol is down";
    else
        out += " is up, line protocol is up";
    out += "\r\n\tInternet address is " + ip(in.getIp()) + "/" + number(maskPrefixLength(in.getIpMask()));
    return out + NEW_LINE;
}

std::string C_RouterConsole::ethernetText(C_Router& router, int index)
{
    // The status text ends with a line break, so the hardware address starts a new line. The
    // heading is part of this text and is therefore repeated for each interface in showInterfaces,
    // while showProtocols prints it once.
    return GLOBAL_VALUES + interfaceStatus(router, index) + "\tHardware address is " +
           dottedMac(router.getInterface(index)->getMac().text()) + "\r\n\tQueueing strategy: fifo\r\n";
}

std::string C_RouterConsole::showInterface(const std::string& word)
{
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        // The word is checked before its leading value is used as an index, since ethernetText
        // does not check it. A missing router gives the same "Invalid input" answer as a bad word.
        if (r && validInterface(word))
            out = ethernetText(*r, leadingValue(word));
        else
            out = std::string(NEW_LINE) + "Invalid input" + NEW_LINE;
    });
    return out;
}

std::string C_RouterConsole::showInterfaces()
{
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        for (int i = 0; i < r->getInterfaceCount(); ++i)
            out += ethernetText(*r, i);
    });
    return out;
}

std::string C_RouterConsole::showProtocols()
{
    std::string out = GLOBAL_VALUES;
    runOnModel([&] {
        C_Router* r = router();
        if (!r)
            return;
        for (int i = 0; i < r->getInterfaceCount(); ++i)
            out += interfaceStatus(*r, i);
    });
    return out;
}

std::string C_RouterConsole::showIpProtocols()
{
    std::string out;
    runOnModel([&] {
        C_Router* r = router();
        const C_ServiceRip* rip = r ? r->getRipService() : nullptr;
        // Covers a missing router too, because rip is then null. Past this return both the service
        // and its update timer exist, and so does the router.
        if (!ripRunning(rip)) {
            out = "No routing protocol is running\r\n";
            return;
        }
        // The timer holds an absolute simulation time, so the current time is subtracted: due at
        // 130 s with the clock at 112 s leaves 18 s, printed as "0:0:18".
        const double nextDue = rip->getUpdateTimer()->evtime() - r->simulation().time();
        out = "Routing Protocol is \"rip\"\r\n";
        out += "\tSending updates every " + formatDuration(rip->getUpdatePeriod()) + " seconds, next due in " +
               formatDuration(nextDue) + " seconds\r\n";
        out += "\tInvalid after " + formatDuration(rip->getRouteTimeout()) + " ,flushed after " +
               formatDuration(rip->getDeleteTimeout()) + " seconds\r\n";
        out += "\tDefault version contro: send version 1, receive version 1\r\n\r\n";
        out += "\tRouting for networks\r\n";
        for (IpAddress n : rip->getNetworks())
            out += "\t" + ip(n) + NEW_LINE;
    });
    return out;
}
