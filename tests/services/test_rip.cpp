// RIP between routers: updates, learning rules, ageing out.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "devices/c_switch.h"
#include "kernel/receive.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "protocols/c_protrip.h"
#include "protocols/c_protudp.h"
#include "services/c_ping.h"
#include "services/c_service.h"
#include "support/captureconsole.h"
#include "support/macsupport.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Takes plain ints so that loop counters can be passed, as in ip(200, 0, k, 0). Only the low eight
// bits are kept, so each part must be 0 to 255.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);

// As the loader configures a saved router interface.
void addPort(C_Router& r, const std::string& mac, IpAddress address, IpAddress mask = MASK_24)
{
    // The new interface is picked up at the last index, so the order of addPort calls on a router
    // decides its port numbers.
    r.addInterface(macOf(mac));
    C_InterfaceRouter& i = *r.getRouterInterface(r.getInterfaceCount() - 1);
    i.setIpMask(address, mask);
    i.setAdminShutdown(0);
    r.getRipService()->addNetwork(address & mask);
}

std::string ripRoutes(const C_RouteTable& t)
{
    std::string s;
    for (const RouteEntry& e : t.getEntries()) {
        if (e.distance != RIP_DISTANCE)
            continue;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d.%d.%d.%d/%d via %d.%d.%d.%d if%d m%d%s;", e.network.octet(0),
                      e.network.octet(1), e.network.octet(2), e.network.octet(3), e.mask.octet(2), e.nextHop.octet(0),
                      e.nextHop.octet(1), e.nextHop.octet(2), e.nextHop.octet(3), e.interfaceIndex, e.metric,
                      e.valid ? "" : " invalid");
        s += buf;
    }
    return s;
}

// R1 (LAN 192.168.1.0) - switch - R2 - R3 (LAN 192.168.4.0), networks
// 192.168.1.0 to 192.168.4.0; the switch lets R2 leave without R1's link
// going down.
struct Line {
    // Must stay the first member: members are initialised in declaration order, and the devices
    // below are created through it.
    NetworkBench bench;
    C_Router& r1 = bench.add<C_Router>("R1");
    C_Router& r2 = bench.add<C_Router>("R2");
    C_Router& r3 = bench.add<C_Router>("R3");
    C_Switch& sw = bench.add<C_Switch>("S");
    C_Host& h1 = bench.add<C_Host>("H1", MacAddress("00000000000a"));
    C_Host& h4 = bench.add<C_Host>("H4", MacAddress("00000000000b"));
    // Kept so that a test can pull exactly this cable.
    C_Connection* r2ToSwitch = nullptr;

    Line()
    {
        sw.addInterfaces("0000000000ff", 2);
        // On each router the first call makes port 0 and the second port 1; the connections below
        // rely on this.
        addPort(r1, "000000000110", ip(192, 168, 1, 1));
        addPort(r1, "000000000111", ip(192, 168, 2, 1));
        addPort(r2, "000000000120", ip(192, 168, 2, 2));
        addPort(r2, "000000000121", ip(192, 168, 3, 1));
        addPort(r3, "000000000130", ip(192, 168, 3, 2));
        addPort(r3, "000000000131", ip(192, 168, 4, 1));
        bench.connect(r1.getInterface(1), sw.getInterface(0));
        r2ToSwitch = &bench.connect(r2.getInterface(0), sw.getInterface(1));
        bench.connect(r2.getInterface(1), r3.getInterface(0));
        // The hosts are given no addresses here; they are just the far ends of the two LAN cables.
        bench.connect(h1.getInterface(0), r1.getInterface(0));
        bench.connect(h4.getInterface(0), r3.getInterface(1));
    }
};

TEST(RipLine, RoutersLearnEachOthersNetworksThenAgeOutBehindALostNeighbour)
{
    Line n;
    // Simulated time is in nanoseconds. Updates leave at about 0, 30 and 60 s, which gives the
    // three per port counted below.
    n.bench.runUntil(65e9);
    EXPECT_EQ(ripRoutes(n.r1.getRouteTable()),
              "192.168.4.0/255 via 192.168.2.2 if1 m2;192.168.3.0/255 via 192.168.2.2 if1 m1;");
    EXPECT_EQ(ripRoutes(n.r2.getRouteTable()),
              "192.168.4.0/255 via 192.168.3.2 if1 m1;192.168.1.0/255 via 192.168.2.1 if0 m1;");
    EXPECT_EQ(ripRoutes(n.r3.getRouteTable()),
              "192.168.2.0/255 via 192.168.3.1 if0 m1;192.168.1.0/255 via 192.168.3.1 if0 m2;");
    // Every usable interface sends, the first update at once.
    EXPECT_EQ(n.bench.count("R1 RIP update poslany na port 0"), 3);
    EXPECT_EQ(n.bench.count("R1 RIP update poslany na port 1"), 3);

    // R2 leaves the switch: R1 hears nothing more, its link stays up.
    const RouteEntry* to4 = n.r1.getRouteTable().lookupRoute(ip(192, 168, 4, 0));
    ASSERT_NE(to4, nullptr);
    // Both deadlines below count from the last update that was heard, not from the moment the
    // cable is pulled, so the time is noted while the route is still fresh.
    const double last = to4->lastUpdate;
    n.bench.disconnect(*n.r2ToSwitch);
    // R2 drops the routes through its lost link at once.
    n.bench.runUntil(n.bench.now() + 1e3);
    // Looks at the whole table, not just the RIP routes, so the connected network of the lost port
    // must be gone too.
    for (const RouteEntry& e : n.r2.getRouteTable().getEntries())
        EXPECT_NE(e.interfaceIndex, 0);
    const double invalidAt = last + RIP_ROUTE_TIMEOUT;
    // Stopping 1 ns before and 1 ns after the deadline pins the time-out to its exact moment.
    n.bench.runUntil(invalidAt - 1);
    EXPECT_FALSE(n.bench.logged("R1 Cesta oznacena ako neplatna: do  192.168.4.0"));
    n.bench.runUntil(invalidAt + 1);
    EXPECT_EQ(n.bench.count("R1 Cesta oznacena ako neplatna: do  192.168.4.0"), 1);
    EXPECT_EQ(n.bench.count("R1 Cesta oznacena ako neplatna: do  192.168.3.0"), 1);
    // An invalid route stays listed with metric 16 until its second timer runs out.
    EXPECT_EQ(ripRoutes(n.r1.getRouteTable()),
              "192.168.4.0/255 via 192.168.2.2 if1 m16 invalid;192.168.3.0/255 via 192.168.2.2 if1 m16 invalid;");
    // Although it is still listed, an invalid route no longer forwards anything.
    EXPECT_EQ(n.r1.getRouteTable().lookupInterface(ip(192, 168, 4, 7)), -1);
    // The delete time-out starts when the route turns invalid, so removal comes 180 + 120 = 300 s
    // after the last update.
    n.bench.runUntil(invalidAt + RIP_DELETE_TIMEOUT - 1);
    EXPECT_FALSE(n.bench.logged("R1 Cesta zrusena!: do  192.168.4.0"));
    n.bench.runUntil(invalidAt + RIP_DELETE_TIMEOUT + 1);
    EXPECT_EQ(n.bench.count("R1 Cesta zrusena!: do  192.168.4.0"), 1);
    EXPECT_EQ(n.bench.count("R1 Cesta zrusena!: do  192.168.3.0"), 1);
    EXPECT_EQ(ripRoutes(n.r1.getRouteTable()), "");
}

// One router with interface 0 at 10.0.0.1/8, RIP on; messages are handed to
// its RIP service as if from `source`.
struct Receiver : ::testing::Test {
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    C_Host& h = bench.add<C_Host>("H", MacAddress("00000000000a"));
    C_ServiceRip& rip = *r.getRipService();

    Receiver()
    {
        addPort(r, "0000000000f0", ip(10, 0, 0, 1), ip(255, 0, 0, 0));
        bench.connect(h.getInterface(0), r.getInterface(0));
        bench.runUntil(1e3);
    }
    void receive(const std::vector<RipEntry>& entries, IpAddress source = ip(10, 0, 0, 2))
    {
        auto p = std::make_unique<C_Packet>();
        C_ProtRip::startMessage(*p, RIP_COMMAND_RESPONSE);
        for (const RipEntry& e : entries)
            (void)C_ProtRip::addEntry(*p, e);
        ASSERT_TRUE(C_ProtUdp::encapsulate(*p, RIP_PORT, RIP_PORT));
        ASSERT_TRUE(C_ProtIp::encapsulate(*p, source, ip(255, 255, 255, 255), IP_PROTOCOL_UDP, 127));
        putAndWake(rip.getIncomingQueue(), std::move(p));
        bench.runUntil(bench.now() + 1e3);
    }
    const RouteEntry* route(IpAddress n) { return r.getRouteTable().lookupRoute(n); }
};

// One announced entry and what must come of it. The mask is compared only when the entry is to be
// added, so refused rows leave it empty.
struct EntryCase {
    const char* name;
    RipEntry entry;
    std::string logged;  // "" when nothing but " prijal update"
    bool added;
    IpAddress mask;
};
// GoogleTest finds this by argument type and prints the row's name on failure instead of its raw
// bytes.
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class RipEntryRule : public Receiver, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(RipEntryRule, IsLoggedAndLearnedOrRefused)
{
    const EntryCase& c = GetParam();
    receive({c.entry});
    EXPECT_EQ(bench.count("R prijal update"), 1);
    if (!c.logged.empty()) {
        EXPECT_EQ(bench.count(c.logged), 1) << c.logged;
    }
    const RouteEntry* e = route(c.entry.network);
    if (!c.added) {
        EXPECT_TRUE(e == nullptr || e->distance != RIP_DISTANCE);
        return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->distance, RIP_DISTANCE);
    EXPECT_EQ(e->mask, c.mask);
    // One hop is added for the way to the neighbour, so an announced 0 is stored as 1 and an
    // announced 15 as 16.
    EXPECT_EQ(e->metric, c.entry.metric + 1);
    EXPECT_EQ(e->nextHop, ip(10, 0, 0, 2));
    EXPECT_EQ(e->valid, 1);
}

const std::string ADDED = "R pridana nova cesta";
const std::string REFUSED_ADDRESS = "R prijal IP typu D, E, broadcast alebo 0.0.0.0";

INSTANTIATE_TEST_SUITE_P(
    Rip, RipEntryRule,
    ::testing::Values(
        EntryCase{"ClassA", {ip(20, 0, 0, 0), 1}, ADDED, true, ip(255, 0, 0, 0)},
        EntryCase{"ClassB", {ip(172, 16, 0, 0), 3}, ADDED, true, ip(255, 255, 0, 0)},
        EntryCase{"ClassC", {ip(223, 1, 1, 0), 0}, ADDED, true, MASK_24},
        EntryCase{"Metric15IsStoredAs16AndValid", {ip(200, 1, 1, 0), 15}, ADDED, true, MASK_24},
        EntryCase{"Metric16IsIgnored", {ip(200, 1, 1, 0), 16}, "R hop count = 16, ignorujem", false, {}},
        EntryCase{"Metric17IsRefused", {ip(200, 1, 1, 0), 17}, "R prijal paket s hopCount > 16", false, {}},
        EntryCase{"ClassD", {ip(224, 0, 0, 0), 1}, REFUSED_ADDRESS, false, {}},
        EntryCase{"Zero", {ip(0, 0, 0, 0), 1}, REFUSED_ADDRESS, false, {}},
        EntryCase{"Broadcast", {ip(255, 255, 255, 255), 1}, REFUSED_ADDRESS, false, {}},
        EntryCase{"OwnConnectedNetworkIsKept", {ip(10, 0, 0, 0), 0}, "", false, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Receiver, SubnetAddressIsLearnedUnderItsClassfulNetworkOnce)
{
    receive({{ip(20, 1, 2, 0), 1}});
    receive({{ip(20, 1, 2, 0), 1}});
    const RouteEntry* e = route(ip(20, 1, 2, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->network, ip(20, 0, 0, 0));
    EXPECT_EQ(e->mask, ip(255, 0, 0, 0));
    EXPECT_EQ(bench.count(ADDED), 1);
    EXPECT_EQ(bench.count("R ROUTE casovac reinicializovany"), 1);
}

TEST_F(Receiver, ConnectedNetworksWinOverRipRoutes)
{
    // A network the router is attached to, a subnet of it, or the major
    // network of one of its subnets is never learned.
    addPort(r, "0000000000f1", ip(172, 16, 5, 1));
    C_Host& h2 = bench.add<C_Host>("H2", MacAddress("00000000000b"));
    bench.connect(h2.getInterface(0), r.getInterface(1));
    // The link must be up before the message arrives, since it is the connected networks that keep
    // the RIP entries out.
    bench.runUntil(bench.now() + 1e3);
    receive({{ip(172, 16, 0, 0), 1}, {ip(172, 16, 5, 0), 1}, {ip(10, 3, 0, 0), 1}, {ip(192, 168, 9, 0), 2}});
    EXPECT_EQ(ripRoutes(r.getRouteTable()), "192.168.9.0/255 via 10.0.0.2 if0 m3;");
    EXPECT_EQ(bench.count("R pridana nova cesta"), 1);

    // An interface that comes up on a learned network takes it over.
    addPort(r, "0000000000f2", ip(192, 168, 9, 1));
    C_Host& h3 = bench.add<C_Host>("H3", MacAddress("00000000000c"));
    bench.connect(h3.getInterface(0), r.getInterface(2));
    bench.runUntil(bench.now() + 1e3);
    EXPECT_EQ(ripRoutes(r.getRouteTable()), "");
    EXPECT_EQ(r.getRouteTable().lookupInterface(ip(192, 168, 9, 7)), 2);
    // Offered again with a better metric than before, the network still stays out, because it is
    // now connected.
    receive({{ip(192, 168, 9, 0), 1}});
    EXPECT_EQ(ripRoutes(r.getRouteTable()), "");
}

TEST_F(Receiver, NonNeighboursAreIgnored)
{
    receive({{ip(20, 0, 0, 0), 1}}, ip(11, 0, 0, 2));
    EXPECT_EQ(route(ip(20, 0, 0, 0)), nullptr);
    EXPECT_FALSE(bench.logged(ADDED));
}

// Each message builds on the state left by the one before, so the steps cannot be reordered. The
// stored metric goes 3, 6, 2, 16, 4.
TEST_F(Receiver, RefreshBetterPathAndInvalidation)
{
    receive({{ip(20, 0, 0, 0), 2}});
    // The same next hop with a worse metric: the worse metric is taken.
    receive({{ip(20, 0, 0, 0), 5}});
    EXPECT_EQ(route(ip(20, 0, 0, 0))->metric, 6);
    EXPECT_EQ(bench.count("R ROUTE casovac reinicializovany"), 1);
    // Another next hop: only a better metric moves the route, silently.
    receive({{ip(20, 0, 0, 0), 6}}, ip(10, 0, 0, 3));
    // From the other router the route would cost 6 + 1 = 7, worse than the present 6, so the next
    // hop stays.
    EXPECT_EQ(route(ip(20, 0, 0, 0))->nextHop, ip(10, 0, 0, 2));
    // Now the offer is 1 + 1 = 2, which beats 6, and the route moves to the new next hop.
    receive({{ip(20, 0, 0, 0), 1}}, ip(10, 0, 0, 3));
    EXPECT_EQ(route(ip(20, 0, 0, 0))->nextHop, ip(10, 0, 0, 3));
    EXPECT_EQ(route(ip(20, 0, 0, 0))->metric, 2);
    EXPECT_EQ(bench.count("R ROUTE casovac reinicializovany"), 1);
    // Reaching 16 from the next hop invalidates the route without a line.
    receive({{ip(20, 0, 0, 0), 15}}, ip(10, 0, 0, 3));
    // A route already held turns invalid at 15 + 1 = 16, whereas a new route announced with 15 is
    // stored as valid (see Metric15IsStoredAs16AndValid).
    EXPECT_EQ(route(ip(20, 0, 0, 0))->valid, 0);
    EXPECT_EQ(route(ip(20, 0, 0, 0))->metric, 16);
    EXPECT_FALSE(bench.logged("R Cesta oznacena ako neplatna: do  20.0.0.0"));
    // A usable metric from the next hop revives it.
    receive({{ip(20, 0, 0, 0), 3}}, ip(10, 0, 0, 3));
    EXPECT_EQ(route(ip(20, 0, 0, 0))->valid, 1);
    // Reviving the route also restarts the timer that would have deleted it, and that writes its
    // own line.
    EXPECT_EQ(bench.count("R GARBAGE casovac reinicializovany"), 1);
    // Left alone: invalid after 180 s, gone 120 s later.
    const double t = route(ip(20, 0, 0, 0))->lastUpdate;
    // The 180 s count from the reviving message, which was the last to set lastUpdate.
    bench.runUntil(t + RIP_ROUTE_TIMEOUT + 1);
    EXPECT_EQ(bench.count("R Cesta oznacena ako neplatna: do  20.0.0.0"), 1);
    bench.runUntil(t + RIP_ROUTE_TIMEOUT + RIP_DELETE_TIMEOUT + 1);
    EXPECT_EQ(bench.count("R Cesta zrusena!: do  20.0.0.0"), 1);
    EXPECT_EQ(route(ip(20, 0, 0, 0)), nullptr);
}

// Unreachable (16) from the present next hop poisons the route at once; from
// another neighbour it says nothing. Before, every 16 was ignored and the
// route waited for its own time-out, so a withdrawal took 180 s per hop.
TEST_F(Receiver, UnreachableFromTheNextHopInvalidatesAtOnce)
{
    receive({{ip(20, 0, 0, 0), 2}});
    receive({{ip(20, 0, 0, 0), RIP_INFINITY}}, ip(10, 0, 0, 3));
    EXPECT_EQ(bench.count("R hop count = 16, ignorujem"), 1);
    EXPECT_EQ(route(ip(20, 0, 0, 0))->valid, 1);
    const double t = bench.now();
    receive({{ip(20, 0, 0, 0), RIP_INFINITY}});
    EXPECT_EQ(bench.count("R cesta zneplatnena, hop count = 16"), 1);
    EXPECT_EQ(route(ip(20, 0, 0, 0))->valid, 0);
    EXPECT_EQ(route(ip(20, 0, 0, 0))->metric, RIP_INFINITY);
    // Another 16 of an invalid route says nothing new.
    receive({{ip(20, 0, 0, 0), RIP_INFINITY}});
    EXPECT_EQ(bench.count("R hop count = 16, ignorujem"), 2);
    bench.runUntil(t + RIP_DELETE_TIMEOUT + 1);
    EXPECT_EQ(route(ip(20, 0, 0, 0)), nullptr);
}

TEST_F(Receiver, DisabledRipDropsWhatArrives)
{
    rip.disable();
    // Disabling also stops the periodic updates, not only the handling of incoming ones.
    EXPECT_TRUE(rip.getUpdateTimer()->idle());
    receive({{ip(20, 0, 0, 0), 1}});
    EXPECT_FALSE(bench.logged("R prijal update"));
    // The message must be taken out and thrown away; left in the queue, it could be learned once
    // RIP is enabled again.
    EXPECT_TRUE(rip.getIncomingQueue().empty());
}

TEST(RipUpdate, OnlyTheFirst25EntriesAreCarried)
{
    NetworkBench bench;
    C_Router& x = bench.add<C_Router>("X");
    C_Router& y = bench.add<C_Router>("Y");
    addPort(x, "0000000000f0", ip(10, 0, 0, 1), ip(255, 0, 0, 0));
    addPort(y, "0000000000f1", ip(10, 0, 0, 2), ip(255, 0, 0, 0));
    // The routes are put straight into the table, five more than the message can hold together
    // with the network statement. They lead out of interface 0, the same port the update leaves
    // by, and are announced there all the same.
    for (int k = 0; k < 30; ++k)
        x.getRouteTable().addRoute(ip(200, 0, k, 0), MASK_24, ip(10, 0, 0, 9), 0, RIP_DISTANCE, 1);
    bench.connect(x.getInterface(0), y.getInterface(0));
    // 1 ms is far less than the 30 s period, so only the first update counts; a second one could
    // not make up for entries left out of it.
    bench.runUntil(1e6);
    // The network statement takes the first entry, 24 routes follow.
    EXPECT_EQ(bench.count("Y pridana nova cesta"), 24);
}

TEST(RipUpdate, NothingGoesOutOnPassiveOrUnusableInterfacesOrWithNothingToSay)
{
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    C_Host& h = bench.add<C_Host>("H", MacAddress("00000000000a"));
    r.addInterface("0000000000f0");
    r.getRouterInterface(0)->setIpMask(ip(10, 0, 0, 1), ip(255, 0, 0, 0));
    r.getRouterInterface(0)->setAdminShutdown(0);
    bench.connect(h.getInterface(0), r.getInterface(0));
    bench.runUntil(1e3);
    r.getRouteTable().getEntries().clear();
    C_ServiceRip& rip = *r.getRipService();
    rip.enable();  // empty table, no networks
    bench.runUntil(1e9);
    EXPECT_FALSE(rip.getUpdateTimer()->idle());
    EXPECT_FALSE(bench.logged("R RIP update poslany na port 0"));
    // A network on no interface is kept and sends nothing.
    rip.addNetwork(ip(11, 0, 0, 0));
    EXPECT_EQ(rip.getNetworks().size(), 1u);
    EXPECT_EQ(r.getRouterInterface(0)->getRipPassive(), 1);
    EXPECT_TRUE(rip.removeNetwork(ip(11, 0, 0, 0)));
    rip.addNetwork(ip(10, 0, 0, 0));
    EXPECT_EQ(r.getRouterInterface(0)->getRipPassive(), 0);
    // The timer already runs: the network goes out with the next update.
    bench.runUntil(29e9);
    EXPECT_FALSE(bench.logged("R RIP update poslany na port 0"));
    bench.runUntil(31e9);
    EXPECT_EQ(bench.count("R RIP update poslany na port 0"), 1);
    EXPECT_TRUE(bench.logged("H prisiel UDP paket na port: '520', pre ktory nie je registrovana aplikacna sluzba! "));
    // Passive again: nothing more.
    EXPECT_TRUE(rip.removeNetwork(ip(10, 0, 0, 0)));
    EXPECT_FALSE(rip.removeNetwork(ip(10, 0, 0, 0)));
    EXPECT_EQ(r.getRouterInterface(0)->getRipPassive(), 1);
    bench.runUntil(100e9);
    EXPECT_EQ(bench.count("R RIP update poslany na port 0"), 1);
    // Shut down but not passive: nothing either.
    r.getRouterInterface(0)->setRipPassive(0);
    r.getRouterInterface(0)->setAdminShutdown(1);
    rip.addNetwork(ip(10, 0, 0, 0));
    bench.runUntil(200e9);
    EXPECT_EQ(bench.count("R RIP update poslany na port 0"), 1);
    EXPECT_DOUBLE_EQ(rip.getUpdatePeriod(), 3e10);
    EXPECT_DOUBLE_EQ(rip.getRouteTimeout(), 1.8e11);
    EXPECT_DOUBLE_EQ(rip.getDeleteTimeout(), 1.2e11);
}

// --- a line of five routers with a subnetted class-A network ----------------

// H1 (10.1.0.10/16) - R1 - R2 - R3 - R4 - R5 - H5 (192.168.5.10/24); the
// links are 192.168.k.0/24 between Rk and Rk+1, RIP runs everywhere.
struct FiveRouters {
    NetworkBench bench;
    CaptureConsole console{"PC>"};
    C_Host& h1 = bench.add<C_Host>("H1", MacAddress("0000000000a1"));
    C_Host& h5 = bench.add<C_Host>("H5", MacAddress("0000000000a5"));
    // Counted from zero, so r[0] is R1, while links[k] joins r[k] and r[k + 1].
    std::vector<C_Router*> r;
    C_Connection* lan = nullptr;
    std::vector<C_Connection*> links;

    FiveRouters()
    {
        h1.getInterface(0)->setIpMask(ip(10, 1, 0, 10), ip(255, 255, 0, 0));
        h1.setDefaultGateway(ip(10, 1, 0, 1));
        h5.getInterface(0)->setIpMask(ip(192, 168, 5, 10), MASK_24);
        h5.setDefaultGateway(ip(192, 168, 5, 1));
        // Ping output goes to this console, where pingAnswered() counts the replies.
        bench.attachConsole(h5, &console);
        for (int k = 1; k <= 5; ++k) {
            C_Router& x = bench.add<C_Router>("R" + std::to_string(k));
            char mac[16];
            // The last two digits are the router number and the port: R3 has 000000000230 and
            // 000000000231, so no address occurs twice.
            std::snprintf(mac, sizeof mac, "0000000002%d0", k);
            if (k == 1)
                addPort(x, mac, ip(10, 1, 0, 1), ip(255, 255, 0, 0));
            else
                addPort(x, mac, ip(192, 168, k - 1, 2));
            std::snprintf(mac, sizeof mac, "0000000002%d1", k);
            addPort(x, mac, ip(192, 168, k, 1));
            r.push_back(&x);
        }
        // The cable to the network that the loss tests take away.
        lan = &bench.connect(h1.getInterface(0), r[0]->getInterface(0));
        for (int k = 0; k < 4; ++k)
            links.push_back(&bench.connect(r[std::size_t(k)]->getInterface(1), r[std::size_t(k) + 1]->getInterface(0)));
        bench.connect(r[4]->getInterface(1), h5.getInterface(0));
    }
    // Numbers routers from one, as their names do; k must be 1 to 5.
    C_Router& router(int k) { return *r[std::size_t(k) - 1]; }
    // Every RIP route of router k to the 10.0.0.0 network, as text.
    std::string toTen(int k)
    {
        std::string s;
        for (const RouteEntry& e : router(k).getRouteTable().getEntries())
            if (e.distance == RIP_DISTANCE && e.network.octet(0) == 10)
                s += "m" + std::to_string(e.metric) + (e.valid ? ";" : " invalid;");
        return s;
    }
    // Pings H1 from H5 (three echoes); true when all three are answered.
    bool pingAnswered()
    {
        // Replies from an earlier ping must not be counted again.
        console.transcript.clear();
        if (!h5.getPing().setTargetIp(ip(10, 1, 0, 10)) || !h5.getPing().start())
            return false;
        bench.runUntil(bench.now() + 10e9);
        std::size_t n = 0;
        // Each search starts one character after the last hit, so every reply counts once.
        for (std::size_t at = 0; (at = console.transcript.find("Odpoved od 10.1.0.10", at)) != std::string::npos; ++at)
            ++n;
        return n == 3;
    }
};

TEST(RipFiveRouters, MetricsStayAtTheirHopCountsAndPingsNeverFail)
{
    FiveRouters n;
    // Five update periods, enough for the route to travel the four hops to R5 even if each hop
    // waits for a full period.
    n.bench.runUntil(150e9);
    // A pass takes 10 s for the ping and 50 s of waiting. Ten passes cover 600 s, well beyond the
    // 300 s after which a route that is not refreshed disappears.
    for (int minute = 0; minute < 10; ++minute) {
        // R1 owns a subnet of 10.0.0.0: it never learns the major network
        // back from its neighbours.
        EXPECT_EQ(n.toTen(1), "") << "minute " << minute;
        // R2 must hold metric 1 and R5 metric 4; a metric creeping upwards would mean that routers
        // learn the network back from each other.
        for (int k = 2; k <= 5; ++k)
            EXPECT_EQ(n.toTen(k), "m" + std::to_string(k - 1) + ";") << "R" << k << " minute " << minute;
        EXPECT_TRUE(n.pingAnswered()) << "minute " << minute << n.console.transcript;
        n.bench.runUntil(n.bench.now() + 50e9);
    }
    EXPECT_FALSE(n.bench.logged("R5 Cesta oznacena ako neplatna: do  10.0.0.0"));
}

// How the network at the far end goes away.
enum class Loss { CableCut, Shutdown, RouterDeleted };
// The text also becomes part of the test name through PrintToString below, so it must be unique
// and made of letters, digits or underscores.
void PrintTo(Loss loss, std::ostream* os)
{
    switch (loss) {
    case Loss::CableCut:
        *os << "CableCut";
        break;
    case Loss::Shutdown:
        *os << "Shutdown";
        break;
    case Loss::RouterDeleted:
        *os << "RouterDeleted";
        break;
    }
}

class RipLostNetwork : public ::testing::TestWithParam<Loss> {};

TEST_P(RipLostNetwork, CountsToSixteenAndIsFlushedEverywhereWithinFifteenMinutes)
{
    FiveRouters n;
    n.bench.runUntil(150e9);
    // Without the route at the far end beforehand, its later absence would prove nothing.
    ASSERT_EQ(n.toTen(5), "m4;");
    const double lostAt = n.bench.now();
    // The lowest router number that the loops below may ask for.
    int first = 1;
    switch (GetParam()) {
    case Loss::CableCut:
        n.bench.disconnect(*n.lan);
        break;
    case Loss::Shutdown:
        // Here the cable stays in place, unlike in the other two cases; only the interface goes
        // down.
        n.router(1).getRouterInterface(0)->setAdminShutdown(1);
        break;
    case Loss::RouterDeleted:
        // Its cables go with it, as in the workspace.
        n.bench.disconnect(*n.lan);
        n.bench.disconnect(*n.links[0]);
        n.bench.remove(n.router(1));
        // R1 is no longer on the bench, so router(1) must not be used from here on.
        first = 2;
        break;
    }
    bool invalidSeen = false;
    double goneAt = -1;
    while (n.bench.now() < lostAt + 15 * 60e9) {
        // Looking once per simulated second catches the invalid stage, which lasts only until the
        // route is deleted or revived.
        n.bench.runUntil(n.bench.now() + 1e9);
        std::string all;
        for (int k = first; k <= 5; ++k) {
            const std::string t = n.toTen(k);
            // Once set it stays set: one sighting on any router is enough.
            invalidSeen = invalidSeen || t.find("m16 invalid") != std::string::npos;
            all += t;
        }
        // Holds the start of the latest stretch in which no router lists the network. If a route
        // comes back it is reset, so a value at the end means that the network stayed away.
        if (all.empty() && goneAt < 0)
            goneAt = n.bench.now();
        if (!all.empty())
            goneAt = -1;
    }
    EXPECT_TRUE(invalidSeen);
    ASSERT_GE(goneAt, 0) << "still listed after fifteen minutes";
    for (int k = first; k <= 5; ++k) {
        EXPECT_EQ(n.toTen(k), "") << "R" << k;
        // No loop: nothing routes the lost network any more.
        EXPECT_EQ(n.router(k).getRouteTable().lookupInterface(ip(10, 1, 0, 10)), -1) << "R" << k;
    }
    // The other networks are still there.
    EXPECT_NE(n.router(5).getRouteTable().lookupInterface(ip(192, 168, 2, 1)), -1);
}

INSTANTIATE_TEST_SUITE_P(Losses, RipLostNetwork, ::testing::Values(Loss::CableCut, Loss::Shutdown, Loss::RouterDeleted),
                         [](const auto& row) { return ::testing::PrintToString(row.param); });

// --- lines of routers built from a plan ------------------------------------

// An interface added as the console adds it: address, up, no statement.
void addBarePort(C_Router& r, MacAddress mac, IpAddress address, IpAddress mask)
{
    r.addInterface(mac);
    C_InterfaceRouter& i = *r.getRouterInterface(r.getInterfaceCount() - 1);
    i.setIpMask(address, mask);
    i.setAdminShutdown(0);
}

IpAddress plus(IpAddress network, int host)
{
    return IpAddress(network.octet(0), network.octet(1), network.octet(2), std::uint8_t(network.octet(3) + host));
}

struct Net {
    IpAddress network;
    IpAddress mask;
};

// H1 - R1 - R2 - ... - Rn - H2: router k has its LAN (interface 0, the
// router at .1) and the link to router k+1 (interface 1 on the left router
// at .1, interface 2 on the right one at .2). H1 sits on R1's LAN, H2 on
// Rn's, both at .10.
struct RouterLine {
    NetworkBench bench;
    CaptureConsole console{"PC>"};
    C_Host& h1 = bench.add<C_Host>("H1", MacAddress("0000000000a1"));
    C_Host& h2 = bench.add<C_Host>("H2", MacAddress("0000000000a2"));
    std::vector<C_Router*> r;
    std::vector<C_Connection*> links;
    C_Connection* firstLan = nullptr;

    RouterLine(int n, const std::function<Net(int)>& lan, const std::function<Net(int)>& link)
    {
        for (int k = 1; k <= n; ++k) {
            C_Router& x = bench.add<C_Router>("R" + std::to_string(k));
            const Net l = lan(k);
            addBarePort(x, MacAddress::fromInt(0x020000000000 + std::uint64_t(k) * 16 + 0), plus(l.network, 1), l.mask);
            if (k < n) {
                const Net right = link(k);
                addBarePort(x, MacAddress::fromInt(0x020000000000 + std::uint64_t(k) * 16 + 1), plus(right.network, 1),
                            right.mask);
            } else {
                x.addInterface(MacAddress::fromInt(0x020000000000 + std::uint64_t(k) * 16 + 1));
            }
            if (k > 1) {
                const Net left = link(k - 1);
                addBarePort(x, MacAddress::fromInt(0x020000000000 + std::uint64_t(k) * 16 + 2), plus(left.network, 2),
                            left.mask);
            }
            r.push_back(&x);
        }
        const Net a = lan(1), b = lan(n);
        h1.getInterface(0)->setIpMask(plus(a.network, 10), a.mask);
        h1.setDefaultGateway(plus(a.network, 1));
        h2.getInterface(0)->setIpMask(plus(b.network, 10), b.mask);
        h2.setDefaultGateway(plus(b.network, 1));
        bench.attachConsole(h2, &console);
        firstLan = &bench.connect(h1.getInterface(0), r[0]->getInterface(0));
        for (int k = 0; k + 1 < n; ++k)
            links.push_back(&bench.connect(r[std::size_t(k)]->getInterface(1), r[std::size_t(k) + 1]->getInterface(2)));
        bench.connect(r[std::size_t(n) - 1]->getInterface(0), h2.getInterface(0));
    }
    C_Router& router(int k) { return *r[std::size_t(k) - 1]; }
    // One statement per interface network (exact) or per major network
    // (classful), on every router.
    void statements(bool classful)
    {
        for (C_Router* x : r)
            for (int i = 0; i < x->getInterfaceCount(); ++i) {
                const C_InterfaceRouter& in = *x->getRouterInterface(i);
                if (!in.hasAddress())
                    continue;
                const IpAddress mask = classful ? C_ServiceRip::classfulMask(in.getIp()) : in.getIpMask();
                x->getRipService()->addNetwork(in.getIp() & mask);
            }
    }
    // H2 pings H1 (three echoes); true when all three are answered.
    bool pingAnswered()
    {
        console.transcript.clear();
        const IpAddress target = h1.getInterface(0)->getIp();
        if (!h2.getPing().setTargetIp(target) || !h2.getPing().start())
            return false;
        bench.runUntil(bench.now() + 10e9);
        std::size_t n = 0;
        const std::string answer = "Odpoved od " + dotted(target);
        for (std::size_t at = 0; (at = console.transcript.find(answer, at)) != std::string::npos; ++at)
            ++n;
        return n == 3;
    }
    static std::string dotted(IpAddress a)
    {
        return std::to_string(a.octet(0)) + "." + std::to_string(a.octet(1)) + "." + std::to_string(a.octet(2)) + "." +
               std::to_string(a.octet(3));
    }
};

const IpAddress MASK_16 = ip(255, 255, 0, 0);

struct SubnetCase {
    const char* name;
    std::function<Net(int)> lan;
    std::function<Net(int)> link;
    bool classful;      // statements in the classful form, else one per interface
    IpAddress learned;  // what the far router learns for H1's LAN
    IpAddress learnedMask;
};
void PrintTo(const SubnetCase& c, std::ostream* os)
{
    *os << c.name;
}

class RipSubnets : public ::testing::TestWithParam<SubnetCase> {};

// Five routers; the far one learns H1's LAN at four hops with the mask the
// case expects and H2 reaches H1, minute after minute.
TEST_P(RipSubnets, RouteEndToEnd)
{
    const SubnetCase& c = GetParam();
    RouterLine n(5, c.lan, c.link);
    n.statements(c.classful);
    n.bench.runUntil(150e9);
    for (int minute = 0; minute < 4; ++minute) {
        const RouteEntry* e = n.router(5).getRouteTable().lookupValidRoute(n.h1.getInterface(0)->getIp());
        ASSERT_NE(e, nullptr) << "minute " << minute;
        EXPECT_EQ(e->distance, RIP_DISTANCE);
        EXPECT_EQ(e->network, c.learned);
        EXPECT_EQ(e->mask, c.learnedMask);
        EXPECT_EQ(e->metric, 4) << "minute " << minute;
        EXPECT_TRUE(n.pingAnswered()) << "minute " << minute << n.console.transcript;
        // Every router reaches both LANs and every link (the LANs of the
        // routers between have no cable).
        for (int k = 1; k <= 5; ++k) {
            for (int j : {1, 5})
                EXPECT_NE(n.router(k).getRouteTable().lookupInterface(plus(c.lan(j).network, 10)), -1)
                    << "R" << k << " to the LAN of R" << j;
            for (int j = 1; j < 5; ++j)
                EXPECT_NE(n.router(k).getRouteTable().lookupInterface(plus(c.link(j).network, 1)), -1)
                    << "R" << k << " to link " << j;
        }
        n.bench.runUntil(n.bench.now() + 50e9);
    }
    EXPECT_FALSE(n.bench.logged("Cesta oznacena ako neplatna"));
}

INSTANTIATE_TEST_SUITE_P(
    Rip, RipSubnets,
    ::testing::Values(
        // LANs 10.k.0.0/24, links 10.k.(k+1).0/24: one major network.
        SubnetCase{"TenSlash24Classful",
                   [](int k) {
                       return Net{ip(10, k, 0, 0), MASK_24};
                   },
                   [](int k) {
                       return Net{ip(10, k, k + 1, 0), MASK_24};
                   },
                   true, ip(10, 1, 0, 0), MASK_24},
        SubnetCase{"TenSlash24Exact",
                   [](int k) {
                       return Net{ip(10, k, 0, 0), MASK_24};
                   },
                   [](int k) {
                       return Net{ip(10, k, k + 1, 0), MASK_24};
                   },
                   false, ip(10, 1, 0, 0), MASK_24},
        // Every network a /16 of 10.0.0.0.
        SubnetCase{"TenSlash16",
                   [](int k) {
                       return Net{ip(10, k, 0, 0), MASK_16};
                   },
                   [](int k) {
                       return Net{ip(10, 100 + k, 0, 0), MASK_16};
                   },
                   true, ip(10, 1, 0, 0), MASK_16},
        // A class B network in /24s.
        SubnetCase{"ClassBSlash24",
                   [](int k) {
                       return Net{ip(172, 16, k, 0), MASK_24};
                   },
                   [](int k) {
                       return Net{ip(172, 16, 100 + k, 0), MASK_24};
                   },
                   true, ip(172, 16, 1, 0), MASK_24},
        // Subnets of 10.0.0.0 behind class C links (H2's LAN class C too):
        // the classful network crosses.
        SubnetCase{"TenBehindClassCLinks",
                   [](int k) {
                       return k == 5 ? Net{ip(192, 168, 50, 0), MASK_24} : Net{ip(10, k, 0, 0), MASK_16};
                   },
                   [](int k) {
                       return Net{ip(192, 168, k, 0), MASK_24};
                   },
                   true, ip(10, 0, 0, 0), ip(255, 0, 0, 0)}),
    [](const auto& row) { return std::string(row.param.name); });

// H1 (192.168.1.0/24) - R1 - R2 - H2 (192.168.3.0/24), the link
// 192.168.2.0/24; R1 has one more interface to an "ISP" host at 200.0.0.2
// and a static route through it.
struct CoverCase {
    const char* name;
    IpAddress network;
    IpAddress mask;
    bool learned;  // R1 learns 192.168.3.0/24 and H2 answers
};
void PrintTo(const CoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class RipBesideStatic : public ::testing::TestWithParam<CoverCase> {};

TEST_P(RipBesideStatic, LearnsWhatTheStaticRouteOnlyCovers)
{
    const CoverCase& c = GetParam();
    RouterLine n(
        2,
        [](int k) {
            return Net{ip(192, 168, k == 1 ? 1 : 3, 0), MASK_24};
        },
        [](int) {
            return Net{ip(192, 168, 2, 0), MASK_24};
        });
    C_Host& isp = n.bench.add<C_Host>("ISP", MacAddress("0000000000ee"));
    isp.getInterface(0)->setIpMask(ip(200, 0, 0, 2), MASK_24);
    addBarePort(n.router(1), MacAddress("0000000000e1"), ip(200, 0, 0, 1), MASK_24);
    constexpr int TO_ISP = 2;
    n.bench.connect(n.router(1).getInterface(TO_ISP), isp.getInterface(0));
    n.bench.runUntil(1e6);
    ASSERT_TRUE(n.router(1).addStaticRoute(C_StaticRoute{c.network, c.mask, ip(200, 0, 0, 2), TO_ISP, 1}));
    n.statements(false);
    n.bench.runUntil(65e9);
    C_RouteTable& t = n.router(1).getRouteTable();
    EXPECT_EQ(ripRoutes(t), c.learned ? "192.168.3.0/255 via 192.168.2.2 if1 m1;" : "") << c.name;
    EXPECT_EQ(t.lookupInterface(ip(192, 168, 3, 10)), c.learned ? 1 : TO_ISP);
    // The static route still takes what RIP does not know.
    EXPECT_EQ(t.lookupInterface(ip(192, 168, 77, 1)), c.mask.isZero() || c.mask == MASK_16 ? TO_ISP : -1);
    n.console.transcript.clear();
    EXPECT_EQ(n.pingAnswered(), c.learned) << n.console.transcript;
}

INSTANTIATE_TEST_SUITE_P(Rip, RipBesideStatic,
                         ::testing::Values(CoverCase{"DefaultRoute", ip(0, 0, 0, 0), ip(0, 0, 0, 0), true},
                                           CoverCase{"Supernet", ip(192, 168, 0, 0), MASK_16, true},
                                           // The same network: the static route wins.
                                           CoverCase{"SameNetwork", ip(192, 168, 3, 0), MASK_24, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- network statements ------------------------------------------------------

TEST(RipStatements, ClassfulFormCoversEveryInterfaceInsideAndWaitsForOneThatIsNotThereYet)
{
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    addBarePort(r, MacAddress("0000000000f0"), ip(10, 1, 0, 1), MASK_16);
    addBarePort(r, MacAddress("0000000000f1"), ip(10, 2, 0, 1), MASK_16);
    addBarePort(r, MacAddress("0000000000f2"), ip(192, 168, 1, 1), MASK_24);
    r.addInterface(MacAddress("0000000000f3"));
    C_ServiceRip& rip = *r.getRipService();
    auto passive = [&] {
        std::string s;
        for (int i = 0; i < r.getInterfaceCount(); ++i)
            s += std::to_string(r.getRouterInterface(i)->getRipPassive());
        return s;
    };
    rip.addNetwork(ip(10, 0, 0, 0));
    EXPECT_EQ(passive(), "0011");
    // The exact form covers its interface only.
    rip.addNetwork(ip(192, 168, 1, 0));
    EXPECT_EQ(passive(), "0001");
    // A statement that covers nothing is kept ...
    rip.addNetwork(ip(172, 16, 0, 0));
    EXPECT_EQ(rip.getNetworks(), (std::list<IpAddress>{ip(10, 0, 0, 0), ip(192, 168, 1, 0), ip(172, 16, 0, 0)}));
    EXPECT_EQ(passive(), "0001");
    // ... and takes effect when such an interface appears.
    r.getRouterInterface(3)->setAddress(ip(172, 16, 9, 1), MASK_24);
    EXPECT_EQ(passive(), "0000");
    // Leaving every statement makes it passive; so does losing the address.
    r.getRouterInterface(3)->setAddress(ip(11, 0, 0, 1), ip(255, 0, 0, 0));
    EXPECT_EQ(passive(), "0001");
    r.getRouterInterface(1)->clearAddress();
    EXPECT_EQ(passive(), "0101");
    // passive-interface holds while the statements stay.
    r.getRouterInterface(0)->setRipPassive(1);
    rip.addNetwork(ip(192, 168, 1, 0));
    EXPECT_EQ(passive(), "1101");
    // Removing the classful statement: the interfaces it alone covered.
    r.getRouterInterface(1)->setAddress(ip(10, 2, 0, 1), MASK_16);
    EXPECT_EQ(passive(), "1001");
    EXPECT_TRUE(rip.removeNetwork(ip(10, 0, 0, 0)));
    EXPECT_EQ(passive(), "1101");
    EXPECT_TRUE(rip.removeNetwork(ip(172, 16, 0, 0)));
    EXPECT_FALSE(rip.removeNetwork(ip(172, 16, 0, 0)));
}

// --- split horizon -------------------------------------------------------------

// H1's LAN is withdrawn (its cable cut) at the end of a line of three
// routers; with split horizon on every interface no router takes the network
// back from its neighbour, without it R1 learns it back and the line counts
// to infinity before the network goes.
class RipSplitHorizon : public ::testing::TestWithParam<bool> {};

TEST_P(RipSplitHorizon, WithdrawnNetworkComesBackOnlyWithoutIt)
{
    const bool on = GetParam();
    RouterLine n(
        3,
        [](int k) {
            return Net{ip(192, 168, 10 + k, 0), MASK_24};
        },
        [](int k) {
            return Net{ip(192, 168, k, 0), MASK_24};
        });
    for (C_Router* x : n.r)
        for (int i = 0; i < x->getInterfaceCount(); ++i)
            x->getRouterInterface(i)->setRipSplitHorizon(on ? 1 : 0);
    n.statements(false);
    n.bench.runUntil(95e9);
    const IpAddress lan = ip(192, 168, 11, 0);
    ASSERT_NE(n.router(3).getRouteTable().lookupRoute(lan), nullptr);
    n.bench.disconnect(*n.firstLan);
    bool learnedBack = false;
    int worst = 0;
    double goneAt = -1;
    for (int s = 0; s < 900 && goneAt < 0; ++s) {
        n.bench.runUntil(n.bench.now() + 1e9);
        bool any = false;
        for (int k = 1; k <= 3; ++k)
            for (const RouteEntry& e : n.router(k).getRouteTable().getEntries())
                if (e.distance == RIP_DISTANCE && e.network == lan) {
                    any = true;
                    learnedBack = learnedBack || k == 1;
                    if (e.valid)
                        worst = std::max(worst, e.metric);
                }
        if (!any)
            goneAt = n.bench.now();
    }
    ASSERT_GE(goneAt, 0);
    EXPECT_EQ(learnedBack, !on);
    if (on) {
        EXPECT_LE(worst, 2);
    } else {
        EXPECT_GT(worst, 3);  // counting up
    }
}

INSTANTIATE_TEST_SUITE_P(Rip, RipSplitHorizon, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "On" : "Off"); });

}  // namespace
