/*
 * Puts an Ethernet header in front of a packet's bytes, takes it off again and reads its fields.
 * The getters need the header still at the front, so they must run before decapsulate().
 */
#include "protocols/c_protethernet.h"

using L = C_ProtEthernet::Layout;

bool C_ProtEthernet::encapsulate(C_Packet& packet, MacAddress dstMac, MacAddress srcMac, int type)
{
    if (!packet.prepend(HEADER_SIZE, ENCAPSULATION_AREA_SIZE))
        return false;
    // prepend() leaves stale bytes in the new space, so all 40 header bytes have to be written
    // here.
    std::uint8_t* h = packet.data();
    wire::storeMacAddress(h, L::DST_MAC, dstMac);
    wire::storeMacAddress(h, L::SRC_MAC, srcMac);
    wire::zero(h, L::RESERVED);
    wire::storeLe(h, L::TYPE, static_cast<std::uint32_t>(type));
    // The length already includes the header: a 40-byte ARP message gives 80.
    wire::storeLe(h, L::FRAME_LENGTH, static_cast<std::uint32_t>(packet.length()));
    wire::zero(h, L::REFERENCE);
    return true;
}

bool C_ProtEthernet::decapsulate(C_Packet& packet)
{
    return packet.removeFront(HEADER_SIZE);
}

MacAddress C_ProtEthernet::getDstMac(const C_Packet& packet)
{
    return wire::loadMacAddress(packet.data(), L::DST_MAC);
}
MacAddress C_ProtEthernet::getSrcMac(const C_Packet& packet)
{
    return wire::loadMacAddress(packet.data(), L::SRC_MAC);
}
int C_ProtEthernet::getType(const C_Packet& packet)
{
    return static_cast<std::int32_t>(wire::loadLe(packet.data(), L::TYPE));
}

int C_ProtEthernet::getFrameLength(const C_Packet& packet)
{
    return static_cast<std::int32_t>(wire::loadLe(packet.data(), L::FRAME_LENGTH));
}
