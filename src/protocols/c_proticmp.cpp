/*
 * Writes and reads the 16-byte ICMP header at the front of a packet, and builds and parses error
 * messages that quote a datagram. An error is made by laying the quote into the packet first and
 * prepending the header to it; getQuotedEcho() goes the other way and leaves the type and header
 * length checks to getQuote(). The getters expect the ICMP header at offset 0, so they have to run
 * before decapsulate().
 */
#include "protocols/c_proticmp.h"

#include <algorithm>
#include <cstring>

using L = C_ProtIcmp::Layout;

namespace {
bool isError(int type)
{
    return type == ICMP_DESTINATION_UNREACHABLE || type == ICMP_TIME_EXCEEDED;
}
}  // namespace

bool C_ProtIcmp::encapsulate(C_Packet& packet, int type, int code, int identifier, int sequence)
{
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
    // Sign-extended from two bytes: an identifier of 40000 reads back as -25536, here and in
    // getQuotedEcho(), so the two results compare equal.
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), L::IDENTIFIER));
}

int C_ProtIcmp::getSequence(const C_Packet& packet)
{
    return static_cast<std::int16_t>(wire::loadLe(packet.data(), L::SEQUENCE));
}

bool C_ProtIcmp::buildError(C_Packet& packet, int type, const C_Packet& datagram)
{
    // A 1000-byte datagram is cut to 28 + 16 = 44 bytes, which makes a 60-byte message; a 30-byte
    // one is quoted whole.
    const int quoted = std::min(datagram.length(), QUOTE_SIZE);
    if (!packet.setLength(quoted))
        return false;
    std::memcpy(packet.data(), datagram.data(), std::size_t(quoted));
    return encapsulate(packet, type, 0, 0, 0);
}

std::span<const std::uint8_t> C_ProtIcmp::getQuote(const C_Packet& packet)
{
    // The length test keeps the subspan offset within the bytes in use. The result points into the
    // packet's buffer and holds only while the packet does.
    if (packet.length() < HEADER_SIZE || !isError(getType(packet)))
        return {};
    return packet.bytes().subspan(std::size_t(HEADER_SIZE));
}

bool C_ProtIcmp::getQuotedEcho(const C_Packet& packet, QuotedEcho& echo)
{
    using IpL = C_ProtIp::Layout;
    const std::span<const std::uint8_t> quote = getQuote(packet);
    const Field sequence = shifted(C_ProtIp::HEADER_SIZE, L::SEQUENCE);
    // The sequence ends at 28 + 10 = 38, so 38 quoted bytes suffice. The size has to be tested
    // first because the loads do not check it; on false, echo is untouched.
    if (int(quote.size()) < sequence.end() ||
        std::int32_t(wire::loadLe(quote.data(), IpL::PROTOCOL)) != IP_PROTOCOL_ICMP ||
        std::int32_t(wire::loadLe(quote.data(), shifted(C_ProtIp::HEADER_SIZE, L::TYPE))) != ICMP_ECHO_REQUEST)
        return false;
    echo.src = IpAddress::fromInt(wire::loadLe(quote.data(), IpL::SRC_IP));
    echo.dst = IpAddress::fromInt(wire::loadLe(quote.data(), IpL::DST_IP));
    echo.identifier = std::int16_t(wire::loadLe(quote.data(), shifted(C_ProtIp::HEADER_SIZE, L::IDENTIFIER)));
    echo.sequence = std::int16_t(wire::loadLe(quote.data(), sequence));
    return true;
}
