/*
 * Builds a RIP message of fixed size in a packet and reads its entries back. startMessage() must
 * come first, because addEntry() finds the next free slot from the count byte. The message length
 * stays the same however many entries are filled in.
 */
#include "protocols/c_protrip.h"

#include <algorithm>
#include <cassert>

using L = C_ProtRip::Layout;

static Field entryField(int i, Field f)
{
    // Entry 2 starts at 8 + 8 * 2 = 24, so its metric is at offset 28.
    return shifted(L::ENTRIES + L::ENTRY_SIZE * i, f);
}

// The count that can be trusted: a received message may carry any byte.
static int usableCount(const C_Packet& packet)
{
    return std::min(C_ProtRip::getCount(packet), RIP_MAX_ENTRIES);
}

void C_ProtRip::startMessage(C_Packet& packet, int command)
{
    assert(packet.length() == 0 && "RIP message started in a packet that is not empty");
    std::uint8_t* h = packet.data();
    wire::storeLe(h, L::COUNT, 0);
    wire::zero(h, L::RESERVED);
    // h stays valid across this call: the first data() already gave the packet its own buffer.
    setCommand(packet, command);
    // Clears all 200 entry bytes, so unused slots go out as zero instead of stale data.
    std::memset(h + L::ENTRIES, 0, static_cast<std::size_t>(MESSAGE_SIZE - L::ENTRIES));
    (void)packet.setLength(MESSAGE_SIZE);
}

int C_ProtRip::addEntry(C_Packet& packet, const RipEntry& entry)
{
    const int count = getCount(packet);
    // Uses the raw count, so a count byte above 25 is refused too and no entry is written past the
    // message.
    if (count >= RIP_MAX_ENTRIES)
        return 1;
    std::uint8_t* h = packet.data();
    wire::storeLe(h, entryField(count, L::ENTRY_NETWORK), entry.network.toInt());
    wire::storeLe(h, entryField(count, L::ENTRY_METRIC), static_cast<std::uint32_t>(entry.metric));
    wire::storeLe(h, L::COUNT, static_cast<std::uint32_t>(count + 1));
    return 0;
}

int C_ProtRip::getEntry(const C_Packet& packet, RipEntry& entry, int i)
{
    if (i < 0 || i >= usableCount(packet))
        return 1;
    const std::uint8_t* h = packet.data();
    entry.network = IpAddress::fromInt(wire::loadLe(h, entryField(i, L::ENTRY_NETWORK)));
    entry.metric = static_cast<std::int32_t>(wire::loadLe(h, entryField(i, L::ENTRY_METRIC)));
    return 0;
}

int C_ProtRip::getCount(const C_Packet& packet)
{
    // Returns the byte as received, 0 to 255; getEntry() applies the limit of 25.
    return static_cast<int>(wire::loadLe(packet.data(), L::COUNT));
}
int C_ProtRip::getCommand(const C_Packet& packet)
{
    return static_cast<std::int32_t>(wire::loadLe(packet.data(), L::COMMAND));
}
void C_ProtRip::setCommand(C_Packet& packet, int command)
{
    wire::storeLe(packet.data(), L::COMMAND, static_cast<std::uint32_t>(command));
}
