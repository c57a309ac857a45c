// The ARP cache ring, its lifetimes and its timer.
#include <gtest/gtest.h>

#include "net/c_arpcache.h"
#include "support/macsupport.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Drives a C_ArpCache directly on a bench whose simulated clock, in nanoseconds, the tests move
// forward with runUntil. host and mac turn one number into an address pair, so a slot's content
// can be checked by that number: host(500) is 10.0.1.244. The tests fill the ring through add,
// update or updateOverheard, then look at the slot last written, the result of lookup, the log and
// the timer.
IpAddress host(int n)
{
    return IpAddress(10, 0, std::uint8_t(n / 256), std::uint8_t(n % 256));
}

MacAddress mac(int n)
{
    return MacAddress::fromInt(std::uint64_t(n));
}

class ArpCacheTest : public ::testing::Test {
protected:
    NetworkBench bench;
    // Has to stay below bench: the initializer takes bench.events(), and members are built in the
    // order they are declared.
    C_ArpCache cache{bench.events(), ARP_CACHE_CAPACITY};
};

TEST_F(ArpCacheTest, RingStartsAtSlotOneAndWrapsOverValidEntries)
{
    for (int n = 1; n <= 129; ++n) {
        cache.add(mac(n), host(n));
        const int expectedSlot = n % ARP_CACHE_CAPACITY;
        EXPECT_EQ(cache.getLastWritten(), expectedSlot) << n;
    }
    // With 128 slots, n = 128 lands in slot 0 and n = 129 in slot 1, over the mapping of n = 1,
    // which the lookup below no longer finds.
    EXPECT_EQ(cache.getEntries()[0].mac, mac(128));
    EXPECT_EQ(cache.getEntries()[1].mac, mac(129));
    MacAddress out;
    EXPECT_EQ(cache.lookup(out, host(1)), -1);
}

TEST_F(ArpCacheTest, BroadcastResolvesOnAnEmptyCacheAndUnknownAddressesDoNot)
{
    MacAddress out;
    EXPECT_EQ(cache.lookup(out, IpAddress(255, 255, 255, 255)), 0);
    EXPECT_EQ(out, MacAddress("ffffffffffff"));
    // A search by address alone would match a free slot here, so lookup must also tell used slots
    // from free ones.
    EXPECT_EQ(cache.lookup(out, IpAddress()), -1);  // free slots hold 0.0.0.0
    EXPECT_TRUE(cache.getTimer()->idle());
}

TEST_F(ArpCacheTest, UpdateOfAKnownMacMovesItsAddressInPlace)
{
    cache.update(mac(1), host(1));
    cache.update(mac(2), host(2));
    cache.update(mac(1), host(7));
    // Still 2, because the third update found mac(1) in slot 1 and took no new slot.
    EXPECT_EQ(cache.getLastWritten(), 2);
    EXPECT_EQ(cache.getEntries()[1].ip, host(7));
    EXPECT_EQ(bench.count(" upravena IP adresa 000000000001"), 1);
}

TEST_F(ArpCacheTest, LookupsKeepAMappingAliveAndTheTimerSleepsWhenAllExpired)
{
    cache.update(mac(1), host(1));
    cache.update(mac(2), host(2));
    MacAddress out;
    // Each lookup restarts the 20 s lifetime of mapping 1, so after the last one at 40 s it
    // expires at 60 s. Mapping 2 is never looked up and goes at 20 s.
    for (double t = 10e9; t <= 40e9; t += 10e9) {
        bench.runUntil(t);
        EXPECT_EQ(cache.lookup(out, host(1)), 0) << t;
    }
    EXPECT_EQ(bench.log().back(), "[00:00:20.000000000]  ARP zaznam s mac: [000000000002] zmazany ");
    bench.runUntil(61e9);
    EXPECT_EQ(bench.log().back(), "[00:01:00.000000000]  ARP zaznam s mac: [000000000001] zmazany ");
    EXPECT_TRUE(cache.getTimer()->idle());
    cache.update(mac(3), host(3));
    // The idle timer is armed again by the update at 61 s: 61 + 20 = 81 s.
    EXPECT_DOUBLE_EQ(cache.getTimer()->evtime(), 81e9);
}

// A request meant for another station: the mapping is learned only into a
// free slot, and a known MAC is moved in place as by update.
TEST_F(ArpCacheTest, OverheardMappingNeverEvictsAValidOne)
{
    for (int n = 1; n <= ARP_CACHE_CAPACITY; ++n)
        cache.update(mac(n), host(n));
    // 128 updates have wrapped the ring, so the next slot in turn is 1, which still holds a valid
    // mapping.
    ASSERT_EQ(cache.getLastWritten(), 0);
    cache.updateOverheard(mac(500), host(500));
    EXPECT_EQ(cache.getLastWritten(), 0);
    MacAddress out;
    EXPECT_EQ(cache.lookup(out, host(1)), 0);
    EXPECT_EQ(cache.lookup(out, host(500)), -1);

    cache.updateOverheard(mac(1), host(600));
    EXPECT_EQ(cache.getEntries()[1].ip, host(600));
    EXPECT_EQ(bench.count(" upravena IP adresa 000000000001"), 1);

    // Once the next slot has expired it takes the overheard mapping.
    bench.runUntil(ARP_ENTRY_LIFETIME + 1);
    cache.updateOverheard(mac(500), host(500));
    EXPECT_EQ(cache.getLastWritten(), 1);
    EXPECT_EQ(cache.lookup(out, host(500)), 0);
    EXPECT_EQ(out, mac(500));
}

}  // namespace
