// Routers between host LANs: forwarding, ICMP errors, proxy ARP, the
// connected-route bookkeeping of router interfaces, ping and tracert.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_serviceiprouter.h"
#include "devices/c_servicerip.h"
#include "devices/c_switch.h"
#include "net/c_arpcache.h"
#include "protocols/c_packet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protudp.h"
#include "services/c_ping.h"
#include "services/c_tracert.h"
#include "support/captureconsole.h"
#include "support/macsupport.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Builds small networks of hosts and routers on a simulated bench and checks forwarding, ICMP
// errors, ARP answers, route tables, ping and tracert. Chain lines up any number of routers with
// complete static routes, Loop adds two routes to it that point at each other, and TwoRouters
// leaves the routes to the test. A test starts a ping, a trace or a hand-made datagram, runs the
// clock far enough in nanoseconds, and then compares bench log lines, console text or the table
// printed by routeText. The expected times and log orders are exact, so a change in the number of
// packets exchanged shows up here.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);

// Adds an addressed, enabled interface to the router, as the loader does.
C_InterfaceRouter& addPort(C_Router& r, const std::string& mac, IpAddress address, IpAddress mask = MASK_24)
{
    r.addInterface(macOf(mac));
    // The interface just added is the last one, hence the count minus one.
    C_InterfaceRouter& i = *r.getRouterInterface(r.getInterfaceCount() - 1);
    i.setIpMask(address, mask);
    // Router interfaces start shut down; left that way, the port would carry nothing and its
    // network would not enter the route table.
    i.setAdminShutdown(0);
    return i;
}

std::string routeText(const C_RouteTable& t)
{
    std::string s;
    for (const RouteEntry& e : t.getEntries()) {
        // The longest text fits: 31 characters for address and mask, 40 for three numbers of 11
        // characters with their labels, 3 for the ending, and the terminating zero make 75.
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d.%d.%d.%d/%d.%d.%d.%d if%d d%d m%d%s;", e.network.octet(0),
                      e.network.octet(1), e.network.octet(2), e.network.octet(3), e.mask.octet(0), e.mask.octet(1),
                      e.mask.octet(2), e.mask.octet(3), e.interfaceIndex, e.distance, e.metric, e.valid ? "" : " x");
        s += buf;
    }
    return s;
}

// A line of routers between host A (192.168.0.10) and host B
// (192.168.n.10): router k has interface 0 at 192.168.k.1 and interface 1
// at 192.168.(k+1).2, and static routes to every network it does not touch.
struct Chain {
    // Has to come before the hosts, which are created through it in declaration order.
    NetworkBench bench;
    CaptureConsole console{"PC>"};
    C_Host& a = bench.add<C_Host>("A", MacAddress("00000000000a"));
    C_Host& b = bench.add<C_Host>("B", MacAddress("00000000000b"));
    std::vector<C_Router*> routers;

    // With routesBack false the routers get no routes towards A's side, so packets travel out but
    // answers from beyond the first router are lost. With n = 0 the two hosts are cabled to each
    // other.
    explicit Chain(int n, bool routesBack = true)
    {
        a.getInterface(0)->setIpMask(ip(192, 168, 0, 10), MASK_24);
        b.getInterface(0)->setIpMask(ip(192, 168, n, 10), MASK_24);
        a.setDefaultGateway(ip(192, 168, 0, 1));
        b.setDefaultGateway(ip(192, 168, n, 2));
        bench.attachConsole(a, &console);
        // The free end of the line so far. Each router is cabled to it with interface 0 and leaves
        // its interface 1 as the new end, which B takes at the last.
        C_Interface* left = a.getInterface(0);
        for (int k = 0; k < n; ++k) {
            C_Router& r = bench.add<C_Router>("R" + std::to_string(k));
            char mac[32];
            // Two hex digits number the interfaces along the line: R0 has 000000000100 and
            // 000000000101, R1 has 000000000102 and 000000000103.
            std::snprintf(mac, sizeof mac, "0000000001%02x", 2 * k);
            addPort(r, mac, ip(192, 168, k, 1));
            std::snprintf(mac, sizeof mac, "0000000001%02x", 2 * k + 1);
            addPort(r, mac, ip(192, 168, k + 1, 2));
            bench.connect(left, r.getInterface(0));
            left = r.getInterface(1);
            routers.push_back(&r);
        }
        bench.connect(left, b.getInterface(0));
        bench.runUntil(1e3);  // the links come up
        for (int k = 0; k < n; ++k) {
            C_RouteTable& t = routers[std::size_t(k)]->getRouteTable();
            for (int j = 0; j < k && routesBack; ++j)
                t.addRoute(ip(192, 168, j, 0), MASK_24, ip(192, 168, k, 2), 0, 1, 1);
            for (int j = k + 2; j <= n; ++j)
                t.addRoute(ip(192, 168, j, 0), MASK_24, ip(192, 168, k + 1, 1), 1, 1, 1);
        }
    }
    C_Router& router(int k) { return *routers[std::size_t(k)]; }
};

// Returns void because the ASSERT macros need it. A failure here leaves this helper but does not
// stop the calling test.
void ping(C_Ping& p, IpAddress target)
{
    ASSERT_TRUE(p.setTargetIp(target));
    ASSERT_TRUE(p.start());
}

// --- forwarding across one router -------------------------------------------

TEST(RouterForwarding, PingAcrossOneRouterWithItsLogLines)
{
    Chain n(1);
    ping(n.a.getPing(), ip(192, 168, 1, 10));
    n.bench.runUntil(10e9);
    // The first echo takes 1.7 ms and the others 1.3 because it alone waits for address lookups;
    // the router's lines below show its single request in the first round.
    EXPECT_EQ(n.console.transcript,
              "\r\nOdpoved od 192.168.1.10: cas 1.7 ms \r\nOdpoved od 192.168.1.10: cas 1.3 ms "
              "\r\nOdpoved od 192.168.1.10: cas 1.3 ms \r\nPC>");
    const std::vector<std::string> routerLines = {
        "R0 ARP response poslany",
        "R0 Smerujem paket z portu 0 na port 1",
        "R0 poslal ziadost o MAC pre IP:  192.168.1.10",
        "R0 pre danu IP 192.168.1.10",
        "R0 ziskana MAC 00000000000b",
        "R0 Smerujem paket z portu 1 na port 0",
        "R0 Smerujem paket z portu 0 na port 1",
        "R0 Smerujem paket z portu 1 na port 0",
        "R0 Smerujem paket z portu 0 na port 1",
        "R0 Smerujem paket z portu 1 na port 0",
    };
    std::vector<std::string> got;
    for (const std::string& m : n.bench.messages())
        if (m.rfind("R0 ", 0) == 0)
            got.push_back(m);
    EXPECT_EQ(got, routerLines);
    // The router learned both hosts by add, without merging.
    MacAddress mac;
    // The result 0 means found. R0 asked for no address but B's, so it must have picked up A's
    // from A's own traffic.
    EXPECT_EQ(n.router(0).getArpCache().lookup(mac, ip(192, 168, 0, 10)), 0);
    EXPECT_EQ(mac, MacAddress("00000000000a"));
}

TEST(RouterForwarding, RouterPingsWithItsTwoSecondTimeout)
{
    Chain n(1);
    CaptureConsole rc{"Router>"};
    n.bench.attachConsole(n.router(0), &rc);
    ping(n.router(0).getPing(), ip(192, 168, 1, 10));
    n.bench.runUntil(10e9);
    EXPECT_EQ(rc.results.size(), 3u);
    EXPECT_EQ(rc.results[0].rfind("Odpoved od 192.168.1.10: cas ", 0), 0u);
    rc.results.clear();
    const double start = n.bench.now();
    // Nobody owns this address, so each echo runs into the timeout: results are due 2, 4 and 6 s
    // after the start. One nanosecond before 6 s there are two, shortly after there are three.
    ping(n.router(0).getPing(), ip(192, 168, 1, 99));  // on a connected network, silent
    n.bench.runUntil(start + 6e9 - 1);
    EXPECT_EQ(rc.results.size(), 2u);
    n.bench.runUntil(start + 6e9 + 1e6);
    EXPECT_EQ(rc.results, std::vector<std::string>(3, "Cas na odpoved od 192.168.1.99 vyprsal ! "));
}

// Packets handed to host A's IP service, and what the router makes of them.
struct InjectCase {
    const char* name;
    int protocol;
    IpAddress dst;
    int ttl;
    std::vector<std::string> logged;  // each exactly once
    // Lines that must not appear at all; they tell a silent drop from an answered one, or an
    // expiry from a forwarding.
    std::vector<std::string> notLogged;
};
// Makes GoogleTest show a case by its name instead of dumping its bytes. It is found by argument
// lookup, so it has to stay in the namespace of InjectCase.
void PrintTo(const InjectCase& c, std::ostream* os)
{
    *os << c.name;
}

class RouterInjected : public ::testing::TestWithParam<InjectCase> {};

// Builds the packet from the inside out, the transport header first and the IP header around it.
// Anything but ICMP gets a UDP header with port 9, even when the IP header names another protocol,
// as in the case with protocol 6.
std::unique_ptr<C_Packet> datagram(IpAddress src, IpAddress dst, int protocol, int ttl)
{
    auto p = std::make_unique<C_Packet>();
    if (protocol == IP_PROTOCOL_ICMP)
        EXPECT_TRUE(C_ProtIcmp::encapsulate(*p, ICMP_ECHO_REQUEST, 0, 0, 1));
    else
        EXPECT_TRUE(C_ProtUdp::encapsulate(*p, 9, 9));
    EXPECT_TRUE(C_ProtIp::encapsulate(*p, src, dst, protocol, ttl));
    return p;
}

TEST_P(RouterInjected, IsForwardedOrAnswered)
{
    const InjectCase& c = GetParam();
    Chain n(1);
    // Enters below ping and UDP services, so A keeps no state about the packet and the outcome
    // depends on the router and the receiver alone.
    n.a.getIpService()->deliverOutgoing(datagram(ip(192, 168, 0, 10), c.dst, c.protocol, c.ttl));
    n.bench.runUntil(1e6);
    for (const std::string& line : c.logged)
        EXPECT_EQ(n.bench.count(line), 1) << line;
    for (const std::string& line : c.notLogged)
        EXPECT_EQ(n.bench.count(line), 0) << line;
}

// Covered by no network of a Chain: A still sends it to its default gateway, and the router then
// finds no route.
const IpAddress NOWHERE = ip(172, 16, 0, 1);
const std::string UNROUTABLE = "R0 neviem smerovat paket na: ";
// Both error texts carry A's name: a match shows that the ICMP error made its way back to the
// sender, not merely that the router refused the packet.
const std::string UNDELIVERED = "A ------> Echo Undelivered";
const std::string EXCEEDED = "A ------> Time Exceeded";
const std::string FORWARDED = "R0 Smerujem paket z portu 0 na port 1";

// The time-to-live cases lie around the limit: 0 and 1 run out at the router, 2 is the smallest
// value that crosses it. Without a route UDP earns an error while an ICMP echo vanishes without a
// line. The last case needs the interface's initial passive setting; the test after this list
// clears it and expects the opposite.
INSTANTIATE_TEST_SUITE_P(
    Router, RouterInjected,
    ::testing::Values(
        InjectCase{"UdpWithoutRouteGetsType3", IP_PROTOCOL_UDP, NOWHERE, 64, {UNROUTABLE, UNDELIVERED}, {FORWARDED}},
        InjectCase{"IcmpWithoutRouteIsDroppedSilently", IP_PROTOCOL_ICMP, NOWHERE, 64, {}, {UNROUTABLE, UNDELIVERED}},
        InjectCase{"UdpWithTtl1GetsType11", IP_PROTOCOL_UDP, ip(192, 168, 1, 10), 1, {EXCEEDED}, {FORWARDED}},
        InjectCase{"IcmpWithTtl1GetsType11",
                   IP_PROTOCOL_ICMP,
                   ip(192, 168, 1, 10),
                   1,
                   {EXCEEDED},
                   {FORWARDED, "B odpoveda na 'echo request' paket"}},
        InjectCase{"TtlZeroHasRunOutToo", IP_PROTOCOL_UDP, ip(192, 168, 1, 10), 0, {EXCEEDED}, {FORWARDED}},
        InjectCase{"Ttl2IsForwarded",
                   IP_PROTOCOL_UDP,
                   ip(192, 168, 1, 10),
                   2,
                   {FORWARDED, "B prisiel UDP paket na port: '9', pre ktory nie je registrovana aplikacna sluzba! "},
                   {EXCEEDED}},
        InjectCase{"UnknownProtocolForTheRouter",
                   6,
                   ip(192, 168, 0, 1),
                   64,
                   {"R0 prisiel paket s nedefinovanym protokolom na sietovej vrstve ! "},
                   {FORWARDED}},
        InjectCase{"UdpForTheRouterOnAPassiveInterfaceNeverReachesUdp",
                   IP_PROTOCOL_UDP,
                   ip(192, 168, 0, 1),
                   64,
                   {},
                   {"R0 prisiel UDP paket na port: '9', pre ktory nie je registrovana aplikacna sluzba! "}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RouterForwarding, UdpForTheRouterOnAnActiveInterfaceReachesUdp)
{
    Chain n(1);
    n.router(0).getRouterInterface(0)->setRipPassive(0);
    n.a.getIpService()->deliverOutgoing(datagram(ip(192, 168, 0, 10), ip(192, 168, 0, 1), IP_PROTOCOL_UDP, 64));
    n.bench.runUntil(1e6);
    // No service is bound to port 9, so this complaint is the sign that the datagram got as far as
    // the router's UDP.
    EXPECT_TRUE(n.bench.logged("R0 prisiel UDP paket na port: '9', pre ktory nie je registrovana aplikacna sluzba! "));
}

TEST(RouterForwarding, BroadcastLeavesForAllStationsWithoutALookup)
{
    Chain n(1);
    // The table covers nothing that would match the broadcast address.
    ASSERT_EQ(n.router(0).getRouteTable().lookupRoute(ip(255, 255, 255, 255)), nullptr);
    std::unique_ptr<C_Packet> p = datagram(ip(192, 168, 0, 1), ip(255, 255, 255, 255), IP_PROTOCOL_UDP, 64);
    // No route matches the broadcast address, so the packet itself has to name the interface it
    // leaves by.
    p->setInterfaceIndex(0);
    n.router(0).getIpRouterService()->deliverOutgoing(std::move(p));
    n.bench.runUntil(1e6);
    EXPECT_TRUE(n.bench.logged("A prisiel UDP paket na port: '9', pre ktory nie je registrovana aplikacna sluzba! "));
    EXPECT_FALSE(n.bench.logged("R0 poslal ziadost o MAC pre IP:  255.255.255.255"));
}

TEST(RouterForwarding, OwnPacketsThroughAnUnusableInterfaceAreDropped)
{
    Chain n(1);
    // The one difference from the broadcast test above. There the same packet reaches A, so A's
    // silence here is due to the shutdown.
    n.router(0).getRouterInterface(0)->setAdminShutdown(1);
    std::unique_ptr<C_Packet> p = datagram(ip(192, 168, 0, 1), ip(255, 255, 255, 255), IP_PROTOCOL_UDP, 64);
    p->setInterfaceIndex(0);
    n.router(0).getIpRouterService()->deliverOutgoing(std::move(p));
    n.bench.runUntil(1e6);
    EXPECT_FALSE(n.bench.logged("A prisiel UDP paket na port: '9', pre ktory nie je registrovana aplikacna sluzba! "));
}

// --- proxy ARP ----------------------------------------------------------------

TEST(RouterArp, AnswersForAddressesBehindAnotherInterfaceOnly)
{
    Chain n(1);
    // A believes the whole 192.168.0.0/16 is on its wire.
    n.a.getInterface(0)->setIpMask(ip(192, 168, 0, 10), ip(255, 255, 0, 0));
    // With the wider mask A takes B for a neighbour and asks for B's MAC directly instead of using
    // its gateway. R0 reaches B through interface 1, not the asking one, and answers with its own
    // MAC.
    ping(n.a.getPing(), ip(192, 168, 1, 10));
    n.bench.runUntil(10e9);
    EXPECT_EQ(n.console.results.size(), 3u);
    EXPECT_EQ(n.console.results[0].rfind("Odpoved od 192.168.1.10", 0), 0u);
    EXPECT_TRUE(n.bench.logged("A ziskana MAC 000000000100"));  // the router's MAC for B's address
    // This line belongs to requests for the router's own address, as in the first ping test; a
    // proxy answer does not log it.
    EXPECT_EQ(n.bench.count("R0 ARP response poslany"), 0);
    // An address the router reaches through the asking interface: no answer.
    n.console.results.clear();
    ping(n.a.getPing(), ip(192, 168, 0, 77));
    // The limit is absolute, so this gives the second ping another 10 s.
    n.bench.runUntil(20e9);
    EXPECT_EQ(n.console.results, std::vector<std::string>(3, "Cas na odpoved od 192.168.0.77 vyprsal ! "));
    EXPECT_EQ(n.bench.count("A vyhadzuje z cakajucich paketov paket s dst IP:  192.168.0.77"), 3);
}

// --- router interface state ---------------------------------------------------

TEST(RouterInterface, StartsShutDownPassiveAndUnusable)
{
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    EXPECT_EQ(r.addInterface("0000000000f0"), 1);
    C_InterfaceRouter& i = *r.getRouterInterface(0);
    EXPECT_EQ(i.getAdminShutdown(), 1);
    EXPECT_EQ(i.getRipPassive(), 1);
    EXPECT_FALSE(i.isLinked());
    EXPECT_FALSE(i.isLineUp());
    EXPECT_FALSE(i.isUsable());
    // A router has its IP service under the other accessor, so code that serves hosts and routers
    // must expect a null pointer here.
    EXPECT_EQ(r.getIpService(), nullptr);
    EXPECT_NE(r.getIpRouterService(), nullptr);
    // The broadcast address counts as the router's own even though no interface has an address
    // yet.
    EXPECT_TRUE(r.isOwnAddress(ip(255, 255, 255, 255)));
    EXPECT_EQ(r.findInterfaceByMac("0000000000f0"), 0);
    EXPECT_EQ(r.findInterfaceByMac("0000000000f1"), -1);
}

// Each step starts from the state the one before it left, so their order matters. After every step
// interface 0 may have one connected route at most, matching its present address and mask, and the
// route of interface 1 must be untouched.
TEST(RouterInterface, ShutdownAndAddressChangesKeepOneConnectedRoute)
{
    Chain n(1);
    C_Router& r = n.router(0);
    C_InterfaceRouter& i = *r.getRouterInterface(0);
    const std::string other = "192.168.1.0/255.255.255.0 if1 d0 m0;";
    const struct {
        const char* step;
        std::function<void()> act;
        std::string table;
    } steps[] = {
        {"no shutdown on an up interface", [&] { i.setAdminShutdown(0); },
         other + "192.168.0.0/255.255.255.0 if0 d0 m0;"},
        {"shutdown", [&] { i.setAdminShutdown(1); }, other},
        {"no shutdown", [&] { i.setAdminShutdown(0); }, other + "192.168.0.0/255.255.255.0 if0 d0 m0;"},
        {"no shutdown again", [&] { i.setAdminShutdown(0); }, other + "192.168.0.0/255.255.255.0 if0 d0 m0;"},
        {"new address", [&] { i.setAddress(ip(192, 168, 7, 1), MASK_24); },
         "192.168.7.0/255.255.255.0 if0 d0 m0;" + other},
        {"new mask", [&] { i.setAddress(ip(192, 168, 7, 1), ip(255, 255, 0, 0)); },
         other + "192.168.0.0/255.255.0.0 if0 d0 m0;"},
        {"address while shut down",
         [&] {
             i.setAdminShutdown(1);
             i.setAddress(ip(192, 168, 8, 1), MASK_24);
         },
         other},
        {"up again", [&] { i.setAdminShutdown(0); }, "192.168.8.0/255.255.255.0 if0 d0 m0;" + other},
        {"address removed", [&] { i.clearAddress(); }, other},
    };
    for (const auto& step : steps) {
        step.act();
        n.bench.runUntil(n.bench.now() + 1e3);
        EXPECT_EQ(routeText(r.getRouteTable()), step.table) << step.step;
    }
}

// Link, enabling and address must all be there before the line is up and the interface usable; the
// steps add or take away one at a time. linkUp and linkDown are called directly, so no cable and
// no clock run are needed.
TEST(RouterInterface, UsableOnlyWhenEnabledLinkedAndUp)
{
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    r.addInterface("0000000000f0");
    C_InterfaceRouter& i = *r.getRouterInterface(0);
    const struct {
        const char* step;
        std::function<void()> act;
        bool linked, lineUp, usable;
    } steps[] = {
        {"linked, no address", [&] { i.linkUp(); }, true, false, false},
        {"enabled, no address", [&] { i.setAdminShutdown(0); }, true, false, false},
        {"addressed", [&] { i.setAddress(ip(10, 0, 0, 1), ip(255, 0, 0, 0)); }, true, true, true},
        {"shut down", [&] { i.setAdminShutdown(1); }, true, false, false},
        {"enabled again", [&] { i.setAdminShutdown(0); }, true, true, true},
        {"link lost", [&] { i.linkDown(); }, false, false, false},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(i.isLinked(), step.linked) << step.step;
        EXPECT_EQ(i.isLineUp(), step.lineUp) << step.step;
        EXPECT_EQ(i.isUsable(), step.usable) << step.step;
    }
}

TEST(RouterInterface, LinkLossRemovesEveryRouteThroughTheInterface)
{
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    C_Host& h = bench.add<C_Host>("H", MacAddress("00000000000a"));
    addPort(r, "0000000000f0", ip(10, 0, 0, 1), ip(255, 0, 0, 0));
    addPort(r, "0000000000f1", ip(192, 168, 1, 1));
    C_Connection& cable = bench.connect(h.getInterface(0), r.getInterface(0));
    C_Host& h2 = bench.add<C_Host>("H2", MacAddress("00000000000b"));
    bench.connect(h2.getInterface(0), r.getInterface(1));
    bench.runUntil(1e3);
    r.getRouteTable().addRoute(ip(20, 0, 0, 0), ip(255, 0, 0, 0), ip(10, 0, 0, 2), 0, 1, 1);
    // A route with distance 120 and metric 2 joins the one with distance 1 and metric 1, to show
    // that a lost link clears interface 0's routes whatever their distance.
    r.getRouteTable().addRoute(ip(30, 0, 0, 0), ip(255, 0, 0, 0), ip(10, 0, 0, 3), 0, 120, 2);
    EXPECT_EQ(routeText(r.getRouteTable()),
              "192.168.1.0/255.255.255.0 if1 d0 m0;30.0.0.0/255.0.0.0 if0 d120 m2;20.0.0.0/255.0.0.0 if0 d1 m1;"
              "10.0.0.0/255.0.0.0 if0 d0 m0;");
    bench.disconnect(cable);
    bench.runUntil(2e3);
    EXPECT_EQ(routeText(r.getRouteTable()), "192.168.1.0/255.255.255.0 if1 d0 m0;");
    // Linked again: the connected route comes back once.
    bench.connect(h.getInterface(0), r.getInterface(0));
    // The connected route alone returns. The other two were put straight into the table, so
    // nothing remembers them.
    bench.runUntil(3e3);
    EXPECT_EQ(routeText(r.getRouteTable()), "192.168.1.0/255.255.255.0 if1 d0 m0;10.0.0.0/255.0.0.0 if0 d0 m0;");
}

TEST(RouterInterface, LinkComingUpWhileShutDownAddsNoRoute)
{
    NetworkBench bench;
    C_Router& r = bench.add<C_Router>("R");
    C_Host& h = bench.add<C_Host>("H", MacAddress("00000000000a"));
    // Added without addPort, which would enable it: the interface has to stay shut down while its
    // link comes up.
    r.addInterface("0000000000f0");
    r.getInterface(0)->setIpMask(ip(10, 0, 0, 1), ip(255, 0, 0, 0));
    bench.connect(h.getInterface(0), r.getInterface(0));
    bench.runUntil(1e3);
    EXPECT_TRUE(r.getRouteTable().getEntries().empty());
    r.getRouterInterface(0)->setAdminShutdown(0);
    // Enabling installs the route at once, without running the clock.
    EXPECT_EQ(routeText(r.getRouteTable()), "10.0.0.0/255.0.0.0 if0 d0 m0;");
    EXPECT_TRUE(r.getRouterInterface(0)->isUsable());
    EXPECT_EQ(r.findInterfaceByNetwork(ip(10, 0, 0, 0)), 0);
    EXPECT_EQ(r.findInterfaceByNetwork(ip(10, 0, 0, 1)), -1);
}

// --- static routes ---------------------------------------------------------------

// A (192.168.0.10) - R0 - R1 - B (192.168.2.10) with routes only where the
// test puts them. R0's interface 1 is 192.168.1.2, R1's interface 0
// 192.168.1.1.
struct TwoRouters {
    NetworkBench bench;
    CaptureConsole console{"PC>"};
    C_Host& a = bench.add<C_Host>("A", MacAddress("00000000000a"));
    C_Host& b = bench.add<C_Host>("B", MacAddress("00000000000b"));
    C_Router& r0 = bench.add<C_Router>("R0");
    C_Router& r1 = bench.add<C_Router>("R1");
    // The cable between the routers, kept so that a test can cut it; null until cable has been
    // called.
    C_Connection* middle = nullptr;

    explicit TwoRouters(bool cabled = true)
    {
        a.getInterface(0)->setIpMask(ip(192, 168, 0, 10), MASK_24);
        a.setDefaultGateway(ip(192, 168, 0, 1));
        b.getInterface(0)->setIpMask(ip(192, 168, 2, 10), MASK_24);
        b.setDefaultGateway(ip(192, 168, 2, 2));
        bench.attachConsole(a, &console);
        addPort(r0, "000000000100", ip(192, 168, 0, 1));
        addPort(r0, "000000000101", ip(192, 168, 1, 2));
        addPort(r1, "000000000110", ip(192, 168, 1, 1));
        addPort(r1, "000000000111", ip(192, 168, 2, 2));
        bench.connect(a.getInterface(0), r0.getInterface(0));
        bench.connect(r1.getInterface(1), b.getInterface(0));
        if (cabled)
            cable();
        bench.runUntil(1e3);
    }
    // Connects R0 to R1 and lets the link come up before returning. It can be called again after a
    // disconnect and then keeps the new cable.
    void cable()
    {
        middle = &bench.connect(r0.getInterface(1), r1.getInterface(0));
        bench.runUntil(bench.now() + 1e3);
    }
    // Three echoes from A to B; the number answered.
    int answered()
    {
        // Earlier replies have to go first, or they would be counted again. Timeouts also land in
        // results, but their text does not start with the reply prefix. The call moves the clock
        // on by 10 s.
        console.results.clear();
        ping(a.getPing(), ip(192, 168, 2, 10));
        bench.runUntil(bench.now() + 10e9);
        return int(std::count_if(console.results.begin(), console.results.end(),
                                 [](const std::string& l) { return l.rfind("Odpoved od 192.168.2.10", 0) == 0; }));
    }
};

TEST(RouterStaticRoute, ByInterfaceAsksForTheDestinationItself)
{
    TwoRouters n;
    n.r0.addStaticRoute(C_StaticRoute{ip(192, 168, 2, 0), MASK_24, IpAddress(), 1, 1});
    n.r1.addStaticRoute(C_StaticRoute{ip(192, 168, 0, 0), MASK_24, IpAddress(), 0, 1});
    EXPECT_EQ(n.answered(), 3);
    // R1's proxy ARP answers for B's address.
    EXPECT_TRUE(n.bench.logged("R0 poslal ziadost o MAC pre IP:  192.168.2.10"));
    EXPECT_FALSE(n.bench.logged("R0 poslal ziadost o MAC pre IP:  0.0.0.0"));
}

// A configured static route and an installed one are two things. The router keeps the configured
// list whatever the link does, while the table holds the route just as long as interface 1 can be
// used.
TEST(RouterStaticRoute, TypedBeforeTheCableIsKeptAndFollowsTheLink)
{
    TwoRouters n(false);
    const C_StaticRoute toB{ip(192, 168, 2, 0), MASK_24, ip(192, 168, 1, 1), 1, 1};
    // Accepted although there is no cable yet: true means that it was added to the configuration,
    // not that it is in the table.
    EXPECT_TRUE(n.r0.addStaticRoute(toB));
    EXPECT_FALSE(n.r0.addStaticRoute(toB));  // configured once
    n.r1.addStaticRoute(C_StaticRoute{ip(192, 168, 0, 0), MASK_24, ip(192, 168, 1, 2), 0, 1});
    EXPECT_FALSE(n.r0.isInstalled(toB));
    EXPECT_EQ(n.r0.staticRoutes(), std::vector<C_StaticRoute>{toB});
    EXPECT_EQ(n.answered(), 0);

    n.cable();
    EXPECT_TRUE(n.r0.isInstalled(toB));
    EXPECT_EQ(n.answered(), 3);

    // Cut: out of the table, still configured; cabled again: back, once.
    n.bench.disconnect(*n.middle);
    n.bench.runUntil(n.bench.now() + 1e3);
    EXPECT_FALSE(n.r0.isInstalled(toB));
    EXPECT_EQ(n.r0.staticRoutes().size(), 1u);
    n.cable();
    EXPECT_EQ(n.answered(), 3);
    // Shut down and up again the same way.
    n.r0.getRouterInterface(1)->setAdminShutdown(1);
    EXPECT_FALSE(n.r0.isInstalled(toB));
    n.r0.getRouterInterface(1)->setAdminShutdown(0);
    // The full table, and not just isInstalled, because a route put back twice after the cut and
    // the shutdown would show here as a repeated entry.
    EXPECT_EQ(routeText(n.r0.getRouteTable()),
              "192.168.2.0/255.255.255.0 if1 d1 m1;192.168.1.0/255.255.255.0 if1 d0 m0;"
              "192.168.0.0/255.255.255.0 if0 d0 m0;");

    EXPECT_TRUE(n.r0.removeStaticRouteVia(toB.network, toB.mask, toB.nextHop));
    EXPECT_FALSE(n.r0.isInstalled(toB));
    EXPECT_TRUE(n.r0.staticRoutes().empty());
}

TEST(RouterStaticRoute, AnInvalidRipRouteNeverGivesTheNextHop)
{
    // R0 has a default route to R1 and an invalid RIP route to 192.168.2.0
    // through its LAN: forwarding and the next hop both follow the default.
    TwoRouters n;
    n.r0.addStaticRoute(C_StaticRoute{IpAddress(), IpAddress(), ip(192, 168, 1, 1), 1, 1});
    n.r1.addStaticRoute(C_StaticRoute{ip(192, 168, 0, 0), MASK_24, ip(192, 168, 1, 2), 0, 1});
    RouteEntry& dead =
        n.r0.getRouteTable().addRoute(ip(192, 168, 2, 0), MASK_24, ip(192, 168, 0, 99), 0, RIP_DISTANCE, RIP_INFINITY);
    dead.valid = 0;
    EXPECT_EQ(n.answered(), 3);
    EXPECT_FALSE(n.bench.logged("R0 poslal ziadost o MAC pre IP:  192.168.0.99"));
    EXPECT_TRUE(n.bench.logged("R0 poslal ziadost o MAC pre IP:  192.168.1.1"));
}

// --- tracert --------------------------------------------------------------------

std::string hopLine(int hop, const std::string& probes, const std::string& address)
{
    // Each probe text brings its own leading tab, so the first hop reads "1.", the three times, a
    // tab with three spaces, and the address.
    return std::to_string(hop) + "." + probes + "\t   " + address + "\r\n";
}
const std::string HEADER_B2 = "\r\nTrasovanie cesty k 192.168.2.10 s maximalnou dlzkou cesty 30.\r\n";
const std::string DONE = "\tTrasovanie ukoncene\r\nPC>";

TEST(Tracert, TargetTwoRoutersAwayTakesThreeHops)
{
    Chain n(2);
    // Set by hand so that the check further down can see the trace release the console at its end.
    n.console.setBusy(true);
    ASSERT_TRUE(n.a.getTracert().startByIp(ip(192, 168, 2, 10)));
    n.bench.runUntil(30e9);
    // Each router answers with the address of the interface facing A. The first probe of a hop is
    // slower by 0.2 ms, and the third hop is B itself.
    EXPECT_EQ(n.console.transcript, HEADER_B2 + hopLine(1, "\t0.9 ms\t0.7 ms\t0.7 ms", "192.168.0.1") +
                                        hopLine(2, "\t1.3 ms\t1.1 ms\t1.1 ms", "192.168.1.1") +
                                        hopLine(3, "\t1.9 ms\t1.7 ms\t1.7 ms", "192.168.2.10") + DONE);
    EXPECT_FALSE(n.console.busy);
    // Two routers with three expired probes each; the probes of the third hop reach B and do not
    // expire.
    EXPECT_EQ(n.bench.count("A ------> Time Exceeded"), 6);
    EXPECT_EQ(n.a.getPing().getCount(), 3);
}

// Thirty hops by default, or the number given: a target six routers away
// is reached unless the trace is shorter; a plain ping works afterwards.
TEST(Tracert, GoesUpToTheMostHopsAndPlainPingWorksAgain)
{
    struct Row {
        int hops;
        const char* header;
        const char* end;  // the last hop line and the closing line
        int lastHop;
    };
    const Row rows[] = {
        {TRACERT_MAX_HOPS, "s maximalnou dlzkou cesty 30.\r\n1.", "\t   192.168.6.10\r\n\tTrasovanie ukoncene\r\nPC>",
         7},
        {7, "s maximalnou dlzkou cesty 7.\r\n1.", "\t   192.168.6.10\r\n\tTrasovanie ukoncene\r\nPC>", 7},
        {5, "s maximalnou dlzkou cesty 5.\r\n1.", "\t   192.168.4.1\r\n\tTrasovanie ukoncene\r\nPC>", 5},
        {1, "s maximalnou dlzkou cesty 1.\r\n1.", "\t   192.168.0.1\r\n\tTrasovanie ukoncene\r\nPC>", 1},
    };
    for (const Row& row : rows) {
        Chain n(6);
        ASSERT_TRUE(n.a.getTracert().startByIp(ip(192, 168, 6, 10), row.hops));
        n.bench.runUntil(30e9);
        const std::string& t = n.console.transcript;
        EXPECT_EQ(t.rfind(std::string("\r\nTrasovanie cesty k 192.168.6.10 ") + row.header, 0), 0u) << t;
        EXPECT_EQ(t.substr(t.size() - std::string(row.end).size()), row.end) << t;
        EXPECT_NE(t.find("\r\n" + std::to_string(row.lastHop) + "."), std::string::npos) << t;
        // Together with the check above this pins the last hop: its line is there and the
        // following number is not.
        EXPECT_EQ(t.find("\r\n" + std::to_string(row.lastHop + 1) + "."), std::string::npos) << t;
        n.console.transcript.clear();
        // A small time to live left behind by the trace would stop this ping on the way: after the
        // rows with 5 and 1 hops it could not cross six routers.
        ping(n.a.getPing(), ip(192, 168, 6, 10));
        n.bench.runUntil(40e9);
        ASSERT_EQ(n.console.results.size(), 3u) << row.hops;
        EXPECT_EQ(n.console.results[0].rfind("Odpoved od 192.168.6.10", 0), 0u) << row.hops;
    }
}

TEST(Tracert, SilentHopPrintsStarsAndTheTraceGoesOn)
{
    Chain n(2, false);  // R1 cannot answer back to A's network
    ASSERT_TRUE(n.a.getTracert().startByIp(ip(192, 168, 2, 10), 5));
    n.bench.runUntil(60e9);
    const std::string silent = "\t*\t*\t*\tVyprsal casovy limit ziadosti\r\n";
    // R0 answers because A is on its own network. B does receive the probes from hop 3 on, but its
    // replies go through R1 as well, so those hops stay silent and the trace runs to its limit of
    // 5.
    EXPECT_EQ(n.console.transcript, "\r\nTrasovanie cesty k 192.168.2.10 s maximalnou dlzkou cesty 5.\r\n" +
                                        hopLine(1, "\t0.9 ms\t0.7 ms\t0.7 ms", "192.168.0.1") + "2." + silent + "3." +
                                        silent + "4." + silent + "5." + silent + DONE);
}

TEST(Tracert, ControlCEndsAfterTheHopInProgressAndRestoresTheCount)
{
    Chain n(6);
    C_Tracert& tracert = n.a.getTracert();
    ASSERT_TRUE(tracert.startByIp(ip(192, 168, 6, 10)));
    n.bench.runUntil(5e3);  // inside hop 2 (a probe takes about a microsecond)
    ASSERT_NE(n.console.transcript.find("\r\n2."), std::string::npos);
    // A second trace is refused while one is running, and the running one goes on undisturbed.
    EXPECT_FALSE(tracert.startByIp(ip(192, 168, 6, 10)));
    tracert.interrupt();
    n.bench.runUntil(30e9);
    const std::string& t = n.console.transcript;
    EXPECT_NE(t.find("\r\n2.\t"), std::string::npos);
    EXPECT_EQ(t.find("\r\n3."), std::string::npos);
    // The closing text is 18 characters long: 2 for the line break, 11 for the words, 2 for the
    // next break and 3 for the prompt.
    EXPECT_EQ(t.substr(t.size() - 18), "\r\nControl - C\r\nPC>");
    EXPECT_FALSE(tracert.isInterrupted());
    EXPECT_EQ(n.a.getPing().getCount(), 3);
}

TEST(Tracert, RestoresTheCountKeptAtTheStartOfTheLastHop)
{
    struct Row {
        int routers;
        int count;  // the ping's count afterwards
    };
    // With no router the target is A's own address, which is not probed, so the 7 stays. With one
    // router the trace takes two hops; by the start of the second the count is already the 3 of
    // the probes, and that is the value put back.
    for (const Row& row : {Row{0, 7}, Row{1, 3}}) {
        Chain n(row.routers);
        n.a.getPing().setCount(7);
        const IpAddress target = row.routers == 0 ? ip(192, 168, 0, 10) : ip(192, 168, 1, 10);
        ASSERT_TRUE(n.a.getTracert().startByIp(target));
        n.bench.runUntil(30e9);
        EXPECT_EQ(n.a.getPing().getCount(), row.count) << row.routers;
    }
}

TEST(Tracert, OwnAndBroadcastTargetsAreNotTraced)
{
    struct Row {
        IpAddress target;
        std::string transcript;
    };
    const Row rows[] = {
        {ip(192, 168, 0, 10),
         "\r\nTrasovanie cesty k 192.168.0.10 s maximalnou dlzkou cesty 30.\r\n"
         "\r\n\t< 1 ms\t< 1ms\t< 1ms\t192.168.0.10\r\n" +
             DONE},
        {ip(255, 255, 255, 255),
         "\r\nTrasovanie cesty k 255.255.255.255 s maximalnou dlzkou cesty 30.\r\n"
         "\r\n\t< 1 ms\t< 1ms\t< 1ms\t255.255.255.255\r\n"
         "\r\n\tZadanu adresu nie je mozne trasovat!!! (broadcast IP)\r\n"
         "\tCheck address and try again!\r\n" +
             DONE},
    };
    for (const Row& row : rows) {
        Chain n(1);
        ASSERT_TRUE(n.a.getTracert().startByIp(row.target));
        n.bench.runUntil(1e9);
        EXPECT_EQ(n.console.transcript, row.transcript);
        // The line of times in the transcript is printed without measuring anything: no echo may
        // leave A for either target.
        EXPECT_FALSE(n.bench.logged("A Posiela ICMP paket"));
    }
}

TEST(Tracert, NameWithoutDnsClientIsRefused)
{
    Chain n(1);
    n.console.setBusy(true);
    n.a.getTracert().startByName("server");
    // No clock run comes before this: the refusal is printed within the call, and the console is
    // released as well.
    EXPECT_EQ(n.console.transcript, "\r\nError resolving name, DNS client does not exist on this device.\r\n\r\nPC>");
    EXPECT_FALSE(n.console.busy);
}

// 10.9.9.0/24 sends R0 to R1 and R1 back to R0: a loop of static routes.
// The probes whose time to live runs out at R0 arrive from R1, on the far
// side from A; R0's answer is routed back to A like any packet R0 sends.
struct Loop : Chain {
    Loop() : Chain(2)
    {
        router(0).getRouteTable().addRoute(ip(10, 9, 9, 0), MASK_24, ip(192, 168, 1, 1), 1, 1, 1);
        router(1).getRouteTable().addRoute(ip(10, 9, 9, 0), MASK_24, ip(192, 168, 1, 2), 0, 1, 1);
    }
};

TEST(Tracert, IntoARoutingLoopNamesEveryHop)
{
    Loop n;
    ASSERT_TRUE(n.a.getTracert().startByIp(ip(10, 9, 9, 9), 6));
    n.bench.runUntil(60e9);
    const std::string& t = n.console.transcript;
    std::vector<std::string> hops;
    // Each address stands between a tab with three spaces, 4 characters, and the end of its line.
    // The search resumes one character further on, so every hop line is found once and in order.
    for (std::size_t at = t.find("\t   "); at != std::string::npos; at = t.find("\t   ", at + 1))
        hops.push_back(t.substr(at + 4, t.find("\r\n", at) - at - 4));
    EXPECT_EQ(hops, (std::vector<std::string>{"192.168.0.1", "192.168.1.1", "192.168.0.1", "192.168.1.1", "192.168.0.1",
                                              "192.168.1.1"}))
        << t;
    EXPECT_EQ(t.find("*"), std::string::npos) << t;
    // Six hops with three probes each, every one of them expired in the loop.
    EXPECT_EQ(n.bench.count("A ------> Time Exceeded"), 18);
}

// A plain ping into the loop: every echo runs out somewhere in it, and
// each expiry is reported; a router answers an expiry back to a ping it
// sent itself too.
TEST(RouterForwarding, PingIntoARoutingLoopReportsEachExpiry)
{
    struct Row {
        const char* from;
        int ttl;
    };
    // Who drops the echo depends on whether the time to live is odd or even. R0 is the first to
    // receive it from either sender, so 127 runs out at R0 and 126 at R1. From R1 the value 4
    // arrives at R0 as 4, at R1 as 3, at R0 as 2 and ends as 1 at R1, the sender.
    for (const Row& row : {Row{"A", 127}, Row{"A", 126}, Row{"R1", 127}, Row{"R1", 4}}) {
        Loop n;
        CaptureConsole rc{"Router>"};
        n.bench.attachConsole(n.router(1), &rc);
        C_Ping& p = std::string(row.from) == "A" ? n.a.getPing() : n.router(1).getPing();
        CaptureConsole& console = std::string(row.from) == "A" ? n.console : rc;
        p.setTtl(row.ttl);
        ping(p, ip(10, 9, 9, 9));
        n.bench.runUntil(10e9);
        EXPECT_EQ(console.results, std::vector<std::string>(3, "Hostitel 10.9.9.9 nedosiahnutelny! "))
            << row.from << " " << row.ttl;
    }
}

// An error answers the echo it quotes: destination unreachable about
// another datagram of A's never ends the echo under way.
TEST(RouterForwarding, AnErrorAboutAnotherDatagramLeavesThePingAlone)
{
    Chain n(1);
    ping(n.a.getPing(), ip(192, 168, 1, 10));
    // Sent while the first echo is under way, so the error for this datagram reaches A during the
    // ping.
    n.a.getIpService()->deliverOutgoing(datagram(ip(192, 168, 0, 10), NOWHERE, IP_PROTOCOL_UDP, 64));
    n.bench.runUntil(10e9);
    // Makes sure that the error did arrive; without it the three replies below would prove
    // nothing.
    EXPECT_EQ(n.bench.count(UNDELIVERED), 1);
    ASSERT_EQ(n.console.results.size(), 3u);
    for (const std::string& r : n.console.results)
        EXPECT_EQ(r.rfind("Odpoved od 192.168.1.10", 0), 0u) << r;
}

// A probe answered with destination unreachable ends the trace: here A
// has no route off its network, and its own ICMP says so at once.
TEST(Tracert, AnUnreachableTargetEndsTheTrace)
{
    Chain n(1);
    // Two empty addresses name the default route, A's one way off its network.
    n.a.getRouteTable().removeRoute(IpAddress(), IpAddress());
    ASSERT_TRUE(n.a.getTracert().startByIp(NOWHERE));
    n.bench.runUntil(30e9);
    // The answer comes from A itself, so the hop line names the target and the times are the
    // shortest possible. One hop is enough to end the trace, and no echo has left A.
    EXPECT_EQ(n.console.transcript, "\r\nTrasovanie cesty k 172.16.0.1 s maximalnou dlzkou cesty 30.\r\n" +
                                        hopLine(1, "\t0.1 ms\t0.1 ms\t0.1 ms", "172.16.0.1") + DONE);
    EXPECT_FALSE(n.bench.logged("A Posiela ICMP paket"));
}

TEST(Tracert, FromARouter)
{
    Chain n(2);
    CaptureConsole rc{"Router>"};
    n.bench.attachConsole(n.router(0), &rc);
    ASSERT_TRUE(n.router(0).getTracert().startByIp(ip(192, 168, 2, 10)));
    n.bench.runUntil(30e9);
    // Traced from R0 the path is one hop shorter than from A: R0 does not count itself, so R1 is
    // hop 1 and B is hop 2. The closing prompt is the router's.
    EXPECT_EQ(rc.transcript, HEADER_B2 + hopLine(1, "\t0.9 ms\t0.7 ms\t0.7 ms", "192.168.1.1") +
                                 hopLine(2, "\t1.5 ms\t1.3 ms\t1.3 ms", "192.168.2.10") +
                                 "\tTrasovanie ukoncene\r\nRouter>");
}

}  // namespace
