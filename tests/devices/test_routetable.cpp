// Route insertion order and lookups.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/c_routetable.h"

namespace {

// Builds small route tables with addRoute and checks the order of the entries and what lookups and
// removals give. Each test starts from an empty table; most compare its whole content, flattened
// by text(), with one expected string, so a misplaced, missing or extra entry fails the
// comparison.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

// Entries appear in table order as network/mask and metric; the other arguments of addRoute don't
// show, so tests check those by lookups.
std::string text(const C_RouteTable& t)
{
    std::string s;
    for (const RouteEntry& e : t.getEntries()) {
        // With octets up to 255 the longest entry takes 46 bytes, terminator included.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d.%d.%d.%d/%d.%d.%d.%d m%d;", e.network.octet(0), e.network.octet(1),
                      e.network.octet(2), e.network.octet(3), e.mask.octet(0), e.mask.octet(1), e.mask.octet(2),
                      e.mask.octet(3), e.metric);
        s += buf;
    }
    return s;
}

struct Route {
    IpAddress network, mask;
    int metric;
};

TEST(RouteTableTest, SpecificRoutesComeFirstWhateverTheOrderOfAdding)
{
    std::vector<Route> routes{{ip(10, 1, 0, 0), ip(255, 255, 0, 0), 1},
                              {ip(10, 0, 0, 0), ip(255, 0, 0, 0), 1},
                              {ip(0, 0, 0, 0), ip(0, 0, 0, 0), 1}};
    auto byNetwork = [](const Route& a, const Route& b) {
        return C_RouteTable::rank(a.network) < C_RouteTable::rank(b.network);
    };
    // next_permutation stops after the last ordering, so it must start from the sorted one, under
    // the same comparator, to visit all 3! = 6.
    std::sort(routes.begin(), routes.end(), byNetwork);
    int orders = 0;
    do {
        C_RouteTable t;
        for (const Route& r : routes)
            t.addRoute(r.network, r.mask, ip(1, 1, 1, 1), 0, 1, r.metric);
        EXPECT_EQ(text(t), "10.1.0.0/255.255.0.0 m1;10.0.0.0/255.0.0.0 m1;0.0.0.0/0.0.0.0 m1;");
        // The assertion ends the test on null, before the next line dereferences the result. All
        // three routes match 10.1.2.3.
        ASSERT_NE(t.lookupRoute(ip(10, 1, 2, 3)), nullptr);
        EXPECT_EQ(t.lookupRoute(ip(10, 1, 2, 3))->mask, ip(255, 255, 0, 0));
        ++orders;
    } while (std::next_permutation(routes.begin(), routes.end(), byNetwork));
    EXPECT_EQ(orders, 6);
}

TEST(RouteTableTest, EqualNetworkAndMaskOrderByMetricThenAppend)
{
    C_RouteTable t;
    const IpAddress n = ip(10, 0, 0, 0), m = ip(255, 0, 0, 0);
    t.addRoute(n, m, n, 0, 1, 1);
    t.addRoute(n, m, n, 0, 1, 2);
    t.addRoute(ip(9, 0, 0, 0), m, n, 0, 1, 1);
    // The equal metric 2 finds no place beside its twin and lands at the end, behind 9.0.0.0.
    t.addRoute(n, m, n, 0, 1, 2);
    EXPECT_EQ(text(t), "10.0.0.0/255.0.0.0 m2;10.0.0.0/255.0.0.0 m1;9.0.0.0/255.0.0.0 m1;10.0.0.0/255.0.0.0 m2;");
}

TEST(RouteTableTest, ShorterMaskWalksPastTheNetworkGroup)
{
    C_RouteTable t;
    t.addRoute(ip(10, 0, 0, 0), ip(255, 0, 0, 0), ip(1, 1, 1, 1), 0, 1, 1);
    t.addRoute(ip(9, 0, 0, 0), ip(255, 0, 0, 0), ip(1, 1, 1, 1), 0, 1, 1);
    t.addRoute(ip(10, 0, 0, 0), ip(240, 0, 0, 0), ip(1, 1, 1, 1), 0, 1, 1);
    EXPECT_EQ(text(t), "10.0.0.0/255.0.0.0 m1;9.0.0.0/255.0.0.0 m1;10.0.0.0/240.0.0.0 m1;");
}

TEST(RouteTableTest, LookupsAndRemoval)
{
    C_RouteTable t;
    // The reference is used after another addRoute, so adding must not move existing entries.
    RouteEntry& rip = t.addRoute(ip(10, 0, 0, 0), ip(255, 0, 0, 0), ip(1, 1, 1, 1), 3, 120, 2);
    t.addRoute(ip(0, 0, 0, 0), ip(0, 0, 0, 0), ip(1, 1, 1, 2), 1, 1, 1);
    rip.valid = 0;
    EXPECT_EQ(t.lookupRoute(ip(10, 9, 9, 9)), &rip);
    // lookupRoute still returns the invalid entry, but lookupInterface passes over it (interface
    // 3) to the default route's 1.
    EXPECT_EQ(t.lookupInterface(ip(10, 9, 9, 9)), 1);
    EXPECT_EQ(rip.changed, 1);

    t.addRoute(ip(192, 168, 1, 0), ip(255, 255, 255, 0), ip(192, 168, 1, 1), 1, 0, 0);
    t.removeRoutesOfInterface(1);
    EXPECT_EQ(text(t), "10.0.0.0/255.0.0.0 m2;");
    t.removeRoute(ip(10, 0, 0, 0), ip(255, 255, 0, 0));  // no such mask
    EXPECT_EQ(t.getEntries().size(), 1u);
    t.removeRoute(ip(10, 0, 0, 0), ip(255, 0, 0, 0));
    EXPECT_TRUE(t.getEntries().empty());
    EXPECT_EQ(t.lookupInterface(ip(10, 0, 0, 1)), -1);
}

}  // namespace
