/*
 * Checks the small text functions: cutting a line into tokens at blanks, picking one octet of an
 * address as decimal text, and putting colons between the octets of a MAC text. The token tests go
 * through a helper that keeps the running position between calls, as a caller of nextToken must.
 */
#include <vector>

#include <gtest/gtest.h>

#include "base/texthelpers.h"

namespace {

// Every token up to and including the first empty one after the end.
std::vector<std::string> tokens(std::string_view line, int count)
{
    std::vector<std::string> out;
    std::size_t position = 0;
    // An empty token does not end the loop, because two blanks in a row produce one in the middle
    // of a line.
    for (int i = 0; i < count; ++i)
        out.push_back(nextToken(line, position));
    return out;
}

using Tokens = std::vector<std::string>;

TEST(NextToken, SplitsAtSingleBlanks)
{
    const struct {
        const char* line;
        Tokens expected;
    } cases[] = {
        {"ping 1.2.3.4", {"ping", "1.2.3.4", "", ""}},
        {"ping  1.2.3.4", {"ping", "", "1.2.3.4", ""}},
        {" show", {"", "show", "", ""}},
        {"show ", {"show", "", "", ""}},
        {"", {"", "", "", ""}},
        {"a b c", {"a", "b", "c", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.line, 4), c.expected) << '"' << c.line << '"';
}

TEST(NextToken, PositionMovesPastTheBlankOrToTheEnd)
{
    std::size_t position = 0;
    EXPECT_EQ(nextToken("ip route", position), "ip");
    // The blank is at index 2, so the next token starts at 3. The last token leaves the position
    // at the length, 8.
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(nextToken("ip route", position), "route");
    EXPECT_EQ(position, 8u);
    // A position beyond the end yields an empty token and is brought back to the length.
    position = 42;
    EXPECT_EQ(nextToken("ip route", position), "");
    EXPECT_EQ(position, 8u);
}

TEST(OctetText, OctetOneIsTheLeastSignificantByte)
{
    const std::uint32_t address = 192 | 168u << 8 | 1u << 16 | 254u << 24;  // 192.168.1.254
    EXPECT_EQ(octetText(address, 1), "192");
    EXPECT_EQ(octetText(address, 2), "168");
    EXPECT_EQ(octetText(address, 3), "1");
    EXPECT_EQ(octetText(address, 4), "254");
    EXPECT_EQ(octetText(0, 2), "0");
}

TEST(MacColonText, GroupsInOrder)
{
    EXPECT_EQ(macColonText("0011223344AA"), "00:11:22:33:44:AA");
    EXPECT_EQ(macColonText("ffffffffffff"), "ff:ff:ff:ff:ff:ff");
    // A short text leaves the missing groups empty but keeps all five colons.
    EXPECT_EQ(macColonText("0011"), "00:11::::");
}

#ifndef NDEBUG
TEST(OctetTextDeathTest, OctetNumberOutsideOneToFourIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(octetText(0, 0), "octet number");
    EXPECT_DEATH(octetText(0, 5), "octet number");
}
#endif

}  // namespace
