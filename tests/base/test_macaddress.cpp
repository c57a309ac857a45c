/*
 * Checks that a MAC address carries both its 48-bit number and the letter case of the text it came
 * from. Two spellings of one address therefore have equal numbers but differ in comparison and as
 * hash set keys. Values enter through parse, which can refuse a text, through literals usable at
 * compile time, or through plain numbers, and each way is checked by reading the number and the
 * text back.
 */
#include <cstdio>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "base/macaddress.h"

namespace {

TEST(MacAddress, TextReadsBackAsWritten)
{
    struct Case {
        const char* text;
        std::uint64_t address;
    };
    // The second and third rows differ only in case: they must give the same number, yet each its
    // own text.
    const Case cases[] = {
        {"000000000000", 0},
        {"00a0c9123456", 0x00a0c9123456},
        {"00A0C9123456", 0x00a0c9123456},
        {"00a0C91234Ff", 0x00a0c91234ff},
        {"ffffffffffff", 0xffffffffffff},
        {"ABCDEF012345", 0xabcdef012345},
    };
    for (const Case& c : cases) {
        const std::optional<MacAddress> m = MacAddress::parse(c.text);
        // The assertion ends the test on a refused text, before the empty optional would be
        // dereferenced.
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->toInt(), c.address) << c.text;
        EXPECT_EQ(m->text(), c.text);
    }
}

TEST(MacAddress, OnlyTwelveHexDigitsParse)
{
    // The texts with 'g' and with a blank are twelve characters long, so the length alone cannot
    // refuse them.
    for (const char* text : {"", "00a0c912345", "00a0c91234567", "00a0c912345g", "00a0c9 12345", "00:a0:c9:12:34"})
        EXPECT_FALSE(MacAddress::parse(text)) << text;
}

// Every byte value at every position of a text: accepted exactly when it is
// a hex digit, read with its value and case (unchecked reading agrees),
// written back unchanged.
TEST(MacAddress, EveryCharacterAtEveryPosition)
{
    for (int position = 0; position < MacAddress::TEXT_LENGTH; ++position)
        for (int c = 0; c < 256; ++c) {
            // The text is rebuilt for each byte, so one replacement never carries over into the
            // next. It mixes digits with letters of both cases, so a case bit stored for the wrong
            // position shows up in text().
            std::string text = "0a1B2c3D4e5F";
            text[std::size_t(position)] = char(c);
            const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            const std::optional<MacAddress> m = MacAddress::parse(text);
            ASSERT_EQ(bool(m), digit) << position << " " << c;
            if (!m)
                continue;
            std::uint64_t expected = 0;
            // Setting bit 0x20 folds upper case to lower: 'B' becomes 'b', and 'b' - 'a' + 10 is
            // 11. Only hex digits get this far, so a character above '9' is a letter.
            for (char d : text)
                expected = expected << 4 | std::uint64_t(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            EXPECT_EQ(m->toInt(), expected) << text;
            EXPECT_EQ(m->text(), text);
            // fromDigits gives no sign of failure here, so it is tried only on texts that parse
            // has accepted.
            EXPECT_EQ(MacAddress::fromDigits(text.data()), *m) << text;
        }
}

TEST(MacAddress, NumbersWriteAsLowerCaseDigits)
{
    for (std::uint64_t v : {0x000000000000ull, 0x0123456789abull, 0xfedcba987654ull, 0xffffffffffffull,
                            0x0a0a0a0a0a0aull, 0x909090909090ull}) {
        char expected[16];
        // Twelve digits with leading zeros and the terminating null fit into the 16 bytes.
        std::snprintf(expected, sizeof expected, "%012llx", static_cast<unsigned long long>(v));
        EXPECT_EQ(MacAddress::fromInt(v).text(), expected);
    }
}

TEST(MacAddress, LiteralsAndNumbersAgree)
{
    constexpr MacAddress literal("0180c2000000");
    // These conditions are evaluated by the compiler, so a conversion that stops being constexpr
    // breaks the build.
    static_assert(literal.toInt() == 0x0180c2000000);
    static_assert(literal.octet(0) == 0x01 && literal.octet(5) == 0x00 && literal.octet(2) == 0xc2);
    static_assert(literal == MacAddress::fromInt(0x0180c2000000));
    static_assert(MacAddress::broadcast() == MacAddress("ffffffffffff"));
    // The argument is 2^48 + 1, so only the 1 is left.
    static_assert(MacAddress::fromInt(0x1000000000001).toInt() == 1);  // above 48 bits dropped
    EXPECT_EQ(MacAddress().text(), "000000000000");
}

TEST(MacAddress, GroupBitIsTheLowBitOfTheFirstOctet)
{
    struct Case {
        MacAddress mac;
        bool group;
    };
    // 0xfe has every bit but the lowest set, and the row ending in ffff shows that later octets
    // play no part.
    const Case cases[] = {
        {"ffffffffffff", true},  {"0180c2000000", true},  {"010000000000", true},
        {"000000000000", false}, {"fe0000000000", false}, {"00000000ffff", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mac.isGroup(), c.group) << c.mac.text();
}

// Spellings stay apart and order as their texts: '0'-'9' < 'A'-'F' < 'a'-'f'.
TEST(MacAddress, ComparesAsTheTexts)
{
    const char* texts[] = {"000000000000", "00000000000a", "00000000000A", "00000000000b", "00000000000B",
                           "0000000000a0", "0000000000A0", "00000000009f", "ffffffffffff", "FFFFFFFFFFFF",
                           "FfFfFfFfFfFf", "a00000000000", "A00000000000", "900000000000"};
    for (const char* a : texts)
        for (const char* b : texts) {
            const MacAddress ma = *MacAddress::parse(a), mb = *MacAddress::parse(b);
            // Only the sign of compare() is defined, so the checks below test it against zero.
            const int c = std::string_view(a).compare(b);
            EXPECT_EQ(ma == mb, c == 0) << a << " " << b;
            EXPECT_EQ(ma < mb, c < 0) << a << " " << b;
            EXPECT_EQ(ma > mb, c > 0) << a << " " << b;
        }
}

TEST(MacAddress, HashKeepsSpellingsApart)
{
    std::unordered_set<MacAddress> set;
    // Four inserts leave three entries: the last text repeats the first, while the upper-case one
    // counts as its own key.
    for (const char* text : {"00a0c9123456", "00A0C9123456", "00a0c9123457", "00a0c9123456"})
        set.insert(*MacAddress::parse(text));
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count("00a0c9123457"), 1u);
    EXPECT_EQ(set.count("00a0c9123458"), 0u);
}

}  // namespace
