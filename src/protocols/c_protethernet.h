/*
 * Fixes the byte layout of the Ethernet header, the type numbers that tell payloads apart, and the
 * operations that add, remove and read the header. Sizes follow from the layout table, and the
 * closing assertion stops an accidental change to them.
 */
#pragma once
// Ethernet header view (40 bytes). See c_protocol.h for the length contract.
#include <cstdint>

#include "protocols/c_protocol.h"

inline constexpr int ETHERTYPE_IP = 0x0800;
inline constexpr int ETHERTYPE_ARP = 0x0806;
inline constexpr int ETHERTYPE_STP = 0x1111;
inline constexpr int ETHERTYPE_DHCP_REQUEST = 0x8888;
inline constexpr int ETHERTYPE_DHCP_RESPONSE = 0x8889;

class C_ProtEthernet : public C_Protocol {
public:
    struct Layout {
        static constexpr Field DST_MAC{0, MAC_FIELD_SIZE};
        static constexpr Field SRC_MAC{13, MAC_FIELD_SIZE};
        static constexpr Field RESERVED{26, 2};
        // Stored little-endian in four bytes, so 0x0806 lies in the packet as 06 08 00 00.
        static constexpr Field TYPE{28, 4};          // int32
        static constexpr Field FRAME_LENGTH{32, 4};  // int32, payload + header
        static constexpr Field REFERENCE{36, 4};
    };
    static constexpr int HEADER_SIZE = Layout::REFERENCE.end();
    // 1500 - 40 = 1460. An IP packet is payload here, so it fits only if it has at most 1460 bytes
    // with its own header.
    static constexpr int MAX_PAYLOAD = ENCAPSULATION_AREA_SIZE - HEADER_SIZE;

    // Prepends the header; the frame length field receives the new length.
    [[nodiscard]] static bool encapsulate(C_Packet& packet, MacAddress dstMac, MacAddress srcMac, int type);
    [[nodiscard]] static bool decapsulate(C_Packet& packet);

    static MacAddress getDstMac(const C_Packet& packet);
    static MacAddress getSrcMac(const C_Packet& packet);
    static int getType(const C_Packet& packet);
    static int getFrameLength(const C_Packet& packet);
};
static_assert(C_ProtEthernet::HEADER_SIZE == 40 && C_ProtEthernet::MAX_PAYLOAD == 1460);
