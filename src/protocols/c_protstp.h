#pragma once
// Spanning-tree BPDU view (56 bytes). The same layout is the BPDU record a
// managed-switch port keeps (BpduRecord), so the field getters read either a
// packet or a record. See c_protocol.h for the length contract.
#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocols/c_protocol.h"

inline constexpr int BPDU_SIZE = 56;
inline constexpr int TCN_SIZE = 4;  // a topology change notification carries only bytes 0..3

// BPDU type and flags bytes.
inline constexpr int BPDU_TYPE_CONFIG = 0x00;
inline constexpr int BPDU_TYPE_TCN = 0x80;
inline constexpr int BPDU_FLAG_NONE = 0x00;
inline constexpr int BPDU_FLAG_TOPOLOGY_CHANGE = 0x01;
inline constexpr int BPDU_FLAG_TOPOLOGY_CHANGE_ACK = 0x80;

// Kinds of classify() and buildConfig().
// The three configuration kinds are one configuration BPDU on the wire; the
// model tells Hello from Config by a byte the wire form leaves out.
inline constexpr int BPDU_KIND_HELLO = 1;    // configuration
inline constexpr int BPDU_KIND_CONFIG = 2;   // configuration while the root's bridge listens or learns
inline constexpr int BPDU_KIND_TCN_ACK = 3;  // configuration, topology change acknowledgement
inline constexpr int BPDU_KIND_TCN = 4;      // topology change notification
// The root's restart of the election (bridges coming up, a change while it
// does not forward): handled as a TcnAck, but it answers no notification, so
// it is a configuration BPDU with the topology change flag, not the
// acknowledgement flag. classify() gives BPDU_KIND_TCN_ACK for it.
inline constexpr int BPDU_KIND_RESTART = 5;
inline constexpr int BPDU_UNKNOWN = 0xFFFFF;
static_assert(BPDU_UNKNOWN > BPDU_KIND_RESTART && BPDU_KIND_RESTART > BPDU_KIND_TCN);  // no kind is unknown

// A BPDU kept outside a packet, in the wire layout.
struct BpduRecord {
    std::array<std::uint8_t, BPDU_SIZE> bytes{};
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
};

// What the BPDU getters read: a packet with the BPDU at the front, or a record.
template <class T>
concept BpduHolder = std::same_as<T, C_Packet> || std::same_as<T, BpduRecord>;

class C_ProtStp : public C_Protocol {
public:
    struct Layout {
        static constexpr Field PROTOCOL_ID{0, 2};  // int16, always 0
        static constexpr Field VERSION{2, 1};      // always 0
        static constexpr Field TYPE{3, 1};
        static constexpr Field FLAGS{4, 1};
        static constexpr Field KIND{5, 1};           // the model's kind of a configuration BPDU, not on the wire
        static constexpr Field ROOT_PRIORITY{6, 2};  // read unsigned, see the getters
        static constexpr Field ROOT_MAC{8, MAC_FIELD_SIZE};
        static constexpr Field RESERVED_2{21, 3};
        static constexpr Field ROOT_PATH_COST{24, 4};   // int32
        static constexpr Field BRIDGE_PRIORITY{28, 2};  // read unsigned, see the getters
        static constexpr Field BRIDGE_MAC{30, MAC_FIELD_SIZE};
        static constexpr Field RESERVED_3{43, 1};
        static constexpr Field PORT_ID{44, 2};        // int16
        static constexpr Field MESSAGE_AGE{46, 2};    // int16
        static constexpr Field MAX_AGE{48, 2};        // int16
        static constexpr Field HELLO_TIME{50, 2};     // int16
        static constexpr Field FORWARD_DELAY{52, 2};  // int16
        static constexpr Field RESERVED_4{54, 2};
    };
    static_assert(Layout::RESERVED_4.end() == BPDU_SIZE);

    // Writes a whole configuration BPDU at offset 0; length becomes 56.
    // `kind` 1 to 3 and BPDU_KIND_RESTART select the kind byte and the
    // acknowledgement flag, and `topologyChange` the topology change flag
    // (always set for a restart); any other kind leaves both bytes unwritten.
    static void buildConfig(C_Packet& packet, int kind, int rootPriority, MacAddress rootMac, int rootPathCost,
                            int bridgePriority, MacAddress bridgeMac, int portId, int messageAge, int maxAge,
                            int helloTime, int forwardDelay, bool topologyChange = false);
    // Writes protocol identifier, version and type TCN (bytes 0..3); length becomes 4.
    static void buildTcn(C_Packet& packet);
    // BPDU_KIND_HELLO .. BPDU_KIND_TCN, or BPDU_UNKNOWN (a flag other than
    // the two of 802.1D, or a type other than configuration and TCN).
    static int classify(const C_Packet& packet);
    template <BpduHolder H>
    static bool hasTopologyChange(const H& b)
    {
        return (getFlags(b) & BPDU_FLAG_TOPOLOGY_CHANGE) != 0;
    }
    // Copies the 56 bytes of one BPDU to another.
    static void copyBpdu(BpduRecord& dst, const C_Packet& src);
    static void copyBpdu(BpduRecord& dst, const BpduRecord& src);
    // Path cost of a port from the speed of its link; -1 outside the bands.
    static int pathCostFromSpeed(double speed);

    template <BpduHolder H>
    static int getType(const H& b)
    {
        return unsignedField(b, Layout::TYPE);
    }
    template <BpduHolder H>
    static int getFlags(const H& b)
    {
        return unsignedField(b, Layout::FLAGS);
    }
    // Priorities read back unsigned (0..65535) so that the default 32768
    // compares equal to a bridge's own int32 priority.
    template <BpduHolder H>
    static int getRootPriority(const H& b)
    {
        return unsignedField(b, Layout::ROOT_PRIORITY);
    }
    template <BpduHolder H>
    static MacAddress getRootMac(const H& b)
    {
        return wire::loadMacAddress(b.data(), Layout::ROOT_MAC);
    }
    template <BpduHolder H>
    static int getRootPathCost(const H& b)
    {
        return i32(b, Layout::ROOT_PATH_COST);
    }
    template <BpduHolder H>
    static int getBridgePriority(const H& b)
    {
        return unsignedField(b, Layout::BRIDGE_PRIORITY);
    }
    template <BpduHolder H>
    static MacAddress getBridgeMac(const H& b)
    {
        return wire::loadMacAddress(b.data(), Layout::BRIDGE_MAC);
    }
    template <BpduHolder H>
    static int getPortId(const H& b)
    {
        return i16(b, Layout::PORT_ID);
    }
    template <BpduHolder H>
    static int getMessageAge(const H& b)
    {
        return i16(b, Layout::MESSAGE_AGE);
    }
    template <BpduHolder H>
    static int getMaxAge(const H& b)
    {
        return i16(b, Layout::MAX_AGE);
    }
    template <BpduHolder H>
    static int getHelloTime(const H& b)
    {
        return i16(b, Layout::HELLO_TIME);
    }
    template <BpduHolder H>
    static int getForwardDelay(const H& b)
    {
        return i16(b, Layout::FORWARD_DELAY);
    }

    // Field setters of a kept record (a port's initial stored BPDU).
    static void setRootPriority(BpduRecord& r, int v) { store(r, Layout::ROOT_PRIORITY, v); }
    static void setRootMac(BpduRecord& r, MacAddress mac) { wire::storeMacAddress(r.data(), Layout::ROOT_MAC, mac); }
    static void setRootPathCost(BpduRecord& r, int v) { store(r, Layout::ROOT_PATH_COST, v); }
    static void setBridgePriority(BpduRecord& r, int v) { store(r, Layout::BRIDGE_PRIORITY, v); }
    static void setBridgeMac(BpduRecord& r, MacAddress mac)
    {
        wire::storeMacAddress(r.data(), Layout::BRIDGE_MAC, mac);
    }
    static void setPortId(BpduRecord& r, int v) { store(r, Layout::PORT_ID, v); }
    static void setMessageAge(BpduRecord& r, int v) { store(r, Layout::MESSAGE_AGE, v); }

private:
    template <BpduHolder H>
    static int unsignedField(const H& b, Field f)
    {
        return static_cast<int>(wire::loadLe(b.data(), f));
    }
    template <BpduHolder H>
    static int i16(const H& b, Field f)
    {
        return static_cast<std::int16_t>(wire::loadLe(b.data(), f));
    }
    template <BpduHolder H>
    static int i32(const H& b, Field f)
    {
        return static_cast<std::int32_t>(wire::loadLe(b.data(), f));
    }
    static void store(BpduRecord& r, Field f, int v) { wire::storeLe(r.data(), f, static_cast<std::uint32_t>(v)); }
};
