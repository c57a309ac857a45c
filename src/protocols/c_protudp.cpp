/*
 * Adds and removes the 12-byte UDP header and gives access to its two ports and its payload
 * length. As with TCP, the accessors expect this header at the front of the packet, and the 16-bit
 * values are read back signed.
 */
#include "protocols/c_protudp.h"

using L = C_ProtUdp::Layout;

bool C_ProtUdp::encapsulate(C_Packet& packet, int srcPort, int dstPort)
{
    // Taken before prepend, which adds the header to the packet length: a 100-byte payload stores
    // 100 here although the packet ends up 112 bytes long.
    const int payload = packet.length();
    if (!packet.prepend(HEADER_SIZE, ENCAPSULATION_AREA_SIZE))
        return false;
    std::uint8_t* h = packet.data();
    wire::storeLe(h, L::SRC_PORT, static_cast<std::uint32_t>(srcPort));
    wire::storeLe(h, L::DST_PORT, static_cast<std::uint32_t>(dstPort));
    wire::storeLe(h, L::LENGTH, static_cast<std::uint32_t>(payload));
    wire::zero(h, L::RESERVED);
    wire::zero(h, L::REFERENCE);
    return true;
}

bool C_ProtUdp::decapsulate(C_Packet& packet)
{
    return packet.removeFront(HEADER_SIZE);
}

static int loadInt16(const C_Packet& packet, Field f)
{
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), f));
}
static void storeInt16(C_Packet& packet, Field f, int v)
{
    wire::storeLe(packet.data(), f, static_cast<std::uint32_t>(v));
}

int C_ProtUdp::getSrcPort(const C_Packet& packet)
{
    return loadInt16(packet, L::SRC_PORT);
}
void C_ProtUdp::setSrcPort(C_Packet& packet, int port)
{
    storeInt16(packet, L::SRC_PORT, port);
}
int C_ProtUdp::getDstPort(const C_Packet& packet)
{
    return loadInt16(packet, L::DST_PORT);
}
void C_ProtUdp::setDstPort(C_Packet& packet, int port)
{
    storeInt16(packet, L::DST_PORT, port);
}
int C_ProtUdp::getLength(const C_Packet& packet)
{
    return loadInt16(packet, L::LENGTH);
}
void C_ProtUdp::setLength(C_Packet& packet, int length)
{
    // Changes the header field alone; packet.length() stays as it was.
    storeInt16(packet, L::LENGTH, length);
}
