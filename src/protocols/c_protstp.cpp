/*
 * Builds and classifies spanning-tree messages and derives a port's path cost from its speed.
 * buildConfig() and buildTcn() overwrite the packet from offset 0 and set its length last, so
 * whatever it held before is replaced rather than wrapped. classify() turns type, flags and kind
 * byte back into one message kind, which need not be the kind given to buildConfig(): a restart is
 * reported as a TCN acknowledgement.
 */
#include "protocols/c_protstp.h"

#include <cmath>
#include <cstring>

using L = C_ProtStp::Layout;

namespace {

// classify() rejects a configuration message that has any other flag bit set.
constexpr int FLAGS_KNOWN = BPDU_FLAG_TOPOLOGY_CHANGE | BPDU_FLAG_TOPOLOGY_CHANGE_ACK;

// Path cost bands above the logarithmic range: [lower, upper) -> K / speed.
struct CostBand {
    double lower;
    double upper;
    double k;
};
// Equals the lower end of the first band, and each band starts where the one before it ends, so no
// speed between 1 and 1e10 falls through.
constexpr double LOG_RANGE_END = 4e6;
constexpr CostBand COST_BANDS[] = {
    {4e6, 1e7, 1000000000.0},   {1e7, 16e6, 997752809.0},     {16e6, 45e6, 1077632617.0}, {45e6, 1e8, 1779417879.0},
    {1e8, 155e6, 1979353417.0}, {155e6, 622e6, 2261326912.0}, {622e6, 1e9, 3806761056.0}, {1e9, 1e10, 4158415842.0},
};
constexpr int UNIT_SPEED_COST = 1000;
constexpr double LOG_COST_SCALE = 225.0;
constexpr double LOG_COST_BASE = 250.0;

}  // namespace

void C_ProtStp::buildConfig(C_Packet& packet, int kind, int rootPriority, MacAddress rootMac, int rootPathCost,
                            int bridgePriority, MacAddress bridgeMac, int portId, int messageAge, int maxAge,
                            int helloTime, int forwardDelay, bool topologyChange)
{
    std::uint8_t* h = packet.data();
    auto put = [h](Field f, int v) { wire::storeLe(h, f, static_cast<std::uint32_t>(v)); };
    put(L::PROTOCOL_ID, 0);
    put(L::VERSION, 0);
    put(L::TYPE, BPDU_TYPE_CONFIG);
    // Deliberately untouched for a kind outside 1..3.
    if ((kind >= BPDU_KIND_HELLO && kind <= BPDU_KIND_TCN_ACK) || kind == BPDU_KIND_RESTART) {
        // The two flags are independent: an acknowledgement sent during a topology change carries
        // both, while a restart carries the change flag and is told apart by its kind byte.
        put(L::FLAGS, (kind == BPDU_KIND_TCN_ACK ? BPDU_FLAG_TOPOLOGY_CHANGE_ACK : BPDU_FLAG_NONE) |
                          (topologyChange || kind == BPDU_KIND_RESTART ? BPDU_FLAG_TOPOLOGY_CHANGE : BPDU_FLAG_NONE));
        put(L::KIND, kind);
    }
    put(L::ROOT_PRIORITY, rootPriority);
    wire::storeMacAddress(h, L::ROOT_MAC, rootMac);
    wire::zero(h, L::RESERVED_2);
    put(L::ROOT_PATH_COST, rootPathCost);
    put(L::BRIDGE_PRIORITY, bridgePriority);
    wire::storeMacAddress(h, L::BRIDGE_MAC, bridgeMac);
    wire::zero(h, L::RESERVED_3);
    put(L::PORT_ID, portId);
    put(L::MESSAGE_AGE, messageAge);
    put(L::MAX_AGE, maxAge);
    put(L::HELLO_TIME, helloTime);
    put(L::FORWARD_DELAY, forwardDelay);
    wire::zero(h, L::RESERVED_4);
    (void)packet.setLength(BPDU_SIZE);
}

void C_ProtStp::buildTcn(C_Packet& packet)
{
    std::uint8_t* h = packet.data();
    wire::storeLe(h, L::PROTOCOL_ID, 0);
    wire::storeLe(h, L::VERSION, 0);
    wire::storeLe(h, L::TYPE, BPDU_TYPE_TCN);
    // The type is the last field of this message, so the three stores above fill it completely.
    static_assert(L::TYPE.end() == TCN_SIZE);
    (void)packet.setLength(TCN_SIZE);
}

int C_ProtStp::classify(const C_Packet& packet)
{
    const int type = getType(packet);
    if (type == BPDU_TYPE_CONFIG) {
        const int flags = getFlags(packet);
        if ((flags & ~FLAGS_KNOWN) != 0)
            return BPDU_UNKNOWN;
        // Tested before the kind byte, so the acknowledgement flag wins whatever that byte says.
        // The topology change flag alone does not affect the result.
        if ((flags & BPDU_FLAG_TOPOLOGY_CHANGE_ACK) != 0)
            return BPDU_KIND_TCN_ACK;
        // Short of the kind byte, or another bridge's: a Hello.
        const int kind = packet.length() > L::KIND.offset ? int(unsignedField(packet, L::KIND)) : BPDU_KIND_HELLO;
        if (kind == BPDU_KIND_RESTART)
            return BPDU_KIND_TCN_ACK;
        return kind == BPDU_KIND_CONFIG ? BPDU_KIND_CONFIG : BPDU_KIND_HELLO;
    }
    if (type == BPDU_TYPE_TCN)
        return BPDU_KIND_TCN;
    return BPDU_UNKNOWN;
}

void C_ProtStp::copyBpdu(BpduRecord& dst, const C_Packet& src)
{
    // Copies the full BPDU_SIZE whatever the packet's length; after a shorter message such as a
    // TCN, the rest of the record has no meaning.
    std::memcpy(dst.data(), src.data(), BPDU_SIZE);
}
void C_ProtStp::copyBpdu(BpduRecord& dst, const BpduRecord& src)
{
    dst.bytes = src.bytes;
}

int C_ProtStp::pathCostFromSpeed(double speed)
{
    // log10(1) is 0, so the formula below would divide by zero here.
    if (speed == 1.0)
        return UNIT_SPEED_COST;
    // The cost falls as speed grows and is truncated: 1000 gives 225 / 3 + 250 = 325, and 1e6
    // gives 287.5, hence 287.
    if (speed > 1.0 && speed < LOG_RANGE_END)
        return static_cast<int>(LOG_COST_SCALE / std::log10(speed) + LOG_COST_BASE);
    // The lower bound is inclusive: 1e7 uses the second band and gives 99.77, cut to 99, and 1e9
    // uses the last and gives 4. Because of the truncation, a different order of operations could
    // round to the other side of a whole number and change the cost by one.
    for (const CostBand& band : COST_BANDS)
        if (speed >= band.lower && speed < band.upper)
            return static_cast<int>((1.0 / speed) * band.k);  // deliberately (1 / speed) × K
    // Reached for speeds below 1, from 1e10 up, and for NaN, which fails every comparison.
    return -1;
}
