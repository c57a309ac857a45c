#pragma once
// TCP header view (20 bytes). Sequence and acknowledgement numbers are 16-bit
// values kept sign-extended in 32-bit fields. See c_protocol.h for the length
// contract.
#include <cstdint>

#include "protocols/c_protocol.h"

class C_ProtTcp : public C_Protocol {
public:
    struct Layout {
        static constexpr Field SRC_PORT{0, 2};  // int16
        static constexpr Field DST_PORT{2, 2};  // int16
        static constexpr Field SEQ{4, 4};       // int32, 16-bit value sign-extended
        static constexpr Field ACK{8, 4};       // int32, 16-bit value sign-extended
        static constexpr Field FLAGS{12, 1};
        static constexpr Field RESERVED{13, 3};
        static constexpr Field REFERENCE{16, 4};
    };
    static constexpr int HEADER_SIZE = Layout::REFERENCE.end();
    static constexpr int MAX_PAYLOAD = ENCAPSULATION_AREA_SIZE - HEADER_SIZE;

    // `seq` and `ack`: only their low 16 bits are kept.
    [[nodiscard]] static bool encapsulate(C_Packet& packet, int srcPort, int dstPort, int seq, int ack, int flags);
    [[nodiscard]] static bool decapsulate(C_Packet& packet);

    static int getSrcPort(const C_Packet& packet);
    static void setSrcPort(C_Packet& packet, int port);
    static int getDstPort(const C_Packet& packet);
    static void setDstPort(C_Packet& packet, int port);
    // 0..0xFFFF: the low 16 bits of the field.
    static int getSeq(const C_Packet& packet);
    static void setSeq(C_Packet& packet, int seq);
    static int getAck(const C_Packet& packet);
    static void setAck(C_Packet& packet, int ack);
    static int getFlags(const C_Packet& packet);
    static void setFlags(C_Packet& packet, int flags);
};
static_assert(C_ProtTcp::HEADER_SIZE == 20 && C_ProtTcp::MAX_PAYLOAD == 1480);
