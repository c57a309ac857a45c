#pragma once
// Common ground of the header views.
//
// A view is a stateless class that reads and writes one protocol header at
// the front of a C_Packet. Each view lists its layout once, as a table of
// Field constants (offset and width in bytes) at the top of the class; every
// accessor goes through that table and the helpers below. Integers are
// little-endian, signed unless noted; MAC addresses are their 12 hex digits
// and a NUL (13 bytes).
//
// Length contract, for every view:
// - Getters read the header at offset 0 without checking that the packet's
//   length covers it: the caller checks the Ethernet type, IP protocol or
//   BPDU kind first. Every field lies inside the buffer, so a short or stale
//   packet gives meaningless values, never a read outside the buffer.
// - encapsulate() refuses (returns false, packet unchanged) when header plus
//   payload would exceed the view's encapsulation area: ENCAPSULATION_AREA_SIZE
//   bytes, ICMP_ENCAPSULATION_AREA_SIZE for ICMP. Each view names the largest
//   payload it accepts as MAX_PAYLOAD.
// - decapsulate() refuses (returns false, packet unchanged) when the packet
//   holds fewer bytes than the header.
// - Reserved bytes and reserved reference words are written as zero.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/macaddress.h"
#include "protocols/c_packet.h"

// The empty base of the header views.
class C_Protocol {};

// One field of a header layout.
struct Field {
    int offset;
    int width;
    constexpr int end() const { return offset + width; }
};

// Field `f` of a header that starts `by` bytes into the packet.
constexpr Field shifted(int by, Field f)
{
    return {by + f.offset, f.width};
}

inline constexpr int ENCAPSULATION_AREA_SIZE = 1500;
inline constexpr int ICMP_ENCAPSULATION_AREA_SIZE = 100;
static_assert(ENCAPSULATION_AREA_SIZE <= PACKET_BUFFER_SIZE);

inline constexpr int MAC_TEXT_LENGTH = MacAddress::TEXT_LENGTH;
inline constexpr int MAC_FIELD_SIZE = MAC_TEXT_LENGTH + 1;
inline constexpr MacAddress MAC_ZERO{};
inline constexpr MacAddress MAC_BROADCAST = MacAddress::broadcast();
inline constexpr MacAddress MAC_STP_GROUP("0180c2000000");

namespace wire {

// Little-endian unsigned value of a 1-, 2- or 4-byte field. Callers convert
// to the field's signedness (int16 fields through std::int16_t, and so on).
inline std::uint32_t loadLe(const std::uint8_t* header, Field f)
{
    assert(f.width == 1 || f.width == 2 || f.width == 4);
    std::uint32_t v = 0;
    for (int i = f.width - 1; i >= 0; --i)
        v = v << 8 | header[f.offset + i];
    return v;
}

// Stores the low `f.width` bytes of `v`, least significant first.
inline void storeLe(std::uint8_t* header, Field f, std::uint32_t v)
{
    assert(f.width == 1 || f.width == 2 || f.width == 4);
    for (int i = 0; i < f.width; ++i) {
        header[f.offset + i] = static_cast<std::uint8_t>(v);
        v >>= 8;
    }
}

// MAC text of a 13-byte field: the characters up to the first NUL, never
// more than 12 (a field without its NUL still reads as 12 characters).
inline std::string loadMac(const std::uint8_t* header, Field f)
{
    assert(f.width == MAC_FIELD_SIZE);
    const char* text = reinterpret_cast<const char*>(header + f.offset);
    std::size_t n = 0;
    while (n < MAC_TEXT_LENGTH && text[n] != '\0')
        ++n;
    return std::string(text, n);
}

// Writes at most 12 characters of `mac` and fills the rest of the field,
// NUL included, with zero bytes.
inline void storeMac(std::uint8_t* header, Field f, std::string_view mac)
{
    assert(f.width == MAC_FIELD_SIZE);
    const std::size_t n = std::min<std::size_t>(mac.size(), MAC_TEXT_LENGTH);
    if (n > 0)
        std::memcpy(header + f.offset, mac.data(), n);
    std::memset(header + f.offset + n, 0, static_cast<std::size_t>(f.width) - n);
}

// The address in a 13-byte field written by storeMacAddress (its NUL is not
// looked at). The digits are not checked: a stale field gives a meaningless
// address, an all-zero one 000000000000.
inline MacAddress loadMacAddress(const std::uint8_t* header, Field f)
{
    assert(f.width == MAC_FIELD_SIZE);
    return MacAddress::fromDigits(reinterpret_cast<const char*>(header + f.offset));
}

// The address's 12 digits and a NUL: the bytes storeMac writes for its text.
inline void storeMacAddress(std::uint8_t* header, Field f, MacAddress mac)
{
    assert(f.width == MAC_FIELD_SIZE);
    mac.writeText(reinterpret_cast<char*>(header + f.offset));
    header[f.offset + MAC_TEXT_LENGTH] = 0;
}

inline void zero(std::uint8_t* header, Field f)
{
    std::memset(header + f.offset, 0, static_cast<std::size_t>(f.width));
}

}  // namespace wire
