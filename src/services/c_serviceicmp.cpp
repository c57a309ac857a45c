/*
 * Links ping with the network: echo records become ICMP requests handed to the IP service, and
 * ICMP packets coming in become either an answer to the asking station or a result record for
 * ping. sendEcho serves the record queue and handleIncoming the packets, and both report through
 * toPing. A result reaches ping only if one is set and its process is not idle.
 */
#include "services/c_serviceicmp.h"

#include <cassert>
#include <memory>

#include "kernel/receive.h"
#include "net/c_device.h"
#include "net/c_echorecord.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "services/c_ping.h"

namespace {
// Keeps the TTL within its one-byte header field: 300 becomes 44, and 256 becomes 0.
constexpr int TTL_MASK = 0xFF;

// A new packet holding an ICMP message (code and identifier 0) inside an IP
// header; null when a header is refused.
std::unique_ptr<C_Packet> buildIcmp(int type, int sequence, IpAddress src, IpAddress dst, int ttl)
{
    // Headers are built from the inside out: the ICMP message must be in the packet before the IP
    // header is put around it.
    auto packet = std::make_unique<C_Packet>();
    if (!C_ProtIcmp::encapsulate(*packet, type, 0, 0, sequence) ||
        !C_ProtIp::encapsulate(*packet, src, dst, IP_PROTOCOL_ICMP, ttl))
        return nullptr;
    return packet;
}
}  // namespace

C_ServiceIcmp::C_ServiceIcmp(C_Device* initDevice, C_Service* initIpService)
    : C_Service(initDevice), echoRequests(&initDevice->simulation(), "Service outgoing buffer", -1),
      ipService(initIpService)
{
    assert(ipService);
    setProcess(std::make_unique<C_ServiceProcess>("ICMP proces", this));
    // The queue needs the process as its taker, so this has to come after setProcess.
    echoRequests.setTaker(getProcess());
}

C_ServiceIcmp::~C_ServiceIcmp() = default;

void C_ServiceIcmp::setPing(C_Ping* p)
{
    assert(p);
    ping = p;
}

void C_ServiceIcmp::toPing(std::unique_ptr<C_EchoRecord> result)
{
    // Nobody waits for the result: it is discarded.
    if (!ping || ping->getProcess()->idle())
        return;
    putAndWake(ping->getReplyQueue(), std::move(result));
}

void C_ServiceIcmp::sendEcho(std::unique_ptr<C_EchoRecord> record)
{
    // The route is looked up first because the interface it gives also decides the source address.
    const int index = device->getRouteTable().lookupInterface(record->address);
    if (index == -1) {
        // With no route nothing is sent, and the same record goes back to ping at once as the
        // result.
        record->replyFlag = 0;
        toPing(std::move(record));
        return;
    }
    log(EventKind::IcmpSent);
    IpAddress src;
    device->getInterfaceAddress(src, index);
    std::unique_ptr<C_Packet> packet =
        buildIcmp(ICMP_ECHO_REQUEST, record->sequence, src, record->address, record->ttl & TTL_MASK);
    // The last use of the record was in building the packet; its address, sequence and TTL now
    // live in the headers.
    record.reset();
    if (!packet)
        return;
    packet->setInterfaceIndex(index);
    ipService->deliverOutgoing(std::move(packet));
}

void C_ServiceIcmp::handleIncoming(std::unique_ptr<C_Packet> packet)
{
    // Both addresses are read before decapsulate removes the IP header that holds them. The answer
    // to an echo request and the result for ping need them later.
    const IpAddress src = C_ProtIp::getSrcIp(*packet);
    const IpAddress dst = C_ProtIp::getDstIp(*packet);
    if (!C_ProtIp::decapsulate(*packet)) {
        dropAt(*device, std::move(packet), DropReason::Malformed);
        return;
    }
    if (C_ProtIcmp::getType(*packet) == ICMP_ECHO_REQUEST) {
        if (device->events().explaining())
            device->events().event({EventKind::EchoAnswers, device, {}});
        answerEchoRequest(*packet, src, dst);
        return;
    }
    // The address is that of the packet's sender. For an error this is the station that reported
    // it, not the one that was pinged.
    auto result = std::make_unique<C_EchoRecord>();
    result->address = src;
    result->sequence = C_ProtIcmp::getSequence(*packet);
    const int type = C_ProtIcmp::getType(*packet);
    switch (type) {
    case ICMP_ECHO_REPLY:
        result->replyFlag = 1;
        break;
    case ICMP_DESTINATION_UNREACHABLE:
        log(EventKind::IcmpUndelivered);
        break;
    case ICMP_TIME_EXCEEDED:
        log(EventKind::IcmpTimeExceeded);
        result->timeExceededFlag = 1;
        break;
    default:
        break;
    }
    if (type == ICMP_DESTINATION_UNREACHABLE || type == ICMP_TIME_EXCEEDED) {
        // An error answers the echo request it quotes; one about any other
        // datagram, or about another station's echo, is nothing for ping.
        C_ProtIcmp::QuotedEcho echo;
        if (!C_ProtIcmp::getQuotedEcho(*packet, echo) || !device->isOwnAddress(echo.src) || echo.src == IP_BROADCAST) {
            dropAt(*device, std::move(packet), DropReason::NoReceiver);
            return;
        }
        // An error message has no echo number of its own, so the number taken from its header
        // above is replaced by that of the quoted request, which lets ping match the result to
        // what it sent.
        result->sequence = echo.sequence;
    }
    packet.reset();
    if (type == ICMP_ECHO_REPLY && device->events().explaining())
        device->events().event({EventKind::EchoTaken, device, {}});
    toPing(std::move(result));
}

void C_ServiceIcmp::answerEchoRequest(const C_Packet& request, IpAddress requestSrc, IpAddress requestDst)
{
    // The addresses change places: a request from A to B is answered from B to A. The sequence
    // number is copied so that the asker can pair the reply with its request.
    std::unique_ptr<C_Packet> answer =
        buildIcmp(ICMP_ECHO_REPLY, C_ProtIcmp::getSequence(request), requestDst, requestSrc, ICMP_ANSWER_TTL);
    if (!answer)
        return;
    // The answer takes the route this device has towards the asker, which need not be the
    // interface the request came in on.
    const int index = device->getRouteTable().lookupInterface(requestSrc);
    answer->setInterfaceIndex(index);
    if (index == -1) {
        dropAt(*device, std::move(answer), DropReason::NoRoute);
        return;
    }
    ipService->deliverOutgoing(std::move(answer));
    log(EventKind::IcmpEchoAnswered);
}
