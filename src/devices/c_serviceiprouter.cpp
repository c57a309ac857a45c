/*
 * Decides for each packet of a router whether it is delivered locally, forwarded or dropped.
 * Packets from the router's own services already name their outgoing interface, so only arriving
 * packets are looked up in the routing table. Forwarding failures can produce an ICMP error, which
 * is built here and queued directly on the interface leading back to the source. The ICMP and UDP
 * services must be set before packets for the router arrive, since they are called without a null
 * test.
 */
#include "devices/c_serviceiprouter.h"

#include <cassert>
#include <charconv>
#include <memory>
#include <string>

#include "base/consolecommand.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "net/c_routetable.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"

C_ServiceIpRouter::C_ServiceIpRouter(C_Router* initRouter) : C_Service(initRouter), router(initRouter)
{
    setProcess(std::make_unique<C_ServiceProcess>("IP proces", this));
}

C_ServiceIpRouter::~C_ServiceIpRouter() = default;

void C_ServiceIpRouter::setIcmpService(C_Service* service)
{
    assert(service);
    icmpService = service;
}

void C_ServiceIpRouter::setUdpService(C_Service* service)
{
    assert(service);
    udpService = service;
}

void C_ServiceIpRouter::handleOutgoing(std::unique_ptr<C_Packet> packet)
{
    // Done before the branch below, so a packet the router sends to itself gets an identification
    // as well.
    C_ProtIp::setIdentification(*packet, router->nextIpIdentification());
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    // A packet to one of the router's own addresses turns round here and comes back through
    // handleIncoming. The limited broadcast is excepted because it has to leave by the interface
    // its sender chose.
    if (dst != IP_BROADCAST && router->isOwnAddress(dst)) {
        incomingQueue.put(std::move(packet));
        return;
    }
    // The sending service chose this interface; the routing table is not asked again.
    C_InterfaceRouter* out = router->getRouterInterface(packet->interfaceIndex());
    if (!out) {
        dropAt(*device, std::move(packet), DropReason::NoRoute);
        return;
    }
    if (!out->isUsable()) {
        dropAt(*device, std::move(packet), DropReason::LinkDown);
        return;
    }
    out->queueOutgoing(std::move(packet));
}

void C_ServiceIpRouter::handleIncoming(std::unique_ptr<C_Packet> packet)
{
    const int arrival = packet->interfaceIndex();
    C_InterfaceRouter* in = router->getRouterInterface(arrival);
    // Only the router's own interfaces deliver here; anything else is dropped.
    if (!in) {
        dropAt(*device, std::move(packet), DropReason::NotForUs);
        return;
    }
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    const int protocol = C_ProtIp::getProtocol(*packet);

    // For the router itself.
    if (router->isOwnAddress(dst)) {
        if (protocol == IP_PROTOCOL_ICMP) {
            icmpService->deliverIncoming(std::move(packet));
        } else if (protocol == IP_PROTOCOL_UDP) {
            // The setting of the interface the packet came in by decides, even when the
            // destination is the address of another interface.
            if (in->getRipPassive() != 1)
                udpService->deliverIncoming(std::move(packet));
            else
                dropAt(*device, std::move(packet), DropReason::Unwanted);
        } else {
            log(EventKind::UnknownNetworkProtocol);
            dropAt(*device, std::move(packet), DropReason::UnknownProtocol);
        }
        return;
    }

    // Forward.
    const IpAddress src = C_ProtIp::getSrcIp(*packet);
    // -1 means that no route leads to the destination.
    const int index = router->getRouteTable().lookupInterface(dst);
    if (index == -1) {
        // Never an error message about an ICMP packet.
        if (protocol != IP_PROTOCOL_ICMP) {
            log(EventKind::NoRoute, {{"ip", dst}});
            // The error quotes the datagram, so it has to be built before dropAt takes the packet
            // away.
            sendIcmpError(ICMP_DESTINATION_UNREACHABLE, *packet, src);
        }
        dropAt(*device, std::move(packet), DropReason::NoRoute);
        return;
    }
    // A time to live of 0 cannot be decremented: it has run out as well.
    const int ttl = C_ProtIp::getTtl(*packet) - 1;
    // A packet arriving with 1 ends here; one arriving with 2 goes on with 1.
    if (ttl <= 0) {
        // Sent about ICMP packets too, unlike the error above, and before setTtl, so the quoted
        // header is the one that arrived.
        sendIcmpError(ICMP_TIME_EXCEEDED, *packet, src);
        dropAt(*device, std::move(packet), DropReason::TtlExpired);
        return;
    }
    C_ProtIp::setTtl(*packet, ttl);
    // The route is looked up a second time for the report, so this is done only when someone wants
    // explanations. It gets the time to live as it was on arrival.
    if (device->events().explaining())
        explainRoute(dst, ttl + 1);
    log(EventKind::Routed, {{"from", arrival}, {"to", index}, {"ip", dst}});
    // The outgoing interface's state is not tested here: an unusable one
    // drops the packet itself. A route to a missing interface drops it.
    if (C_Interface* out = router->getInterface(index))
        out->queueOutgoing(std::move(packet));
    else
        dropAt(*device, std::move(packet), DropReason::NoRoute);
}

void C_ServiceIpRouter::explainRoute(IpAddress dst, int ttl) const
{
    const RouteEntry* route = router->getRouteTable().lookupValidRoute(dst);
    // The report is optional, so without a valid route it is left out and forwarding is not
    // affected.
    if (!route)
        return;
    const std::string_view code = route->source == RouteSource::Connected ? "C"
                                  : route->source == RouteSource::Rip     ? "R"
                                                                          : "S";
    const std::string interface = "ethernet" + std::to_string(route->interfaceIndex);
    const long long prefix = consoleMaskPrefixLength(route->mask);
    // A connected route has no next hop: its "via" is 0.0.0.0, not shown.
    const IpAddress via = route->source == RouteSource::Connected ? IpAddress() : route->nextHop;
    device->events().event({EventKind::RouteMatch,
                            device,
                            {{"destination", dst},
                             {"code", code},
                             {"network", route->network},
                             {"prefix", prefix},
                             {"via", via},
                             {"interface", interface},
                             {"ttl", (long long)ttl}}});
}

void C_ServiceIpRouter::sendIcmpError(int type, const C_Packet& datagram, IpAddress dst)
{
    // Routed like every packet the router sends, from the address of the
    // interface it leaves by; without a way back it is not sent.
    const int index = router->getRouteTable().lookupInterface(dst);
    // A source without a route yields no interface, and then the error is given up.
    C_InterfaceRouter* out = router->getRouterInterface(index);
    if (!out || dst == IP_BROADCAST)
        return;
    IpAddress src;
    router->getInterfaceAddress(src, index);
    auto message = std::make_unique<C_Packet>();
    // ICMP is built first and then wrapped in IP. If either step fails, the message is released
    // unsent.
    if (!C_ProtIcmp::buildError(*message, type, datagram) ||
        !C_ProtIp::encapsulate(*message, src, dst, IP_PROTOCOL_ICMP, ICMP_ERROR_TTL))
        return;
    // This message does not pass through handleOutgoing, so identification and interface index are
    // set here, once the IP header exists.
    C_ProtIp::setIdentification(*message, router->nextIpIdentification());
    message->setInterfaceIndex(index);
    // About a datagram the router sent itself: its own ICMP hears it.
    if (router->isOwnAddress(dst)) {
        // Comes before the link test: the message does not leave the router, so the state of the
        // interface does not matter.
        icmpService->deliverIncoming(std::move(message));
        return;
    }
    if (!out->isUsable()) {
        dropAt(*device, std::move(message), DropReason::LinkDown);
        return;
    }
    out->queueOutgoing(std::move(message));
}
