/*
 * Assembles a router from its interfaces and services and keeps configured static routes in step
 * with the routing table. A static route can exist in two places: the configured list, which does
 * not depend on the state of the interface, and the table, which gets a matching entry once the
 * interface is usable. Adding a route writes the list first and then the table; removing a single
 * route takes the table entry out first, while the list element is still there to describe it.
 */
#include "devices/c_router.h"

#include <algorithm>

#include "devices/c_interfacerouter.h"
#include "devices/c_serviceiprouter.h"
#include "devices/c_servicerip.h"
#include "net/c_routetable.h"
#include "services/c_ping.h"
#include "services/c_serviceicmp.h"
#include "services/c_serviceudp.h"
#include "services/c_tracert.h"

// The order matters: ICMP and UDP take the IP service's pointer, so it is built first, and the two
// setters then close the loop back to them. RIP needs UDP to register its port with, ping needs
// ICMP, and tracert is built on the ping.
C_Router::C_Router(C_ModelEvents& events, const std::string& initName) : C_Device(events, initName)
{
    ipRouterService = std::make_unique<C_ServiceIpRouter>(this);
    icmpService = std::make_unique<C_ServiceIcmp>(this, ipRouterService.get());
    udpService = std::make_unique<C_ServiceUdp>(this, ipRouterService.get());
    ipRouterService->setIcmpService(icmpService.get());
    ipRouterService->setUdpService(udpService.get());
    ripService = std::make_unique<C_ServiceRip>(this);
    udpService->registerApplication(ripService.get(), RIP_PORT);
    ping = std::make_unique<C_Ping>(this, icmpService.get(), ROUTER_PING_TIMEOUT, PING_DEFAULT_COUNT);
    tracert = std::make_unique<C_Tracert>(*ping);
}

C_Router::~C_Router()
{
    // Reverse order of construction, so that a service goes before the ones it was given pointers
    // to. reset() also leaves the member null, which the getters and receiveIp() see for the rest
    // of the teardown.
    tracert.reset();
    ping.reset();
    ripService.reset();
    udpService.reset();
    icmpService.reset();
    ipRouterService.reset();
}

int C_Router::addInterface(MacAddress mac)
{
    const int n = appendInterface<C_InterfaceRouter>(mac);
    return n;
}

void C_Router::receiveIp(std::unique_ptr<C_Packet> packet)
{
    // Without the router IP service, as during teardown once it has been reset, the packet falls
    // back to the base device's handling.
    if (ipRouterService)
        ipRouterService->deliverIncoming(std::move(packet));
    else
        C_Device::receiveIp(std::move(packet));
}

bool C_Router::isOwnAddress(IpAddress ip) const
{
    return isBroadcastOrInterfaceAddress(ip);
}

void C_Router::getInterfaceAddress(IpAddress& out, int interfaceIndex) const
{
    const C_Interface* i = getInterface(interfaceIndex);
    out = i ? i->getIp() : IpAddress();
}

C_InterfaceRouter* C_Router::getRouterInterface(int i) const
{
    // The downcast holds because addInterface() appends nothing but C_InterfaceRouter; a null
    // pointer stays null through it.
    return static_cast<C_InterfaceRouter*>(getInterface(i));
}

int C_Router::findInterfaceByMac(MacAddress mac) const
{
    for (const auto& i : interfaces)
        if (i->getMac() == mac)
            return i->getIndex();
    return -1;
}

int C_Router::findInterfaceByNetwork(IpAddress network) const
{
    for (const auto& i : interfaces)
        if ((i->getIp() & i->getIpMask()) == network)
            return i->getIndex();
    return -1;
}

namespace {
// A table entry carries no link back to its configured route, so the two are matched by value.
// Distance counts: a route configured with distance 5 does not match an otherwise equal entry with
// distance 1.
bool isEntryOf(const RouteEntry& e, const C_StaticRoute& r)
{
    return e.network == r.network && e.mask == r.mask && e.nextHop == r.nextHop &&
           e.interfaceIndex == r.interfaceIndex && e.distance == r.distance && e.metric == STATIC_ROUTE_METRIC;
}
}  // namespace

bool C_Router::isInstalled(const C_StaticRoute& route) const
{
    const C_RouteTable::Entries& entries = getRouteTable().getEntries();
    return std::any_of(entries.begin(), entries.end(), [&](const RouteEntry& e) { return isEntryOf(e, route); });
}

bool C_Router::addStaticRoute(const C_StaticRoute& route)
{
    // Equality covers all five fields, so the same destination with another distance or gateway is
    // a separate route. True means configured, not necessarily installed.
    if (std::find(staticRoutes_.begin(), staticRoutes_.end(), route) != staticRoutes_.end())
        return false;
    staticRoutes_.push_back(route);
    installStaticRoutes(route.interfaceIndex);
    return true;
}

void C_Router::installStaticRoutes(int interfaceIndex)
{
    const C_InterfaceRouter* in = getRouterInterface(interfaceIndex);
    if (!in || !in->isUsable())
        return;
    // Skipping routes already in the table lets this run again for the same interface, after an
    // addition or when it becomes usable, without duplicating entries.
    for (const C_StaticRoute& r : staticRoutes_)
        if (r.interfaceIndex == interfaceIndex && !isInstalled(r))
            getRouteTable().addRoute(r.network, r.mask, r.nextHop, r.interfaceIndex, r.distance, STATIC_ROUTE_METRIC,
                                     RouteSource::Static);
}

void C_Router::uninstall(const C_StaticRoute& route)
{
    C_RouteTable::Entries& entries = getRouteTable().getEntries();
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const RouteEntry& e) { return isEntryOf(e, route); });
    if (it != entries.end())
        entries.erase(it);
}

bool C_Router::removeStaticRouteVia(IpAddress network, IpAddress mask, IpAddress gateway)
{
    const auto it = std::find_if(staticRoutes_.begin(), staticRoutes_.end(), [&](const C_StaticRoute& r) {
        return r.network == network && r.mask == mask && r.nextHop == gateway;
    });
    if (it == staticRoutes_.end())
        return false;
    // Must precede the erase, which would invalidate the element that uninstall() reads. A route
    // that was never installed simply finds no entry.
    uninstall(*it);
    staticRoutes_.erase(it);
    return true;
}

bool C_Router::removeStaticRouteOn(IpAddress network, IpAddress mask, int interfaceIndex)
{
    const auto it = std::find_if(staticRoutes_.begin(), staticRoutes_.end(), [&](const C_StaticRoute& r) {
        // The zero next hop restricts the match to the interface form; a gateway route leaving by
        // the same interface is passed over.
        return r.network == network && r.mask == mask && r.nextHop.isZero() && r.interfaceIndex == interfaceIndex;
    });
    if (it == staticRoutes_.end())
        return false;
    uninstall(*it);
    staticRoutes_.erase(it);
    return true;
}

bool C_Router::removeStaticRoute(const C_StaticRoute& route)
{
    const auto it = std::find(staticRoutes_.begin(), staticRoutes_.end(), route);
    if (it == staticRoutes_.end())
        return false;
    uninstall(*it);
    staticRoutes_.erase(it);
    return true;
}

bool C_Router::removeLastInterface()
{
    if (interfaces.empty() || interfaces.back()->getPort()->getConnection())
        return false;
    const int index = getInterfaceCount() - 1;
    getRouterInterface(index)->clearAddress();
    // Only the last interface can go, so the indices stored in the remaining routes stay valid.
    // Routes left behind here would name an index the router no longer has.
    std::erase_if(staticRoutes_, [index](const C_StaticRoute& r) { return r.interfaceIndex == index; });
    // Packets still on their way to it find no interface and are dropped.
    interfaces.pop_back();
    return true;
}
