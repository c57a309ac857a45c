/*
 * Keeps a host port's address and its connected route together, and decides where packets enter
 * and leave the host. An address change on a linked port and the link coming up both end in
 * addConnectedRoute, which tolerates repeats. Incoming DHCP frames are split between server and
 * client, while outgoing packets get a next hop or a recorded drop. Packets are held by
 * unique_ptr, so each path either hands its packet on or gives it to dropAt.
 */
#include "devices/c_interfacehost.h"

#include <memory>

#include "base/standardrandom.h"
#include "devices/c_host.h"
#include "devices/c_servicedhcpclient.h"
#include "devices/c_servicedhcpserver.h"
#include "kernel/receive.h"
#include "net/c_device.h"
#include "net/c_routetable.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"

namespace {
// 1..254 from the program's random sequence.
std::uint8_t randomOctet()
{
    // A draw of 0 gives 1 and only the largest draw gives 254, so neither 0 nor 255 appears.
    constexpr int SPAN = 253;
    return std::uint8_t(standardRandom() * SPAN / STANDARD_RANDOM_MAX + 1);
}
}  // namespace

C_InterfaceHost::C_InterfaceHost(C_Device* initDevice, int initIndex, MacAddress mac, C_Host& initHost)
    : C_IpInterface(initDevice, initIndex, mac, ArpRules{.hostLearning = true, .proxy = false, .verbose = true}),
      host(initHost)
{
    // Separate statements fix the order of the draws. As constructor arguments their order would
    // be unspecified, and the same random sequence could give different addresses.
    const std::uint8_t a = randomOctet();
    const std::uint8_t b = randomOctet();
    const std::uint8_t c = randomOctet();
    getPort()->setIpMask(IpAddress(169, a, b, c), IpAddress(255, 255, 0, 0));
}

void C_InterfaceHost::setIpMask(IpAddress ip, IpAddress mask)
{
    // Read before the base overwrites them, because removeConnectedRoute finds the old entry by
    // exactly these values.
    const IpAddress oldIp = getIp(), oldMask = getIpMask();
    C_Interface::setIpMask(ip, mask);
    // The route of the old address goes in any case; a route for the new
    // one comes now if linked, else with the link.
    removeConnectedRoute(oldIp, oldMask);
    if (isLinked() && hasAddress())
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
    C_RouteTable& routes = getDevice()->getRouteTable();
    // Metric and distance are not compared, so an entry with this network, mask, next hop and port
    // counts as present whatever its cost. Removal is narrower and wants both to be 0.
    for (const RouteEntry& r : routes.getEntries())
        if (r.network == (ip & mask) && r.mask == mask && r.nextHop == ip && r.interfaceIndex == getIndex())
            return;
    routes.addRoute(ip & mask, mask, ip, getIndex(), 0, 0, RouteSource::Connected);
}

void C_InterfaceHost::removeConnectedRoute(IpAddress ip, IpAddress mask)
{
    C_RouteTable::Entries& entries = getDevice()->getRouteTable().getEntries();
    std::erase_if(entries, [&](const RouteEntry& r) {
        return r.network == (ip & mask) && r.mask == mask && r.nextHop == ip && r.interfaceIndex == getIndex() &&
               r.metric == 0 && r.distance == 0;
    });
}

bool C_InterfaceHost::takesType(int type) const
{
    // receiveOther tests only for the request and takes anything else as a response, so a third
    // type accepted here needs its own branch there.
    return type == ETHERTYPE_DHCP_REQUEST || type == ETHERTYPE_DHCP_RESPONSE;
}

void C_InterfaceHost::foreignFrame(MacAddress dstMac)
{
    log(EventKind::NotForMe, {{"mac", dstMac}});
}

void C_InterfaceHost::receiveOther(int type, std::unique_ptr<C_Packet> frame)
{
    if (type == ETHERTYPE_DHCP_REQUEST) {
        if (C_ServiceDhcpServer* server = host.getDhcpServer())
            server->deliverIncoming(std::move(frame));
        else
            dropAt(host, std::move(frame), DropReason::NoReceiver);
        return;
    }
    C_ServiceDhcpClient* client = host.getDhcpClient();
    if (!client) {
        log(EventKind::DhcpNoClient);
        dropAt(host, std::move(frame), DropReason::NoReceiver);
    } else if (!client->getProcess() || client->getProcess()->idle()) {
        // The client waits for no answer.
        dropAt(host, std::move(frame), DropReason::Stale);
    } else {
        putAndWake(client->getIncomingQueue(), std::move(frame));
    }
}

void C_InterfaceHost::sendPacket(std::unique_ptr<C_Packet> packet)
{
    if (!isLinked()) {
        log(EventKind::InterfaceDownDrops);
        dropAt(*getDevice(), std::move(packet), DropReason::LinkDown);
        return;
    }
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    const IpAddress mask = getIpMask();
    IpAddress nextHop = dst;
    if ((dst & mask) != (getIp() & mask)) {
        const RouteEntry* route = getDevice()->getRouteTable().lookupRoute(dst);
        if (!route) {
            dropAt(*getDevice(), std::move(packet), DropReason::NoRoute);
            return;
        }
        nextHop = route->nextHop;
    }
    // 0.0.0.0 is nobody's address: never asked for by ARP.
    if (nextHop.isZero()) {
        dropAt(*getDevice(), std::move(packet), DropReason::NoRoute);
        return;
    }
    sendToNextHop(std::move(packet), nextHop);
}
