/*
 * Ties a router port's routes to its shutdown flag, address, link and line protocol. isUsable
 * combines these conditions, and comeUp is the one place here that installs the connected and
 * static routes, whether the cause was a flag, an address or a link change. Where the address
 * changes, RIP coverage is read first and handed to followAddress afterwards. Outgoing packets are
 * checked against the route table again before they leave.
 */
#include "devices/c_interfacerouter.h"

#include <memory>

#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "net/c_device.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"

C_InterfaceRouter::C_InterfaceRouter(C_Device* initDevice, int initIndex, MacAddress mac)
    : C_IpInterface(initDevice, initIndex, mac, ArpRules{.hostLearning = false, .proxy = true, .verbose = false})
{
}

namespace {
C_ServiceRip* ripOf(C_Device* device)
{
    auto* router = dynamic_cast<C_Router*>(device);
    return router ? router->getRipService() : nullptr;
}
}  // namespace

bool C_InterfaceRouter::isUsable() const
{
    return adminShutdown != 1 && isLinked() && isLineUp();
}

void C_InterfaceRouter::comeUp()
{
    // Needs a usable interface with an address, which each caller checks first. Removing before
    // adding keeps a repeated call from leaving two connected routes.
    C_RouteTable& routes = getDevice()->getRouteTable();
    routes.removeConnectedRoutes(getIndex(), getIp());
    routes.addRoute(getIp() & getIpMask(), getIpMask(), getIp(), getIndex(), 0, 0, RouteSource::Connected);
    if (auto* router = dynamic_cast<C_Router*>(getDevice())) {
        router->installStaticRoutes(getIndex());
        if (C_ServiceRip* rip = router->getRipService())
            rip->dropConnectedNetworks();
    }
}

void C_InterfaceRouter::setAdminShutdown(int flag)
{
    if (flag == 1) {
        adminShutdown = 1;
        setLineProtocol(false);
        getDevice()->getRouteTable().removeRoutesOfInterface(getIndex());
        return;
    }
    // Keeps a repeated call on a working interface from installing its routes again. Without an
    // address or link, only the flag changes here.
    const bool wasUsable = isUsable();
    adminShutdown = 0;
    if (wasUsable || !hasAddress() || !isLinked())
        return;
    // Raised first, so isUsable() already holds for whatever comeUp calls.
    setLineProtocol(true);
    comeUp();
}

void C_InterfaceRouter::setAddress(IpAddress ip, IpAddress mask)
{
    // Must precede setIpMask, since getIp() has to give the old address here.
    getDevice()->getRouteTable().removeConnectedRoutes(getIndex(), getIp());
    setIpMask(ip, mask);
    if (isUsable() && hasAddress())
        comeUp();
}

void C_InterfaceRouter::clearAddress()
{
    C_ServiceRip* rip = ripOf(getDevice());
    // Asked while the old address is still set; followAddress needs the earlier answer. Without a
    // RIP service it is false.
    const bool wasCovered = rip && rip->coversInterface(getIndex());
    getDevice()->getRouteTable().removeRoutesOfInterface(getIndex());
    clearIp();
    if (rip)
        rip->followAddress(getIndex(), wasCovered);
}

void C_InterfaceRouter::setIpMask(IpAddress ip, IpAddress mask)
{
    C_ServiceRip* rip = ripOf(getDevice());
    const bool wasCovered = rip && rip->coversInterface(getIndex());
    C_Interface::setIpMask(ip, mask);
    if (rip)
        rip->followAddress(getIndex(), wasCovered);
}

void C_InterfaceRouter::followLinkChange()
{
    if (!isUsable())
        getDevice()->getRouteTable().removeRoutesOfInterface(getIndex());
    else if (hasAddress())
        comeUp();
    // Runs in every case, also for a usable interface without an address, where neither branch
    // acts.
    clearLinkChange();
}

bool C_InterfaceRouter::stillUsable()
{
    if (isUsable())
        return true;
    // The reason is LinkDown even when an administrative shutdown made the interface unusable.
    flushReceivedAndOutgoing(DropReason::LinkDown);
    return false;
}

void C_InterfaceRouter::sendPacket(std::unique_ptr<C_Packet> packet)
{
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    IpAddress nextHop = dst;
    // The limited broadcast goes out as it is, without a lookup.
    if (dst != IP_BROADCAST) {
        const IpAddress mask = getIpMask();
        if ((dst & mask) != (getIp() & mask)) {
            // The route the IP service chose this interface by: valid, and
            // through this interface. A route by interface alone (next hop
            // 0.0.0.0) asks for the destination itself.
            const RouteEntry* route = getDevice()->getRouteTable().lookupValidRoute(dst);
            // The table is consulted anew here, so a route that now leads through another
            // interface drops the packet rather than sending it out of the wrong port.
            if (!route || route->interfaceIndex != getIndex()) {
                dropAt(*getDevice(), std::move(packet), DropReason::NoRoute);
                return;
            }
            if (!route->nextHop.isZero())
                nextHop = route->nextHop;
        }
    }
    sendToNextHop(std::move(packet), nextHop);
}
