/*
 * Adds, removes and reads the ICMP header at the front of a packet. The payload must be in the
 * packet before encapsulate() runs, and the getters apply only while the header is still there.
 */
#include "protocols/c_proticmp.h"

using L = C_ProtIcmp::Layout;

bool C_ProtIcmp::encapsulate(C_Packet& packet, int type, int code, int identifier, int sequence)
{
    // The limit of 100 bytes includes the 16-byte header, so a payload of 85 bytes is refused.
    if (!packet.prepend(HEADER_SIZE, ICMP_ENCAPSULATION_AREA_SIZE))
        return false;
    std::uint8_t* h = packet.data();
    wire::storeLe(h, L::TYPE, static_cast<std::uint32_t>(type));
    wire::storeLe(h, L::CODE, static_cast<std::uint32_t>(code));
    wire::zero(h, L::RESERVED);
    wire::storeLe(h, L::IDENTIFIER, static_cast<std::uint32_t>(identifier));
    wire::storeLe(h, L::SEQUENCE, static_cast<std::uint32_t>(sequence));
    wire::zero(h, L::RESERVED_2);
    wire::zero(h, L::REFERENCE);
    return true;
}

bool C_ProtIcmp::decapsulate(C_Packet& packet)
{
    return packet.removeFront(HEADER_SIZE);
}

int C_ProtIcmp::getType(const C_Packet& packet)
{
    return static_cast<std::int32_t>(wire::loadLe(packet.data(), L::TYPE));
}
int C_ProtIcmp::getCode(const C_Packet& packet)
{
    return static_cast<int>(wire::loadLe(packet.data(), L::CODE));
}

int C_ProtIcmp::getIdentifier(const C_Packet& packet)
{
    // The cast restores the sign: -2 is stored as FE FF and reads back as -2, while 40000 would
    // read as -25536.
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), L::IDENTIFIER));
}

int C_ProtIcmp::getSequence(const C_Packet& packet)
{
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), L::SEQUENCE));
}
