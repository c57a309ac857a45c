/*
 * Exercises an address value through its integer form, comparison, masking, mask check and pool
 * increment. Each test builds its own addresses, so they share no state and need no order. The
 * table-driven tests print the four octets of the failing row, because the expectation alone would
 * not say which row it was.
 */
#include <gtest/gtest.h>

#include "base/ipaddress.h"

namespace {

TEST(IpAddress, IntegerFormHasTheFirstOctetInTheLowByte)
{
    const IpAddress a(192, 168, 1, 7);
    // From the low byte up the value reads 0xC0, 0xA8, 0x01, 0x07, which is 192, 168, 1, 7 in
    // dotted order.
    EXPECT_EQ(a.toInt(), 0x0701A8C0u);
    EXPECT_EQ(IpAddress::fromInt(0x0701A8C0u), a);
    IpAddress b;
    EXPECT_TRUE(b.isZero());
    b.set(0x0701A8C0u);
    EXPECT_EQ(b, a);
}

TEST(IpAddress, DiffersWhenAnyOctetDiffers)
{
    const IpAddress a(10, 0, 0, 1);
    EXPECT_FALSE(a.differs(IpAddress(10, 0, 0, 1).toInt()));
    EXPECT_TRUE(a.differs(IpAddress(10, 0, 0, 2).toInt()));
    EXPECT_TRUE(a.differs(IpAddress(11, 0, 0, 1).toInt()));
}

TEST(IpAddress, AndWithMaskIsOctetByOctet)
{
    const IpAddress a(192, 168, 17, 130);
    EXPECT_EQ(a & IpAddress(255, 255, 255, 0), IpAddress(192, 168, 17, 0));
    // The mask may also come as an integer. Here 17 & 240 is 16 and 130 & 128 is 128.
    EXPECT_EQ(a & IpAddress(255, 255, 240, 128).toInt(), IpAddress(192, 168, 16, 128));
}

TEST(IpAddress, OrderingComparesFromTheFirstOctet)
{
    EXPECT_TRUE(IpAddress(9, 255, 255, 255) < IpAddress(10, 0, 0, 0));
    EXPECT_FALSE(IpAddress(10, 0, 0, 0) < IpAddress(9, 255, 255, 255));
    EXPECT_TRUE(IpAddress(10, 0, 1, 0) < IpAddress(10, 0, 1, 1));
    EXPECT_FALSE(IpAddress(10, 0, 1, 1) < IpAddress(10, 0, 1, 1));
}

TEST(IpAddress, ContiguousMasksHaveNoOneBitAfterAZeroBit)
{
    // The false rows put the stray zero between octets or inside one: 253 is 11111101, and 254
    // followed by 255 has a zero at the octet border.
    const struct {
        IpAddress mask;
        bool contiguous;
    } cases[] = {
        {{0, 0, 0, 0}, true},          {{255, 255, 255, 255}, true}, {{255, 0, 0, 0}, true},
        {{255, 255, 240, 0}, true},    {{255, 255, 255, 252}, true}, {{128, 0, 0, 0}, true},
        {{255, 255, 0, 255}, false},   {{255, 0, 255, 0}, false},    {{0, 0, 0, 255}, false},
        {{255, 255, 255, 253}, false}, {{254, 255, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mask.isContiguousMask(), c.contiguous) << int(c.mask.octet(0)) << '.' << int(c.mask.octet(1)) << '.'
                                                           << int(c.mask.octet(2)) << '.' << int(c.mask.octet(3));
}

TEST(IpAddress, IncrementSkipsBroadcastNetworkAndFirstHost)
{
    const struct {
        IpAddress from, to;
    } cases[] = {
        {{192, 168, 1, 50}, {192, 168, 1, 51}}, {{192, 168, 1, 253}, {192, 168, 1, 254}},
        {{192, 168, 1, 254}, {192, 168, 2, 2}}, {{10, 0, 254, 254}, {10, 1, 2, 2}},
        {{10, 254, 254, 254}, {11, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        // increment() changes its object, so it works on a copy and the row stays intact for the
        // message.
        IpAddress a = c.from;
        EXPECT_EQ(a.increment(), c.to) << int(c.from.octet(0)) << '.' << int(c.from.octet(1)) << '.'
                                       << int(c.from.octet(2)) << '.' << int(c.from.octet(3));
    }
}

#ifndef NDEBUG
TEST(IpAddressDeathTest, IncrementPastTheLastPoolAddressIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With every octet at 254 there is none left to carry into.
    IpAddress a(254, 254, 254, 254);
    EXPECT_DEATH(a.increment(), "increment past");
}
#endif

}  // namespace
