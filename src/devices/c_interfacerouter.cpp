#include "devices/c_interfacerouter.h"

#include <memory>

#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"
#include "services/c_service.h"

C_InterfaceRouter::C_InterfaceRouter(C_Device* initDevice, int initIndex, MacAddress mac)
    : C_Interface(initDevice, initIndex, mac)
{
    arpRules = ArpRules{.hostLearning = false, .proxy = true, .verbose = false};
    timeoutProcess = std::make_unique<C_InterfaceTimeoutProcess>(this);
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
    const bool wasUsable = isUsable();
    adminShutdown = 0;
    if (wasUsable || !hasAddress() || !isLinked())
        return;
    setLineProtocol(true);
    comeUp();
}

void C_InterfaceRouter::setAddress(IpAddress ip, IpAddress mask)
{
    getDevice()->getRouteTable().removeConnectedRoutes(getIndex(), getIp());
    setIpMask(ip, mask);
    if (isUsable() && hasAddress())
        comeUp();
}

void C_InterfaceRouter::clearAddress()
{
    C_ServiceRip* rip = ripOf(getDevice());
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
    clearLinkChange();
}

void C_InterfaceRouter::flushBoth()
{
    flushReceivedAndOutgoing(DropReason::LinkDown);
}

bool C_InterfaceRouter::stillUsable()
{
    if (isUsable())
        return true;
    flushBoth();
    return false;
}

void C_InterfaceRouter::processBody()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        if (linkChangePending())
            followLinkChange();
        announceIfPending();
        if (!hasReceivedFrame() && outgoingQueue.empty()) {
            passivate();
            continue;
        }
        if (!isUsable()) {
            flushBoth();
            continue;
        }
        // Packets in hand are owned here while the process holds: a device
        // destroyed meanwhile unwinds this stack.
        if (hasReceivedFrame()) {
            std::unique_ptr<C_Packet> frame = takeReceivedFrame();
            useInterfaceCpu(INTERFACE_FRAME_COST);
            frameRead(INTERFACE_FRAME_COST);
            if (!stillUsable()) {
                dropAt(*getDevice(), std::move(frame), DropReason::LinkDown);
                continue;
            }
            receiveFrame(std::move(frame));
        }
        if (!outgoingQueue.empty()) {
            std::unique_ptr<C_Packet> packet = outgoingQueue.take();
            useInterfaceCpu(INTERFACE_FRAME_COST);
            if (!stillUsable()) {
                dropAt(*getDevice(), std::move(packet), DropReason::LinkDown);
                continue;
            }
            sendPacket(std::move(packet));
        }
    }
}

void C_InterfaceRouter::receiveFrame(std::unique_ptr<C_Packet> frame)
{
    const int type = C_ProtEthernet::getType(*frame);
    const MacAddress dstMac = C_ProtEthernet::getDstMac(*frame);
    const MacAddress srcMac = C_ProtEthernet::getSrcMac(*frame);
    // Frames for other stations are dropped without a log line.
    if (dstMac != MAC_BROADCAST && dstMac != getMac()) {
        dropAt(*getDevice(), std::move(frame), DropReason::NotForUs);
        return;
    }
    if (type != ETHERTYPE_IP && type != ETHERTYPE_ARP) {
        dropAt(*getDevice(), std::move(frame), DropReason::UnknownProtocol);
        return;
    }
    if (!C_ProtEthernet::decapsulate(*frame)) {
        dropAt(*getDevice(), std::move(frame), DropReason::Malformed);
        return;
    }
    if (type == ETHERTYPE_ARP) {
        receiveArp(std::move(frame), srcMac);
        return;
    }
    frame->setInterfaceIndex(getIndex());
    if (ipService)
        ipService->deliverIncoming(std::move(frame));
    else
        dropAt(*getDevice(), std::move(frame), DropReason::NoReceiver);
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
