/*
 * Puts a 20-byte TCP header in front of a packet, takes it off again, and reads or rewrites its
 * fields in place. The accessors work at fixed offsets from packet.data(), so the TCP header has
 * to be at the very front when they are called. Ports go through signed 16-bit helpers, while
 * sequence and acknowledgement numbers use a pair that extends the sign on store and masks it off
 * on load.
 */
#include "protocols/c_prottcp.h"

using L = C_ProtTcp::Layout;

// Ports from 32768 up come back negative: a stored 40000 reads as -25536.
static int loadInt16(const C_Packet& packet, Field f)
{
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), f));
}
static void storeInt16(C_Packet& packet, Field f, int v)
{
    wire::storeLe(packet.data(), f, static_cast<std::uint32_t>(v));
}

// The 16-bit value sign-extended to 32 bits.
static void storeSequence(C_Packet& packet, Field f, int v)
{
    // 40000 (0x9C40) fills the four-byte field as 0xFFFF9C40.
    const std::int32_t extended = static_cast<std::int16_t>(v);
    wire::storeLe(packet.data(), f, static_cast<std::uint32_t>(extended));
}

static int loadSequence(const C_Packet& packet, Field f)
{
    // The mask drops the extension again, so 0xFFFF9C40 reads as 40000.
    return static_cast<int>(wire::loadLe(packet.data(), f) & 0xFFFF);
}

bool C_ProtTcp::encapsulate(C_Packet& packet, int srcPort, int dstPort, int seq, int ack, int flags)
{
    // The fields below are written into the space prepend makes, so a refused prepend must return
    // first.
    if (!packet.prepend(HEADER_SIZE, ENCAPSULATION_AREA_SIZE))
        return false;
    storeInt16(packet, L::SRC_PORT, srcPort);
    storeInt16(packet, L::DST_PORT, dstPort);
    storeSequence(packet, L::SEQ, seq);
    storeSequence(packet, L::ACK, ack);
    setFlags(packet, flags);
    wire::zero(packet.data(), L::RESERVED);
    wire::zero(packet.data(), L::REFERENCE);
    return true;
}

bool C_ProtTcp::decapsulate(C_Packet& packet)
{
    return packet.removeFront(HEADER_SIZE);
}

int C_ProtTcp::getSrcPort(const C_Packet& packet)
{
    return loadInt16(packet, L::SRC_PORT);
}
void C_ProtTcp::setSrcPort(C_Packet& packet, int port)
{
    storeInt16(packet, L::SRC_PORT, port);
}
int C_ProtTcp::getDstPort(const C_Packet& packet)
{
    return loadInt16(packet, L::DST_PORT);
}
void C_ProtTcp::setDstPort(C_Packet& packet, int port)
{
    storeInt16(packet, L::DST_PORT, port);
}
int C_ProtTcp::getSeq(const C_Packet& packet)
{
    return loadSequence(packet, L::SEQ);
}
void C_ProtTcp::setSeq(C_Packet& packet, int seq)
{
    storeSequence(packet, L::SEQ, seq);
}
int C_ProtTcp::getAck(const C_Packet& packet)
{
    return loadSequence(packet, L::ACK);
}
void C_ProtTcp::setAck(C_Packet& packet, int ack)
{
    storeSequence(packet, L::ACK, ack);
}
int C_ProtTcp::getFlags(const C_Packet& packet)
{
    return static_cast<int>(wire::loadLe(packet.data(), L::FLAGS));
}
void C_ProtTcp::setFlags(C_Packet& packet, int flags)
{
    wire::storeLe(packet.data(), L::FLAGS, static_cast<std::uint32_t>(flags));
}
