/*
 * Carries finished datagrams down to the IP service untouched and sorts arriving ones by
 * destination port into the queues of applications. Both directions run in the service's process,
 * while registration fills a table from the front that each arrival searches. An application
 * therefore has to be registered before its datagrams come in, or they are logged and dropped.
 */
#include "services/c_serviceudp.h"

#include <cassert>
#include <cstdio>

#include "kernel/receive.h"
#include "net/c_device.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "protocols/c_protudp.h"
#include "services/c_appservice.h"

namespace {
constexpr int PORT_MASK = 0xFFFF;
}

C_ServiceUdp::C_ServiceUdp(C_Device* initDevice, C_Service* initIpService)
    : C_Service(initDevice), ipService(initIpService)
{
    assert(ipService);
    setProcess(std::make_unique<C_ServiceProcess>("UDP proces", this));
}

C_ServiceUdp::~C_ServiceUdp() = default;

void C_ServiceUdp::registerApplication(C_UdpAppService* application, int port)
{
    assert(application);
    assert(count < UDP_PORT_TABLE_SIZE);
    assert(!findApplication(port));
    // With asserts compiled out, a bad registration is ignored here instead of writing past the
    // table or hiding an earlier entry.
    if (!application || count >= UDP_PORT_TABLE_SIZE || findApplication(port))
        return;
    // Ports are masked to 16 bits here and in the lookup, so 65616 is stored as 80 and found under
    // either number.
    table[std::size_t(count++)] = PortEntry{application, port & PORT_MASK};
}

C_UdpAppService* C_ServiceUdp::findApplication(int port) const
{
    for (int i = 0; i < count; ++i)
        if (table[std::size_t(i)].port == (port & PORT_MASK))
            return table[std::size_t(i)].application;
    return nullptr;
}

void C_ServiceUdp::handleOutgoing(std::unique_ptr<C_Packet> packet)
{
    ipService->deliverOutgoing(std::move(packet));
}

void C_ServiceUdp::handleIncoming(std::unique_ptr<C_Packet> packet)
{
    // Read the port behind the IP header, then put the header back as it was.
    const IpAddress src = C_ProtIp::getSrcIp(*packet);
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    // Addresses and time to live must be saved before decapsulate removes the header, since
    // encapsulate rebuilds it from them.
    const int ttl = C_ProtIp::getTtl(*packet);
    if (!C_ProtIp::decapsulate(*packet)) {
        dropAt(*device, std::move(packet), DropReason::Malformed);
        return;
    }
    const int port = C_ProtUdp::getDstPort(*packet);
    if (!C_ProtIp::encapsulate(*packet, src, dst, IP_PROTOCOL_UDP, ttl)) {
        dropAt(*device, std::move(packet), DropReason::Malformed);
        return;
    }
    C_UdpAppService* application = findApplication(port);
    if (!application) {
        log(EventKind::UdpNoApplication, {{"port", port}});
        dropAt(*device, std::move(packet), DropReason::NoReceiver);
        return;
    }
    if (application->getProcess())
        putAndWake(application->getIncomingQueue(), std::move(packet));
    else
        application->getIncomingQueue().put(std::move(packet));
}
