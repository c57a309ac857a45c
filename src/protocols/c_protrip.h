#pragma once
// RIP message view: always 208 bytes, up to 25 route entries. The whole
// message is the UDP payload. See c_protocol.h for the length contract.
#include <cstdint>

#include "base/ipaddress.h"
#include "protocols/c_protocol.h"

inline constexpr int RIP_COMMAND_RESPONSE = 2;
inline constexpr int RIP_MAX_ENTRIES = 25;

// One route entry of a message: network address and metric (hop count).
struct RipEntry {
    IpAddress network;
    std::int32_t metric = 0;
    bool operator==(const RipEntry&) const = default;
};

class C_ProtRip : public C_Protocol {
public:
    struct Layout {
        static constexpr Field COUNT{0, 1};  // unsigned, 0..25
        static constexpr Field RESERVED{1, 3};
        static constexpr Field COMMAND{4, 4};  // int32
        static constexpr int ENTRIES = 8;      // entry i at ENTRIES + ENTRY_SIZE * i
        static constexpr int ENTRY_SIZE = 8;
        static constexpr Field ENTRY_NETWORK{0, 4};  // within an entry
        static constexpr Field ENTRY_METRIC{4, 4};   // int32, within an entry
    };
    static constexpr int MESSAGE_SIZE = Layout::ENTRIES + Layout::ENTRY_SIZE * RIP_MAX_ENTRIES;

    // Starts an empty message of the given command. The packet must be empty
    // (asserted; the message is started anyway). Length becomes 208.
    static void startMessage(C_Packet& packet, int command);
    // 0 when added; 1, packet unchanged, when the message is already full.
    static int addEntry(C_Packet& packet, const RipEntry& entry);
    // 0 and entry i in `entry`; 1, `entry` unchanged, when i is not below the
    // count (a count byte above 25 counts as 25).
    static int getEntry(const C_Packet& packet, RipEntry& entry, int i);

    static int getCount(const C_Packet& packet);
    static int getCommand(const C_Packet& packet);
    static void setCommand(C_Packet& packet, int command);
};
static_assert(C_ProtRip::MESSAGE_SIZE == 0xD0);
