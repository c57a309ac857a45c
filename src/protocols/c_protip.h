#pragma once
// IP header view (28 bytes). See c_protocol.h for the length contract.
#include <cstdint>

#include "base/ipaddress.h"
#include "protocols/c_protocol.h"
#include "protocols/c_prottcp.h"

inline constexpr int IP_PROTOCOL_ICMP = 1;
inline constexpr int IP_PROTOCOL_TCP = 6;
inline constexpr int IP_PROTOCOL_UDP = 17;

class C_ProtIp : public C_Protocol {
public:
    struct Layout {
        static constexpr Field RESERVED{0, 4};
        static constexpr Field TTL{4, 1};  // unsigned
        static constexpr Field RESERVED_2{5, 3};
        static constexpr Field PROTOCOL{8, 4};       // int32
        static constexpr Field TOTAL_LENGTH{12, 2};  // int16, payload + header
        static constexpr Field SRC_IP{14, 4};
        static constexpr Field DST_IP{18, 4};
        static constexpr Field IDENTIFICATION{22, 2};  // unsigned; 0 until the sending device sets it
        static constexpr Field REFERENCE{24, 4};
    };
    static constexpr int HEADER_SIZE = Layout::REFERENCE.end();
    static constexpr int MAX_PAYLOAD = ENCAPSULATION_AREA_SIZE - HEADER_SIZE;

    // Fields of the transport header right behind this one. UDP and TCP keep
    // their ports at the same offsets.
    struct Behind {
        static constexpr Field SRC_PORT = shifted(HEADER_SIZE, C_ProtTcp::Layout::SRC_PORT);
        static constexpr Field DST_PORT = shifted(HEADER_SIZE, C_ProtTcp::Layout::DST_PORT);
        static constexpr Field TCP_SEQ = shifted(HEADER_SIZE, C_ProtTcp::Layout::SEQ);
        static constexpr Field TCP_ACK = shifted(HEADER_SIZE, C_ProtTcp::Layout::ACK);
        static constexpr Field TCP_FLAGS = shifted(HEADER_SIZE, C_ProtTcp::Layout::FLAGS);
    };

    // Prepends the header; total length = old length + 28.
    [[nodiscard]] static bool encapsulate(C_Packet& packet, IpAddress srcIp, IpAddress dstIp, int protocol, int ttl);
    [[nodiscard]] static bool decapsulate(C_Packet& packet);

    static IpAddress getSrcIp(const C_Packet& packet);
    static IpAddress getDstIp(const C_Packet& packet);
    static int getProtocol(const C_Packet& packet);
    static int getTotalLength(const C_Packet& packet);
    static int getTtl(const C_Packet& packet);
    static void setTtl(C_Packet& packet, int ttl);
    // The datagram's identification (0..65535), given by the device that
    // sends it and kept by routers.
    static int getIdentification(const C_Packet& packet);
    static void setIdentification(C_Packet& packet, int identification);

    // Transport fields for TCP (6) or UDP (17) packets; -1 for other protocols.
    static int getSrcPort(const C_Packet& packet);
    static int getDstPort(const C_Packet& packet);
    // The whole 32-bit TCP fields for TCP packets (a sign-extended 0xFFFF
    // reads -1, as does any other protocol); flags 0xFF for other protocols.
    static int getTcpSeq(const C_Packet& packet);
    static int getTcpAck(const C_Packet& packet);
    static int getTcpFlags(const C_Packet& packet);
};
static_assert(C_ProtIp::HEADER_SIZE == 28 && C_ProtIp::MAX_PAYLOAD == 1472);
static_assert(C_ProtIp::Behind::SRC_PORT.offset == 28 && C_ProtIp::Behind::DST_PORT.offset == 30);
static_assert(C_ProtIp::Behind::TCP_SEQ.offset == 32 && C_ProtIp::Behind::TCP_ACK.offset == 36 &&
              C_ProtIp::Behind::TCP_FLAGS.offset == 40);
