#pragma once
// UDP header view (12 bytes). Its length field counts the payload only.
// See c_protocol.h for the length contract.
#include <cstdint>

#include "protocols/c_protocol.h"

class C_ProtUdp : public C_Protocol {
public:
    struct Layout {
        static constexpr Field SRC_PORT{0, 2};  // int16
        static constexpr Field DST_PORT{2, 2};  // int16
        static constexpr Field LENGTH{4, 2};    // int16, payload bytes
        static constexpr Field RESERVED{6, 2};
        static constexpr Field REFERENCE{8, 4};
    };
    static constexpr int HEADER_SIZE = Layout::REFERENCE.end();
    static constexpr int MAX_PAYLOAD = ENCAPSULATION_AREA_SIZE - HEADER_SIZE;

    // Prepends the header; the length field receives the old packet length.
    [[nodiscard]] static bool encapsulate(C_Packet& packet, int srcPort, int dstPort);
    [[nodiscard]] static bool decapsulate(C_Packet& packet);

    static int getSrcPort(const C_Packet& packet);
    static void setSrcPort(C_Packet& packet, int port);
    static int getDstPort(const C_Packet& packet);
    static void setDstPort(C_Packet& packet, int port);
    static int getLength(const C_Packet& packet);
    static void setLength(C_Packet& packet, int length);
};
static_assert(C_ProtUdp::HEADER_SIZE == 12 && C_ProtUdp::MAX_PAYLOAD == 1488);
