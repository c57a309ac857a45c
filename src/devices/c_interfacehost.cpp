#include "devices/c_interfacehost.h"

#include <memory>

#include "base/standardrandom.h"
#include "devices/c_host.h"
#include "devices/c_servicedhcpclient.h"
#include "devices/c_servicedhcpserver.h"
#include "kernel/realtimewait.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/c_routetable.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"
#include "services/c_service.h"

namespace {
// 1..254 from the program's random sequence.
std::uint8_t randomOctet()
{
    constexpr int SPAN = 253;
    return std::uint8_t(standardRandom() * SPAN / STANDARD_RANDOM_MAX + 1);
}
}  // namespace

C_InterfaceHost::C_InterfaceHost(C_Device* initDevice, int initIndex, MacAddress mac, C_Host& initHost)
    : C_Interface(initDevice, initIndex, mac), host(initHost)
{
    const std::uint8_t a = randomOctet();
    const std::uint8_t b = randomOctet();
    const std::uint8_t c = randomOctet();
    port.setIpMask(IpAddress(169, a, b, c), IpAddress(255, 255, 0, 0));
    arpRules = ArpRules{.hostLearning = true, .proxy = false, .verbose = true};
    timeoutProcess = std::make_unique<C_InterfaceTimeoutProcess>(this);
}

void C_InterfaceHost::setIpMask(IpAddress ip, IpAddress mask)
{
    const IpAddress oldIp = getIp(), oldMask = getIpMask();
    C_Interface::setIpMask(ip, mask);
    // The route of the old address goes in any case; a route for the new
    // one comes now if linked, else with the link.
    removeConnectedRoute(oldIp, oldMask);
    if (linkState == LINK_UP && hasAddress())
        addConnectedRoute();
}

void C_InterfaceHost::linkUp()
{
    C_Interface::linkUp();
    // A default route covers the own address too, so the base may not
    // have added the connected route.
    if (hasAddress())
        addConnectedRoute();
}

void C_InterfaceHost::addConnectedRoute()
{
    const IpAddress ip = getIp(), mask = getIpMask();
    C_RouteTable& routes = device->getRouteTable();
    for (const RouteEntry& r : routes.getEntries())
        if (r.network == (ip & mask) && r.mask == mask && r.nextHop == ip && r.interfaceIndex == index)
            return;
    routes.addRoute(ip & mask, mask, ip, index, 0, 0, RouteSource::Connected);
}

void C_InterfaceHost::removeConnectedRoute(IpAddress ip, IpAddress mask)
{
    C_RouteTable::Entries& entries = device->getRouteTable().getEntries();
    std::erase_if(entries, [&](const RouteEntry& r) {
        return r.network == (ip & mask) && r.mask == mask && r.nextHop == ip && r.interfaceIndex == index &&
               r.metric == 0 && r.distance == 0;
    });
}

void C_InterfaceHost::processBody()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        announceIfPending();
        if (port.receiveBuffer.empty() && outgoingQueue.empty()) {
            passivate();
            continue;
        }
        // Packets in hand are owned here while the process holds: a device
        // destroyed meanwhile unwinds this stack.
        if (!port.receiveBuffer.empty()) {
            std::unique_ptr<C_Packet> frame = port.receiveBuffer.take();
            useInterfaceCpu(INTERFACE_FRAME_COST);
            frameRead(INTERFACE_FRAME_COST);
            receiveFrame(std::move(frame));
        }
        if (!outgoingQueue.empty()) {
            std::unique_ptr<C_Packet> packet = outgoingQueue.take();
            useInterfaceCpu(INTERFACE_FRAME_COST);
            sendPacket(std::move(packet));
        }
    }
}

void C_InterfaceHost::receiveFrame(std::unique_ptr<C_Packet> frame)
{
    const int type = C_ProtEthernet::getType(*frame);
    const MacAddress dstMac = C_ProtEthernet::getDstMac(*frame);
    const MacAddress srcMac = C_ProtEthernet::getSrcMac(*frame);
    if (dstMac != MAC_BROADCAST && dstMac != port.getMac()) {
        log(EventKind::NotForMe, {{"mac", dstMac}});
        dropAt(*device, std::move(frame), DropReason::NotForUs);
        return;
    }
    const bool known = type == ETHERTYPE_IP || type == ETHERTYPE_ARP || type == ETHERTYPE_DHCP_REQUEST ||
                       type == ETHERTYPE_DHCP_RESPONSE;
    if (!known) {
        dropAt(*device, std::move(frame), DropReason::UnknownProtocol);
        return;
    }
    if (!C_ProtEthernet::decapsulate(*frame)) {
        dropAt(*device, std::move(frame), DropReason::Malformed);
        return;
    }
    switch (type) {
    case ETHERTYPE_DHCP_REQUEST:
        if (C_ServiceDhcpServer* server = host.getDhcpServer())
            server->deliverIncoming(std::move(frame));
        else
            dropAt(*device, std::move(frame), DropReason::NoReceiver);
        return;
    case ETHERTYPE_IP:
        frame->setInterfaceIndex(index);
        if (ipService)
            ipService->deliverIncoming(std::move(frame));
        else
            dropAt(*device, std::move(frame), DropReason::NoReceiver);
        return;
    case ETHERTYPE_ARP:
        receiveArp(std::move(frame), srcMac);
        return;
    case ETHERTYPE_DHCP_RESPONSE: {
        C_ServiceDhcpClient* client = host.getDhcpClient();
        if (!client) {
            log(EventKind::DhcpNoClient);
            dropAt(*device, std::move(frame), DropReason::NoReceiver);
        } else if (!client->getProcess() || client->getProcess()->idle()) {
            // The client waits for no answer.
            dropAt(*device, std::move(frame), DropReason::Stale);
        } else {
            deliverAndInterrupt(client->getIncomingQueue(), std::move(frame), client->getProcess());
        }
        return;
    }
    }
}

void C_InterfaceHost::sendPacket(std::unique_ptr<C_Packet> packet)
{
    if (linkState != LINK_UP) {
        log(EventKind::InterfaceDownDrops);
        dropAt(*device, std::move(packet), DropReason::LinkDown);
        return;
    }
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    const IpAddress mask = port.getIpMask();
    IpAddress nextHop = dst;
    if ((dst & mask) != (port.getIp() & mask)) {
        const RouteEntry* route = device->getRouteTable().lookupRoute(dst);
        if (!route) {
            dropAt(*device, std::move(packet), DropReason::NoRoute);
            return;
        }
        nextHop = route->nextHop;
    }
    // 0.0.0.0 is nobody's address: never asked for by ARP.
    if (nextHop.isZero()) {
        dropAt(*device, std::move(packet), DropReason::NoRoute);
        return;
    }
    sendToNextHop(std::move(packet), nextHop);
}
