/*
 * Checks the address helpers of CConsoleBox, parseIp, maskPrefixLength and formatIp, by running
 * literal inputs through them; they are called on the class itself, so no console is set up.
 */
#include <gtest/gtest.h>

#include "console/c_consolebox.h"

namespace {

TEST(ParseIp, AcceptsOnlyPlainDottedQuads)
{
    const struct {
        const char* word;
        bool valid;
        IpAddress address;
    } cases[] = {
        {"1.2.3.4", true, {1, 2, 3, 4}},
        {"192.168.1.2", true, {192, 168, 1, 2}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"10.0.0.0", true, {10, 0, 0, 0}},
        {"255.255.255.0", true, {255, 255, 255, 0}},
        {"01.2.3.4", false, {}},           // leading zero
        {"1.2.3.00", false, {}},           // leading zero
        {"+1.2.3.4", false, {}},           // sign
        {"1.-2.3.4", false, {}},           // sign, as long as written back
        {"-1.2.3.4", false, {}},           //
        {"0.1.2.3", false, {}},            // first octet 0
        {"0.0.0.0", false, {}},            //
        {"256.1.1.1", false, {}},          // above 255
        {"10.0.0.300", false, {}},         //
        {"99999999999.1.1.1", false, {}},  // far above
        {"1.2.3", false, {}},              // too few dots
        {"1.2.3.4.5", false, {}},          // too many dots
        {"1..2.3", false, {}},             // empty octet
        {"1.2.3.", false, {}},             //
        {"a.b.c.d", false, {}},            // letters
        {"1.2.3.4x", false, {}},           // trailing text
        {"1.2.x.4", false, {}},            //
        {"", false, {}},
    };
    for (const auto& c : cases) {
        IpAddress out(9, 9, 9, 9);
        EXPECT_EQ(CConsoleBox::parseIp(c.word, out), c.valid) << c.word;
        EXPECT_EQ(out, c.valid ? c.address : IpAddress(9, 9, 9, 9)) << c.word;
    }
}

TEST(MaskPrefixLength, ContiguousMasksUpToTheFirstZeroOctet)
{
    const struct {
        IpAddress mask;
        int length;
    } cases[] = {
        {{255, 255, 255, 0}, 24}, {{255, 0, 0, 0}, 8},        {{0, 0, 0, 0}, 0},          {{255, 64, 0, 0}, -1},
        {{255, 0, 255, 0}, 8},    {{255, 255, 255, 255}, 32}, {{255, 255, 255, 252}, 30}, {{128, 0, 0, 0}, 1},
        {{255, 128, 255, 0}, -1}, {{255, 255, 0, 1}, 16},     {{254, 255, 0, 0}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CConsoleBox::maskPrefixLength(c.mask), c.length) << CConsoleBox::formatIp(c.mask);
}

TEST(FormatIp, FirstOctetFirst)
{
    EXPECT_EQ(CConsoleBox::formatIp({192, 168, 1, 2}), "192.168.1.2");
    // fromInt takes the first octet from the lowest byte: 0x0100000A reads 0x0A, 0, 0, 1 from low
    // to high.
    EXPECT_EQ(CConsoleBox::formatIp(IpAddress::fromInt(0x0100000A)), "10.0.0.1");
}

}  // namespace
