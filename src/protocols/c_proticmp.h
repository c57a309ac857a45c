#pragma once
// ICMP header view (16 bytes). Its encapsulation area is the small one
// (ICMP_ENCAPSULATION_AREA_SIZE). See c_protocol.h for the length contract.
#include <cstdint>
#include <span>

#include "base/ipaddress.h"
#include "protocols/c_protip.h"
#include "protocols/c_protocol.h"

// This system's own type numbers.
inline constexpr int ICMP_ECHO_REPLY = 1;
inline constexpr int ICMP_DESTINATION_UNREACHABLE = 3;
inline constexpr int ICMP_ECHO_REQUEST = 8;
inline constexpr int ICMP_TIME_EXCEEDED = 11;

class C_ProtIcmp : public C_Protocol {
public:
    struct Layout {
        static constexpr Field TYPE{0, 4};  // int32
        static constexpr Field CODE{4, 1};  // unsigned
        static constexpr Field RESERVED{5, 1};
        static constexpr Field IDENTIFIER{6, 2};  // int16
        static constexpr Field SEQUENCE{8, 2};    // int16
        static constexpr Field RESERVED_2{10, 2};
        static constexpr Field REFERENCE{12, 4};
    };
    static constexpr int HEADER_SIZE = Layout::REFERENCE.end();
    static constexpr int MAX_PAYLOAD = ICMP_ENCAPSULATION_AREA_SIZE - HEADER_SIZE;
    // An error message (destination unreachable, time exceeded) carries the
    // start of the datagram it answers: the IP header and the first
    // QUOTED_PAYLOAD bytes behind it, which hold every transport field that
    // the first 8 bytes of the standard form hold.
    static constexpr int QUOTED_PAYLOAD = 16;
    static constexpr int QUOTE_SIZE = C_ProtIp::HEADER_SIZE + QUOTED_PAYLOAD;

    [[nodiscard]] static bool encapsulate(C_Packet& packet, int type, int code, int identifier, int sequence);
    [[nodiscard]] static bool decapsulate(C_Packet& packet);
    // Fills the empty packet with an error message of the type (code,
    // identifier and sequence 0) quoting the start of `datagram` (a packet
    // with its IP header at the front).
    [[nodiscard]] static bool buildError(C_Packet& packet, int type, const C_Packet& datagram);

    static int getType(const C_Packet& packet);
    static int getCode(const C_Packet& packet);
    static int getIdentifier(const C_Packet& packet);
    static int getSequence(const C_Packet& packet);
    // What an error message (ICMP header at the front) quotes: empty for
    // other types or a message without a quote.
    static std::span<const std::uint8_t> getQuote(const C_Packet& packet);

    // The echo request an error message answers, read from its quote.
    struct QuotedEcho {
        IpAddress src;
        IpAddress dst;
        int identifier = 0;
        int sequence = 0;
    };
    // False when the quote holds no whole IP header with an echo request
    // header up to its sequence behind it.
    static bool getQuotedEcho(const C_Packet& packet, QuotedEcho& echo);
};
static_assert(C_ProtIcmp::HEADER_SIZE == 16 && C_ProtIcmp::MAX_PAYLOAD == 84);
static_assert(C_ProtIcmp::QUOTE_SIZE <= C_ProtIcmp::MAX_PAYLOAD);
