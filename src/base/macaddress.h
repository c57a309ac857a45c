#pragma once
// MAC address value: 48 bits, the first octet of the text form the most
// significant. The text form is 12 hexadecimal digits. A letter digit keeps
// the case it was written in, so an address always reads back as the text
// it came from; two spellings of one address (00a0c9.. and 00A0C9..) stay
// two values and order as their texts do, byte by byte. Addresses of one
// spelling (all made by the pool, say) order as their 48-bit numbers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
        std::uint64_t address = 0, upper = 0;
        for (int i = 0; i < TEXT_LENGTH; ++i) {
            const char c = text[std::size_t(i)];
            int v;
            if (c >= '0' && c <= '9') {
                v = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                v = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                v = c - 'A' + 10;
                upper |= std::uint64_t(1) << (TEXT_LENGTH - 1 - i);
            } else {
                return std::nullopt;
            }
            address = address << 4 | std::uint64_t(v);
        }
        MacAddress m;
        m.bits = address | upper << CASE_SHIFT;
        return m;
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
        constexpr char LOWER[] = "0123456789abcdef", UPPER[] = "0123456789ABCDEF";
        for (int i = 0; i < TEXT_LENGTH; ++i) {
            const int shift = 4 * (TEXT_LENGTH - 1 - i);
            const bool up = (bits >> (CASE_SHIFT + TEXT_LENGTH - 1 - i) & 1) != 0;
            out[i] = (up ? UPPER : LOWER)[(bits >> shift) & 0xF];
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
