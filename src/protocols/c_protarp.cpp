/*
 * Writes and reads a complete ARP message at the front of a packet. The message is built before
 * Ethernet encapsulation and read after decapsulation, since the offsets count from the packet's
 * first byte.
 */
#include "protocols/c_protarp.h"

using L = C_ProtArp::Layout;

void C_ProtArp::buildRequestOrReply(C_Packet& packet, MacAddress senderMac, MacAddress targetMac, IpAddress senderIp,
                                    IpAddress targetIp, int operation)
{
    // The six writes below cover bytes 0 to 39 without a gap, so old buffer content cannot show up
    // in the message.
    std::uint8_t* h = packet.data();
    wire::storeLe(h, L::OPERATION, static_cast<std::uint32_t>(operation));
    wire::storeMacAddress(h, L::SENDER_MAC, senderMac);
    wire::storeLe(h, L::SENDER_IP, senderIp.toInt());
    wire::storeMacAddress(h, L::TARGET_MAC, targetMac);
    wire::storeLe(h, L::TARGET_IP, targetIp.toInt());
    wire::zero(h, L::RESERVED);
    (void)packet.setLength(MESSAGE_SIZE);
}

int C_ProtArp::getOperation(const C_Packet& packet)
{
    return static_cast<std::int32_t>(wire::loadLe(packet.data(), L::OPERATION));
}
MacAddress C_ProtArp::getSenderMac(const C_Packet& packet)
{
    return wire::loadMacAddress(packet.data(), L::SENDER_MAC);
}
IpAddress C_ProtArp::getSenderIp(const C_Packet& packet)
{
    // The 13-byte MAC text puts this field at the odd offset 17; loadLe works byte by byte, so
    // alignment does not matter.
    return IpAddress::fromInt(wire::loadLe(packet.data(), L::SENDER_IP));
}
MacAddress C_ProtArp::getTargetMac(const C_Packet& packet)
{
    return wire::loadMacAddress(packet.data(), L::TARGET_MAC);
}
IpAddress C_ProtArp::getTargetIp(const C_Packet& packet)
{
    return IpAddress::fromInt(wire::loadLe(packet.data(), L::TARGET_IP));
}
