#pragma once
// MAC address value: 48 bits, the first octet of the text form the most
// significant. The text form is 12 hexadecimal digits. A letter digit keeps
// the case it was written in, so an address always reads back as the text
// it came from; two spellings of one address (00a0c9.. and 00A0C9..) stay
// two values and order as their texts do, byte by byte. Addresses of one
// spelling (all made by the pool, say) order as their 48-bit numbers.
//
// Frames carry the text, so reading and writing it is on the path of every
// frame: at run time eight characters are converted at once, in the bytes
// of a 64-bit word.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace macdigits {

inline constexpr std::uint64_t ONES = 0x0101010101010101ull;
inline constexpr std::uint64_t HIGH = ONES * 0x80;

// 0x80 in each byte of x (every byte below 0x80) that lies in lo..hi, else 0.
constexpr std::uint64_t within(std::uint64_t x, unsigned lo, unsigned hi)
{
    return (x + ONES * (0x80 - lo)) & ~(x + ONES * (0x7F - hi)) & HIGH;
}

// Eight characters, the first in the low byte: false unless all are hex
// digits; else their value (the first character the top nibble) and the
// upper-case letters (the first character bit 7).
inline bool decode8(std::uint64_t x, std::uint32_t& value, unsigned& upper)
{
    const std::uint64_t up = within(x, 'A', 'F');
    if ((x & HIGH) != 0 || (within(x, '0', '9') | up | within(x, 'a', 'f')) != HIGH)
        return false;
    // Letters have bit 6 set: their low nibble plus 9 is their value.
    std::uint64_t n = __builtin_bswap64((x & ONES * 0x0F) + ((x >> 6) & ONES) * 9);
    n = (n | n >> 4) & 0x00FF00FF00FF00FFull;
    n = (n | n >> 8) & 0x0000FFFF0000FFFFull;
    value = std::uint32_t(n | n >> 16);
    upper = 0;
    for (int i = 0; up != 0 && i < 8; ++i)
        if (up >> (8 * i + 7) & 1)
            upper |= 0x80u >> i;
    return true;
}

// Eight characters known to be hex digits, the first in the low byte: their
// value as decode8 gives it (other characters give some value).
inline std::uint32_t digits8(std::uint64_t x, unsigned& upper)
{
    const std::uint64_t letters = (x >> 6) & ONES;
    std::uint64_t n = __builtin_bswap64((x & ONES * 0x0F) + letters * 9);
    n = (n | n >> 4) & 0x00FF00FF00FF00FFull;
    n = (n | n >> 8) & 0x0000FFFF0000FFFFull;
    // Upper-case letters have bit 5 clear.
    const std::uint64_t up = letters & ~(x >> 5);
    upper = 0;
    for (int i = 0; up != 0 && i < 8; ++i)
        if (up >> (8 * i) & 1)
            upper |= 0x80u >> i;
    return std::uint32_t(n | n >> 16);
}

// The eight digits of v (its top nibble first, in the low byte); the
// letters among them whose bit (7 for the first) is set in `upper` in
// upper case.
inline std::uint64_t encode8(std::uint32_t v, unsigned upper)
{
    std::uint64_t n = v;
    n = (n | n << 16) & 0x0000FFFF0000FFFFull;
    n = (n | n << 8) & 0x00FF00FF00FF00FFull;
    n = __builtin_bswap64((n | n << 4) & ONES * 0x0F);
    const std::uint64_t letters = ((n + ONES * 6) >> 4) & ONES;  // 1 where the nibble is 10..15
    std::uint64_t text = n + ONES * '0' + letters * ('a' - '0' - 10);
    for (int i = 0; upper != 0 && i < 8; ++i)
        if (upper & (0x80u >> i))
            text -= (letters & (std::uint64_t(0xFF) << (8 * i))) * ('a' - 'A');
    return text;
}

}  // namespace macdigits

class MacAddress {
public:
    static constexpr int TEXT_LENGTH = 12;

    // 000000000000.
    constexpr MacAddress() = default;
    // A literal of 12 hexadecimal digits, checked when compiled.
    consteval MacAddress(const char (&text)[TEXT_LENGTH + 1])  // NOLINT(google-explicit-constructor)
    {
        const std::optional<MacAddress> m = parse(std::string_view(text, TEXT_LENGTH));
        if (!m || text[TEXT_LENGTH] != '\0')
            throw "a MAC literal is 12 hexadecimal digits";
        bits = m->bits;
    }
    // The address of the low 48 bits, spelt in lower case.
    static constexpr MacAddress fromInt(std::uint64_t address)
    {
        MacAddress m;
        m.bits = address & ADDRESS_BITS;
        return m;
    }
    // Exactly 12 hexadecimal digits, in either case; nullopt for any other text.
    static constexpr std::optional<MacAddress> parse(std::string_view text)
    {
        if (text.size() != std::size_t(TEXT_LENGTH))
            return std::nullopt;
        if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
            std::uint64_t head = 0, tail = 0x3030303030303030ull;  // tail: four digits and "0000"
            std::memcpy(&head, text.data(), 8);
            std::memcpy(&tail, text.data() + 8, 4);
            std::uint32_t high = 0, low = 0;
            unsigned upHigh = 0, upLow = 0;
            if (!macdigits::decode8(head, high, upHigh) || !macdigits::decode8(tail, low, upLow))
                return std::nullopt;
            MacAddress m;
            m.bits = std::uint64_t(high) << 16 | low >> 16 | std::uint64_t(upHigh << 4 | upLow >> 4) << CASE_SHIFT;
            return m;
        }
        std::uint64_t address = 0, upper = 0;
        for (int i = 0; i < TEXT_LENGTH; ++i) {
            const char c = text[std::size_t(i)];
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                return std::nullopt;
            address = address << 4 | std::uint64_t(v);
            upper = upper << 1 | (c >= 'A' && c <= 'F');
        }
        MacAddress m;
        m.bits = address | upper << CASE_SHIFT;
        return m;
    }

    // The 12 characters at `text`, hex digits in either case, as parse reads
    // them but without checking them: for texts the model wrote itself (a
    // frame's fields), where any other characters give a meaningless address.
    static MacAddress fromDigits(const char* text)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t head = 0, tail = 0;
            std::memcpy(&head, text, 8);
            std::memcpy(&tail, text + 8, 4);
            unsigned upHigh = 0, upLow = 0;
            const std::uint32_t high = macdigits::digits8(head, upHigh), low = macdigits::digits8(tail, upLow);
            MacAddress m;
            m.bits = std::uint64_t(high) << 16 | low >> 16 | std::uint64_t(upHigh << 4 | upLow >> 4) << CASE_SHIFT;
            return m;
        }
        return parse(std::string_view(text, TEXT_LENGTH)).value_or(MacAddress());
    }

    static constexpr MacAddress broadcast() { return fromInt(ADDRESS_BITS); }

    // The 48-bit number.
    constexpr std::uint64_t toInt() const { return bits & ADDRESS_BITS; }
    // Octet i of the text form, 0 to 5.
    constexpr std::uint8_t octet(int i) const { return std::uint8_t(bits >> (8 * (5 - i))); }
    // Group (multicast or broadcast) addresses have the low bit of the first octet set.
    constexpr bool isGroup() const { return (octet(0) & 1) != 0; }

    // The 12 digits at `out`, no NUL.
    constexpr void writeText(char* out) const
    {
        const unsigned upper = unsigned(bits >> CASE_SHIFT);
        if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
            const std::uint64_t head = macdigits::encode8(std::uint32_t(bits >> 16), upper >> 4 & 0xFF);
            const std::uint64_t tail = macdigits::encode8(std::uint32_t(bits << 16), upper << 4 & 0xF0);
            std::memcpy(out, &head, 8);
            std::memcpy(out + 8, &tail, 4);
            return;
        }
        constexpr char LOWER[] = "0123456789abcdef", UPPER[] = "0123456789ABCDEF";
        for (int i = 0; i < TEXT_LENGTH; ++i) {
            const int shift = TEXT_LENGTH - 1 - i;
            out[i] = ((upper >> shift & 1) ? UPPER : LOWER)[(bits >> (4 * shift)) & 0xF];
        }
    }
    std::string text() const
    {
        std::string s(std::size_t(TEXT_LENGTH), '0');
        writeText(s.data());
        return s;
    }

    // Same address in the same spelling.
    constexpr bool operator==(const MacAddress&) const = default;
    // The order of the texts.
    constexpr bool operator<(const MacAddress& o) const
    {
        if ((bits >> CASE_SHIFT) == (o.bits >> CASE_SHIFT))
            return bits < o.bits;  // digit by digit, each pair in one case or a decimal digit
        return textRank() < o.textRank();
    }
    constexpr bool operator>(const MacAddress& o) const { return o < *this; }

    // The 60 bits that make the value (address and the case of its letters).
    constexpr std::uint64_t key() const { return bits; }

private:
    static constexpr std::uint64_t ADDRESS_BITS = (std::uint64_t(1) << 48) - 1;
    static constexpr int CASE_SHIFT = 48;

    // Five bits a digit in text order: '0'..'9' 0..9, 'A'..'F' 10..15, 'a'..'f' 16..21.
    constexpr std::uint64_t textRank() const
    {
        std::uint64_t rank = 0;
        for (int i = 0; i < TEXT_LENGTH; ++i) {
            const int shift = TEXT_LENGTH - 1 - i;
            const unsigned v = unsigned(bits >> (4 * shift)) & 0xF;
            const bool up = (bits >> (CASE_SHIFT + shift) & 1) != 0;
            rank = rank << 5 | (v < 10 || up ? v : v + 6);
        }
        return rank;
    }

    // Bits 0..47 the address; bit 48 + k set when digit 11 - k is an upper-case letter.
    std::uint64_t bits = 0;
};

template <>
struct std::hash<MacAddress> {
    std::size_t operator()(const MacAddress& m) const noexcept
    {
        std::uint64_t h = m.key() * 0x9E3779B97F4A7C15ull;
        return std::size_t(h ^ (h >> 29));
    }
};
