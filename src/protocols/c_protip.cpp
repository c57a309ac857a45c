/*
 * Writes and reads the 28-byte IP header at the front of a packet, and looks through it at the
 * ports and TCP fields of the transport header behind. A sender calls encapsulate() on the
 * finished transport message and may then set the identification; TTL and identification can be
 * changed in place later. The transport getters check the protocol field first and find their
 * fields at fixed offsets from the IP header, so they work only until decapsulate() removes it.
 */
#include "protocols/c_protip.h"

#include "protocols/c_protudp.h"

using L = C_ProtIp::Layout;
using B = C_ProtIp::Behind;

// The port getters use the TCP offsets for UDP packets too; if either layout moved its ports, they
// would read the wrong bytes.
static_assert(C_ProtUdp::Layout::SRC_PORT.offset == C_ProtTcp::Layout::SRC_PORT.offset &&
                  C_ProtUdp::Layout::DST_PORT.offset == C_ProtTcp::Layout::DST_PORT.offset,
              "IP reads UDP and TCP ports at the same offsets");

bool C_ProtIp::encapsulate(C_Packet& packet, IpAddress srcIp, IpAddress dstIp, int protocol, int ttl)
{
    // Refused above 1472 bytes of payload. The new front bytes hold stale content, so every field
    // is written below, reserved ones included.
    if (!packet.prepend(HEADER_SIZE, ENCAPSULATION_AREA_SIZE))
        return false;
    std::uint8_t* h = packet.data();
    wire::zero(h, L::RESERVED);
    wire::storeLe(h, L::TTL, static_cast<std::uint32_t>(ttl));
    wire::zero(h, L::RESERVED_2);
    wire::storeLe(h, L::PROTOCOL, static_cast<std::uint32_t>(protocol));
    // Taken after prepend(), so the header is counted: a 100-byte payload gives 128.
    wire::storeLe(h, L::TOTAL_LENGTH, static_cast<std::uint32_t>(packet.length()));
    wire::storeLe(h, L::SRC_IP, srcIp.toInt());
    wire::storeLe(h, L::DST_IP, dstIp.toInt());
    // Clears the identification, so setIdentification() has to come after encapsulate().
    wire::zero(h, L::IDENTIFICATION);
    wire::zero(h, L::REFERENCE);
    return true;
}

int C_ProtIp::getIdentification(const C_Packet& packet)
{
    return int(wire::loadLe(packet.data(), L::IDENTIFICATION));
}
void C_ProtIp::setIdentification(C_Packet& packet, int identification)
{
    wire::storeLe(packet.data(), L::IDENTIFICATION, static_cast<std::uint32_t>(identification) & 0xFFFF);
}

bool C_ProtIp::decapsulate(C_Packet& packet)
{
    return packet.removeFront(HEADER_SIZE);
}

IpAddress C_ProtIp::getSrcIp(const C_Packet& packet)
{
    return IpAddress::fromInt(wire::loadLe(packet.data(), L::SRC_IP));
}
IpAddress C_ProtIp::getDstIp(const C_Packet& packet)
{
    return IpAddress::fromInt(wire::loadLe(packet.data(), L::DST_IP));
}
int C_ProtIp::getProtocol(const C_Packet& packet)
{
    return static_cast<std::int32_t>(wire::loadLe(packet.data(), L::PROTOCOL));
}

int C_ProtIp::getTotalLength(const C_Packet& packet)
{
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), L::TOTAL_LENGTH));
}

int C_ProtIp::getTtl(const C_Packet& packet)
{
    return static_cast<int>(wire::loadLe(packet.data(), L::TTL));
}
void C_ProtIp::setTtl(C_Packet& packet, int ttl)
{
    // Only the low byte is kept: 255 is the largest TTL that survives, and 256 would be stored as
    // 0.
    wire::storeLe(packet.data(), L::TTL, static_cast<std::uint32_t>(ttl));
}

static bool carriesPorts(const C_Packet& packet)
{
    const int protocol = C_ProtIp::getProtocol(packet);
    return protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP;
}

int C_ProtIp::getSrcPort(const C_Packet& packet)
{
    // Ports from 32768 up come back negative, 40000 as -25536, and 65535 reads as -1 just like a
    // packet without ports.
    return carriesPorts(packet) ? static_cast<std::int16_t>(wire::loadLe(packet.data(), B::SRC_PORT)) : -1;
}

int C_ProtIp::getDstPort(const C_Packet& packet)
{
    return carriesPorts(packet) ? static_cast<std::int16_t>(wire::loadLe(packet.data(), B::DST_PORT)) : -1;
}

int C_ProtIp::getTcpSeq(const C_Packet& packet)
{
    return getProtocol(packet) == IP_PROTOCOL_TCP ? static_cast<std::int32_t>(wire::loadLe(packet.data(), B::TCP_SEQ))
                                                  : -1;
}

int C_ProtIp::getTcpAck(const C_Packet& packet)
{
    return getProtocol(packet) == IP_PROTOCOL_TCP ? static_cast<std::int32_t>(wire::loadLe(packet.data(), B::TCP_ACK))
                                                  : -1;
}

int C_ProtIp::getTcpFlags(const C_Packet& packet)
{
    // The fallback is 0xFF rather than -1, so callers cannot use one test for all three TCP
    // getters.
    return getProtocol(packet) == IP_PROTOCOL_TCP ? static_cast<int>(wire::loadLe(packet.data(), B::TCP_FLAGS)) : 0xFF;
}
