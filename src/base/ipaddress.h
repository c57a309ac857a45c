#pragma once
// IPv4 address value: four octets in dotted order, the first octet at the
// lowest address (the byte order of the packet headers). As a 32-bit
// integer the first octet is the least significant byte.
#include <cassert>
#include <cstdint>

class IpAddress {
public:
    constexpr IpAddress() = default;
    constexpr IpAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) : octets{a, b, c, d} {}
    static constexpr IpAddress fromInt(std::uint32_t v)
    {
        return IpAddress(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
    }

    void set(std::uint32_t v) { *this = fromInt(v); }
    constexpr std::uint32_t toInt() const
    {
        return std::uint32_t(octets[0]) | std::uint32_t(octets[1]) << 8 | std::uint32_t(octets[2]) << 16 |
               std::uint32_t(octets[3]) << 24;
    }
    // Octet i of the dotted form, 0 to 3.
    constexpr std::uint8_t octet(int i) const { return octets[i]; }
    constexpr std::uint8_t& octet(int i) { return octets[i]; }

    // True when they differ in any octet.
    constexpr bool differs(std::uint32_t v) const { return toInt() != v; }
    constexpr IpAddress operator&(std::uint32_t mask) const { return fromInt(toInt() & mask); }
    constexpr IpAddress operator&(IpAddress mask) const { return fromInt(toInt() & mask.toInt()); }
    constexpr bool operator==(const IpAddress&) const = default;
    // Octet by octet from the first octet.
    constexpr bool operator<(const IpAddress& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (octets[i] != o.octets[i])
                return octets[i] < o.octets[i];
        return false;
    }
    constexpr bool isZero() const { return toInt() == 0; }
    // True for a mask whose one bits all precede its zero bits, read from
    // the first octet: 0.0.0.0 and 255.255.255.255 included.
    constexpr bool isContiguousMask() const
    {
        const std::uint32_t v =
            std::uint32_t(octets[0]) << 24 | std::uint32_t(octets[1]) << 16 | std::uint32_t(octets[2]) << 8 | octets[3];
        const std::uint32_t hostBits = ~v;
        return (hostBits & (hostBits + 1)) == 0;
    }

    // Next address of a pool: never ends in .255, .0 or .1.
    IpAddress& increment()
    {
        for (int i = 3; i >= 0; --i) {
            if (octets[i] + 1 < 255) {
                ++octets[i];
                return *this;
            }
            assert(i > 0 && "address increment past 254.254.254.254");
            octets[i] = 2;
        }
        return *this;
    }

private:
    std::uint8_t octets[4] = {0, 0, 0, 0};
};

// The limited broadcast address, and 0.0.0.0 (no address; the network and
// mask of the default route).
inline constexpr IpAddress IP_BROADCAST(255, 255, 255, 255);
inline constexpr IpAddress IP_ANY;
