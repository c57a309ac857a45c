#pragma once
// ARP message view (40 bytes). The message is the whole packet content
// before Ethernet encapsulation with ETHERTYPE_ARP. See c_protocol.h for the
// length contract.
#include <cstdint>

#include "base/ipaddress.h"
#include "protocols/c_protocol.h"

inline constexpr int ARP_REQUEST = 1;
inline constexpr int ARP_REPLY = 2;

class C_ProtArp : public C_Protocol {
public:
    struct Layout {
        static constexpr Field OPERATION{0, 4};  // int32
        static constexpr Field SENDER_MAC{4, MAC_FIELD_SIZE};
        static constexpr Field SENDER_IP{17, 4};
        static constexpr Field TARGET_MAC{21, MAC_FIELD_SIZE};
        static constexpr Field TARGET_IP{34, 4};
        static constexpr Field RESERVED{38, 2};
    };
    static constexpr int MESSAGE_SIZE = Layout::RESERVED.end();

    // Replaces the packet's content by the message; length becomes 40.
    static void buildRequestOrReply(C_Packet& packet, MacAddress senderMac, MacAddress targetMac, IpAddress senderIp,
                                    IpAddress targetIp, int operation);

    static int getOperation(const C_Packet& packet);
    static MacAddress getSenderMac(const C_Packet& packet);
    static IpAddress getSenderIp(const C_Packet& packet);
    static MacAddress getTargetMac(const C_Packet& packet);
    static IpAddress getTargetIp(const C_Packet& packet);
};
static_assert(C_ProtArp::MESSAGE_SIZE == 40);
