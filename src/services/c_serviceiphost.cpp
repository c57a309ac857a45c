/*
 * Sorts a host's packets at the network layer. handleOutgoing numbers each packet and sends it to
 * interface 0, back into this service's own incoming queue, or both for a broadcast.
 * handleIncoming checks the destination address and passes the packet to the ICMP, TCP or UDP
 * service, which must have been set beforehand, or else drops it with a reason.
 */
#include "services/c_serviceiphost.h"

#include <cassert>

#include "net/c_device.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"

C_ServiceIpHost::C_ServiceIpHost(C_Device* initDevice) : C_Service(initDevice)
{
    setProcess(std::make_unique<C_ServiceProcess>("IP proces", this));
}

C_ServiceIpHost::~C_ServiceIpHost() = default;

void C_ServiceIpHost::setIcmpService(C_Service* service)
{
    assert(service);
    icmpService = service;
}

void C_ServiceIpHost::setUdpService(C_Service* service)
{
    assert(service);
    udpService = service;
}

void C_ServiceIpHost::setTcpService(C_Service* service)
{
    assert(service);
    tcpService = service;
}

void C_ServiceIpHost::handleOutgoing(std::unique_ptr<C_Packet> packet)
{
    // The number is set before any copy is made, so a broadcast and the host's own copy of it
    // carry the same one.
    C_ProtIp::setIdentification(*packet, device->nextIpIdentification());
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    // The host hears its own broadcast.
    if (dst == IP_BROADCAST) {
        // The queue and the interface each take ownership of a packet, so a broadcast needs two.
        // The original goes on to interface 0 below.
        std::unique_ptr<C_Packet> copy = C_Packet::copyOf(*packet);
        copy->setInterfaceIndex(packet->interfaceIndex());
        incomingQueue.put(std::move(copy));
    }
    // Broadcast is excluded here because it has already been queued above and must still go out on
    // the wire.
    if (dst != IP_BROADCAST && device->isOwnAddress(dst)) {
        incomingQueue.put(std::move(packet));
        return;
    }
    // No route table is consulted: a host has one way out, and without that interface the packet
    // is dropped.
    C_Interface* out = device->getInterface(0);
    if (!out) {
        dropAt(*device, std::move(packet), DropReason::NoRoute);
        return;
    }
    out->queueOutgoing(std::move(packet));
}

void C_ServiceIpHost::handleIncoming(std::unique_ptr<C_Packet> packet)
{
    // Looped-back packets pass through this check as well, the host's own broadcast copy among
    // them.
    if (!device->isOwnAddress(C_ProtIp::getDstIp(*packet))) {
        log(EventKind::WrongIp);
        dropAt(*device, std::move(packet), DropReason::NotForUs);
        return;
    }
    C_Service* target = nullptr;
    switch (C_ProtIp::getProtocol(*packet)) {
    case IP_PROTOCOL_ICMP:
        target = icmpService;
        break;
    case IP_PROTOCOL_TCP:
        target = tcpService;
        break;
    case IP_PROTOCOL_UDP:
        target = udpService;
        break;
    case IP_PROTOCOL_IGMP:
        log(EventKind::IgmpIgnored);
        dropAt(*device, std::move(packet), DropReason::UnknownProtocol);
        return;
    default:
        log(EventKind::UnknownNetworkProtocol);
        dropAt(*device, std::move(packet), DropReason::UnknownProtocol);
        return;
    }
    // A transport the host lacks (no TCP service yet) drops the packet.
    if (!target) {
        dropAt(*device, std::move(packet), DropReason::NoReceiver);
        return;
    }
    target->deliverIncoming(std::move(packet));
}
