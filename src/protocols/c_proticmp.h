#pragma once
// ICMP header view (16 bytes). Its encapsulation area is the small one
// (ICMP_ENCAPSULATION_AREA_SIZE). See c_protocol.h for the length contract.
#include <cstdint>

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

    [[nodiscard]] static bool encapsulate(C_Packet& packet, int type, int code, int identifier, int sequence);
    [[nodiscard]] static bool decapsulate(C_Packet& packet);

    static int getType(const C_Packet& packet);
    static int getCode(const C_Packet& packet);
    static int getIdentifier(const C_Packet& packet);
    static int getSequence(const C_Packet& packet);
};
static_assert(C_ProtIcmp::HEADER_SIZE == 16 && C_ProtIcmp::MAX_PAYLOAD == 84);
