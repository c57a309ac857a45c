// The spanning tree in a changing lab: rings larger than three, hub
// segments, two ports of one bridge on one segment, ports cabled after the
// tree settled and the loss of the root. Run unpaced.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "devices/c_hub.h"
#include "devices/c_managedswitch.h"
#include "devices/c_servicestp.h"
#include "devices/c_switch.h"
#include "support/bpduprobe.h"
#include "support/macsupport.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

constexpr double SECOND = 1e9;
constexpr double CONVERGED = 48 * SECOND;

// A lab of managed switches, hubs and stations; MAC texts order the
// bridges in the order they are added.
class StpLab : public ::testing::Test {
protected:
    C_ManagedSwitch& bridge(const std::string& name, int ports = 4)
    {
        auto& s = bench.add<C_ManagedSwitch>(name);
        char mac[13];
        std::snprintf(mac, sizeof mac, "0000000000%02x", int(bridges.size()) + 1);
        s.addInterfaces(macOf(mac), ports);
        bridges.push_back(&s);
        return s;
    }
    C_Hub& hub(const std::string& name, int ports = 4)
    {
        auto& h = bench.add<C_Hub>(name);
        h.addInterfaces(macOf("00000000cc" + std::to_string(10 + hubs++)), ports);
        return h;
    }
    Station& station(const std::string& name)
    {
        char mac[13];
        std::snprintf(mac, sizeof mac, "00000000a%03x", int(stations.size()) + 1);
        stations.push_back(&bench.add<Station>(name, macOf(mac)));
        return *stations.back();
    }
    C_Connection& cable(C_Device& a, int pa, C_Device& b, int pb)
    {
        return bench.connect(a.getInterface(pa), b.getInterface(pb));
    }

    // Linked ports of every bridge that hear other bridges and block.
    int blockedPorts()
    {
        int n = 0;
        for (C_ManagedSwitch* s : bridges)
            for (int p = 0; p < s->getInterfaceCount(); ++p)
                n += s->getPort(p)->isLinked() && s->getPort(p)->participating &&
                     s->getPort(p)->getPortState() == StpState::Blocking;
        return n;
    }
    static int dataFrames(Station& s)
    {
        int n = 0;
        for (const ReceivedFrame& f : s.received())
            n += f.dst != MAC_STP_GROUP;
        return n;
    }
    // Every station broadcasts once and sends one frame to every other; the
    // data frames each station received. Each should get 2 x (stations - 1).
    std::vector<int> exchange()
    {
        std::vector<int> before;
        for (Station* s : stations)
            before.push_back(dataFrames(*s));
        for (Station* s : stations) {
            s->send(MAC_BROADCAST);
            bench.runUntil(bench.now() + 1e6);
        }
        for (Station* from : stations)
            for (Station* to : stations)
                if (from != to) {
                    from->send(to->getInterface(0)->getMac());
                    bench.runUntil(bench.now() + 1e6);
                }
        bench.runUntil(bench.now() + 10 * SECOND);
        std::vector<int> got;
        for (std::size_t i = 0; i < stations.size(); ++i)
            got.push_back(dataFrames(*stations[i]) - before[i]);
        return got;
    }
    std::vector<int> everyoneOnce() const { return std::vector<int>(stations.size(), 2 * (int(stations.size()) - 1)); }
    // Frames on their way or waiting anywhere in the lab.
    int framesInFlight()
    {
        int n = 0;
        for (C_ManagedSwitch* s : bridges)
            for (int p = 0; p < s->getInterfaceCount(); ++p)
                n += s->getPort(p)->getPort()->transmitBuffer().getLength() +
                     s->getPort(p)->getPort()->receiveBuffer().getLength();
        return n;
    }

    NetworkBench bench;
    std::vector<C_ManagedSwitch*> bridges;
    std::vector<Station*> stations;
    int hubs = 0;
};

// --- rings ------------------------------------------------------------------------

// S1 - S2 - S3 - S4 - S1 through ports 0 and 1, a station on port 2 of each.
TEST_F(StpLab, ARingOfFourBlocksExactlyOnePortAndRelaysTheRootPathCost)
{
    for (int i = 0; i < 4; ++i)
        cable(station("H" + std::to_string(i + 1)), 0, bridge("S" + std::to_string(i + 1)), 2);
    for (int i = 0; i < 4; ++i)
        cable(*bridges[i], 0, *bridges[(i + 1) % 4], 1);
    bench.runUntil(CONVERGED + 5 * SECOND);

    EXPECT_EQ(blockedPorts(), 1);
    EXPECT_TRUE(bridges[0]->isRoot);
    const int link = bridges[0]->getPort(0)->linkCost();
    // S3 is two links from the root either way round.
    EXPECT_EQ(bridges[1]->rootPathCost, link);
    EXPECT_EQ(bridges[2]->rootPathCost, 2 * link);
    EXPECT_EQ(bridges[3]->rootPathCost, link);
    EXPECT_EQ(exchange(), everyoneOnce());
    // Settled means settled: ten minutes on, nothing has changed.
    bench.runUntil(bench.now() + 600 * SECOND);
    EXPECT_FALSE(bench.logged("S3  vyprsal Max age timer"));
    EXPECT_EQ(bench.count("S1 Root zmena topologie"), 1);
    EXPECT_EQ(blockedPorts(), 1);
    EXPECT_EQ(exchange(), everyoneOnce());
}

// A ring of three and a fourth bridge cabled to S2 and S3: two loops, one
// not through the root S1. Topology-change notices must not circle either one.
class TwoLoops : public StpLab, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoLoops, SettleWithOneBlockedPortPerLoopAndNoStorm)
{
    const bool fourthLater = GetParam();
    for (int i = 0; i < 4; ++i)
        cable(station("H" + std::to_string(i + 1)), 0, bridge("S" + std::to_string(i + 1)), 3);
    for (int i = 0; i < 3; ++i)
        cable(*bridges[size_t(i)], 0, *bridges[size_t(i + 1) % 3], 1);
    if (fourthLater)
        bench.runUntil(CONVERGED + 5 * SECOND);
    cable(*bridges[3], 0, *bridges[1], 2);
    cable(*bridges[3], 1, *bridges[2], 2);
    // In small steps, so that a storm fails the test before it eats memory.
    const double end = bench.now() + 2 * CONVERGED;
    while (bench.now() < end) {
        bench.runUntil(bench.now() + SECOND / 100);
        ASSERT_LT(bench.log().size(), 20000u);
        ASSERT_LT(framesInFlight(), 100);
    }
    EXPECT_EQ(blockedPorts(), 2);
    EXPECT_EQ(exchange(), everyoneOnce());
}

INSTANTIATE_TEST_SUITE_P(FourthBridge, TwoLoops, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "CabledLater" : "CabledAtStart"; });

// A settled ring of three; one bridge gets a new MAC. The tree is then the
// one a lab built with that MAC from the start settles to.
struct NewMac {
    const char* name;
    int bridge;
    const char* mac;
    int root;
};
void PrintTo(const NewMac& c, std::ostream* os)
{
    *os << c.name;
}
class BridgeMac : public StpLab, public ::testing::WithParamInterface<NewMac> {};

TEST_P(BridgeMac, TheTreeFollowsANewBridgeMac)
{
    for (int i = 0; i < 3; ++i)
        cable(station("H" + std::to_string(i + 1)), 0, bridge("S" + std::to_string(i + 1)), 2);
    for (int i = 0; i < 3; ++i)
        cable(*bridges[size_t(i)], 0, *bridges[size_t(i + 1) % 3], 1);
    bench.runUntil(CONVERGED + 5 * SECOND);
    ASSERT_TRUE(bridges[0]->isRoot);

    bridges[size_t(GetParam().bridge)]->setBridgeMac(macOf(GetParam().mac));
    // An old root identity that is gone is forgotten after max age.
    bench.runUntil(bench.now() + 3 * CONVERGED);
    const C_ManagedSwitch& root = *bridges[size_t(GetParam().root)];
    EXPECT_EQ(root.bridgeMac, root.rootMac);
    for (const C_ManagedSwitch* s : bridges) {
        EXPECT_EQ(s->isRoot, s == &root) << s->getName();
        EXPECT_EQ(s->rootMac, root.bridgeMac) << s->getName();
        EXPECT_EQ(s->getBridgeState(), StpState::Forwarding) << s->getName();
    }
    EXPECT_EQ(blockedPorts(), 1);
    EXPECT_EQ(exchange(), everyoneOnce());
}

INSTANTIATE_TEST_SUITE_P(Ring, BridgeMac,
                         ::testing::Values(NewMac{"ABridgeBecomesTheRoot", 2, "000000000000", 2},
                                           NewMac{"TheRootGivesWay", 0, "0000000000ff", 1},
                                           NewMac{"TheRootStays", 1, "0000000000fe", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// S1 - S2 - S3 - S4 - S5: the far end hears the root only through relays.
TEST_F(StpLab, ALineOfFiveSettlesAndStaysSettled)
{
    for (int i = 0; i < 5; ++i)
        cable(station("H" + std::to_string(i + 1)), 0, bridge("S" + std::to_string(i + 1)), 2);
    for (int i = 0; i < 4; ++i)
        cable(*bridges[i], 0, *bridges[i + 1], 1);
    bench.runUntil(CONVERGED + 10 * SECOND);
    for (C_ManagedSwitch* s : bridges)
        EXPECT_EQ(s->getBridgeState(), StpState::Forwarding) << s->getName();
    EXPECT_EQ(blockedPorts(), 0);
    EXPECT_EQ(exchange(), everyoneOnce());
    bench.runUntil(bench.now() + 600 * SECOND);
    for (const std::string& m : bench.messages())
        EXPECT_EQ(m.find("vyprsal Max age timer"), std::string::npos) << m;
    EXPECT_EQ(exchange(), everyoneOnce());
}

// A Hello relayed by a bridge in forwarding carries that bridge's cost.
TEST_F(StpLab, ARelayedHelloCarriesTheRelayingBridgesCost)
{
    C_ManagedSwitch& root = bridge("R");
    C_ManagedSwitch& mid = bridge("M");
    BpduProbe& probe = bench.add<BpduProbe>("P", MacAddress("0000000000ff"));
    cable(root, 0, mid, 0);
    cable(probe, 0, mid, 1);
    // A neighbour with a worse root, so that M relays to it.
    BpduFields worse;
    worse.rootMac = worse.bridgeMac = "0000000000ff";
    probe.sendConfig(worse);
    bench.runUntil(CONVERGED + 5 * SECOND);
    ASSERT_EQ(mid.getBridgeState(), StpState::Forwarding);
    ASSERT_GT(mid.rootPathCost, 0);
    probe.received().clear();
    bench.runUntil(bench.now() + 4 * SECOND);
    int hellos = 0;
    for (const ProbeFrame& f : probe.received()) {
        if (f.kind != BPDU_KIND_HELLO)
            continue;
        ++hellos;
        C_Packet p;
        (void)p.setLength(int(f.bytes.size()));
        std::copy(f.bytes.begin(), f.bytes.end(), p.data());
        ASSERT_TRUE(C_ProtEthernet::decapsulate(p));
        EXPECT_EQ(C_ProtStp::getRootPathCost(p), mid.rootPathCost);
        EXPECT_EQ(C_ProtStp::getRootMac(p), root.bridgeMac);
    }
    EXPECT_GE(hellos, 1);
}

// S1 - S2 - hub - S3 - S1: the hub segment with its station sits inside
// the ring.
TEST_F(StpLab, AHubSegmentInsideTheRingKeepsItsStationsConnected)
{
    for (int i = 0; i < 3; ++i)
        cable(station("H" + std::to_string(i + 1)), 0, bridge("S" + std::to_string(i + 1)), 2);
    C_Hub& h = hub("X");
    cable(station("HX"), 0, h, 2);
    cable(*bridges[0], 0, *bridges[1], 1);
    cable(*bridges[1], 0, h, 0);
    cable(h, 1, *bridges[2], 1);
    cable(*bridges[2], 0, *bridges[0], 1);
    bench.runUntil(CONVERGED + 5 * SECOND);

    EXPECT_EQ(blockedPorts(), 1);
    EXPECT_EQ(exchange(), everyoneOnce());
}

// --- two ports of one bridge on one segment ---------------------------------------

struct SameSegmentCase {
    const char* name;
    bool withRoot;  // a bridge with a smaller MAC behind port 2
};
void PrintTo(const SameSegmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SameSegment : public StpLab, public ::testing::WithParamInterface<SameSegmentCase> {};

TEST_P(SameSegment, TheLowerPortStaysDesignatedTheOtherBlocks)
{
    C_ManagedSwitch* up = GetParam().withRoot ? &bridge("R") : nullptr;
    C_ManagedSwitch& m = bridge("M");
    C_Hub& h = hub("X");
    cable(m, 0, h, 0);
    cable(m, 1, h, 1);
    cable(station("HX"), 0, h, 2);
    cable(station("HM"), 0, m, 3);
    if (up) {
        cable(*up, 0, m, 2);
        cable(station("HR"), 0, *up, 1);
    }
    bench.runUntil(CONVERGED + 5 * SECOND);

    EXPECT_EQ(m.getPort(0)->getPortState(), StpState::Forwarding);
    EXPECT_EQ(m.getPort(1)->getPortState(), StpState::Blocking);
    EXPECT_EQ(exchange(), everyoneOnce());
    // Nothing circles: after a minute the lab is as quiet as before.
    const int quiet = framesInFlight();
    bench.runUntil(bench.now() + 60 * SECOND);
    EXPECT_LE(framesInFlight(), quiet + 2);
    EXPECT_LT(bench.log().size(), 5000u);
}

INSTANTIATE_TEST_SUITE_P(Bridge, SameSegment,
                         ::testing::Values(SameSegmentCase{"AtTheRoot", false}, SameSegmentCase{"BelowTheRoot", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- ports cabled after the tree settled -------------------------------------------

// R - M settled; then a station, a plain switch with a station, or a second
// cable between the bridges arrives.
TEST_F(StpLab, AStationCabledLaterForwardsAfterOneForwardDelayWithoutAReset)
{
    C_ManagedSwitch& r = bridge("R");
    C_ManagedSwitch& m = bridge("M");
    cable(r, 0, m, 0);
    cable(station("HR"), 0, r, 1);
    bench.runUntil(CONVERGED + 5 * SECOND);
    ASSERT_EQ(m.getBridgeState(), StpState::Forwarding);
    const int resets = bench.count("R Root zmena topologie");

    const double t = bench.now();
    cable(station("HM"), 0, m, 1);
    bench.runUntil(t + 15 * SECOND - 1e6);
    EXPECT_EQ(m.getPort(1)->getPortState(), StpState::Blocking);
    bench.runUntil(t + 15 * SECOND + 1e6);
    EXPECT_EQ(m.getPort(1)->getPortState(), StpState::Forwarding);
    EXPECT_EQ(m.getBridgeState(), StpState::Forwarding);
    EXPECT_EQ(r.getBridgeState(), StpState::Forwarding);
    EXPECT_EQ(bench.count("R Root zmena topologie"), resets);
    EXPECT_EQ(exchange(), everyoneOnce());
}

TEST_F(StpLab, APlainSwitchCabledLaterForwards)
{
    C_ManagedSwitch& m = bridge("M");
    cable(station("HM"), 0, m, 0);
    bench.runUntil(CONVERGED);
    C_Switch& plain = bench.add<C_Switch>("P");
    plain.addInterfaces("00000000dd01", 3);
    cable(plain, 0, m, 1);
    cable(station("HP"), 0, plain, 1);
    bench.runUntil(bench.now() + 16 * SECOND);
    EXPECT_EQ(m.getPort(1)->getPortState(), StpState::Forwarding);
    EXPECT_EQ(exchange(), everyoneOnce());
}

TEST_F(StpLab, ASecondCableBetweenSettledBridgesIsBlocked)
{
    C_ManagedSwitch& r = bridge("R");
    C_ManagedSwitch& m = bridge("M");
    cable(r, 0, m, 0);
    cable(station("HR"), 0, r, 2);
    cable(station("HM"), 0, m, 2);
    bench.runUntil(CONVERGED + 5 * SECOND);
    cable(r, 1, m, 1);
    bench.runUntil(bench.now() + CONVERGED + 5 * SECOND);
    EXPECT_TRUE(m.getPort(1)->participating);
    EXPECT_EQ(blockedPorts(), 1);
    EXPECT_EQ(m.getPort(1)->getPortState(), StpState::Blocking);
    EXPECT_EQ(exchange(), everyoneOnce());
}

// --- the loss of the root ------------------------------------------------------------

// A probe plays the root: Hellos every two seconds until it falls silent.
class MaxAge : public StpLab, public ::testing::WithParamInterface<double> {};

TEST_P(MaxAge, ABridgeStandsAsRootMaxAgeAfterTheLastHello)
{
    C_ManagedSwitch& m = bridge("M");
    BpduProbe& root = bench.add<BpduProbe>("P", MacAddress("000000000000"));
    cable(root, 0, m, 0);
    BpduFields hello;
    hello.rootMac = hello.bridgeMac = "000000000000";
    const double silent = GetParam() * SECOND;
    for (double t = 0; t < silent; t += 2 * SECOND) {
        bench.runUntil(t);
        root.sendConfig(hello);
    }
    // Counted from the last Hello, or from forwarding if that comes later.
    double from = silent - 2 * SECOND;
    while (m.getBridgeState() != StpState::Forwarding)
        bench.runUntil(bench.now() + 1e7);
    from = std::max(from, bench.now() - 1e7);
    bench.runUntil(from + 20 * SECOND - 1e6);
    EXPECT_FALSE(m.isRoot);
    EXPECT_FALSE(bench.logged("M  vyprsal Max age timer"));
    bench.runUntil(from + 20 * SECOND + 2e7);
    EXPECT_EQ(bench.count("M  vyprsal Max age timer"), 1);
    EXPECT_TRUE(m.isRoot);
    EXPECT_EQ(m.rootMac, m.bridgeMac);
    // No restart: the port towards the silent root now speaks for its
    // segment and goes on forwarding.
    EXPECT_EQ(m.getBridgeState(), StpState::Forwarding);
    EXPECT_TRUE(m.getPort(0)->isDesignated);
    EXPECT_EQ(m.getPort(0)->getPortState(), StpState::Forwarding);
    // The new root says so at once.
    EXPECT_TRUE(bench.logged("M  Root posiela Hello"));
}

// Silent while the bridge is forwarding, or from before it forwards.
INSTANTIATE_TEST_SUITE_P(Silence, MaxAge, ::testing::Values(60.0, 90.0, 40.0),
                         [](const auto& row) { return "SilentAfter" + std::to_string(int(row.param)) + "Seconds"; });

// The ring of three of the ring lab; its root goes, cables first, as the
// editor deletes it.
TEST_F(StpLab, WhenTheRootGoesTheOthersElectANewOneAndForwardAgain)
{
    std::vector<C_Connection*> rootCables;
    for (int i = 0; i < 3; ++i)
        rootCables.push_back(&cable(station("H" + std::to_string(i + 1)), 0, bridge("S" + std::to_string(i + 1)), 2));
    rootCables.resize(1);
    for (int i = 0; i < 3; ++i) {
        C_Connection& c = cable(*bridges[i], 0, *bridges[(i + 1) % 3], 1);
        if (i != 1)
            rootCables.push_back(&c);
    }
    bench.runUntil(CONVERGED + 5 * SECOND);
    ASSERT_EQ(blockedPorts(), 1);

    const double t = bench.now();
    for (C_Connection* c : rootCables)
        bench.disconnect(*c);
    bench.remove(*bridges[0]);
    bridges.erase(bridges.begin());
    stations.erase(stations.begin());
    bench.runUntil(t + CONVERGED + 2 * SECOND);
    EXPECT_TRUE(bridges[0]->isRoot);
    EXPECT_FALSE(bridges[1]->isRoot);
    EXPECT_EQ(bridges[1]->rootMac, bridges[0]->bridgeMac);
    EXPECT_EQ(blockedPorts(), 0);
    EXPECT_TRUE(bench.logged("S2  stratil root port") || bench.logged("S3  stratil root port"));
    EXPECT_EQ(exchange(), everyoneOnce());
}

// --- recovery of settled loops -----------------------------------------------------

namespace recovery {

// Bridges 0..n-1, each with a station on its last port; bridge cables by
// bridge index. MAC texts order the bridges as numbered: bridge 0 is root.
struct Shape {
    const char* name;
    int bridges;
    std::vector<std::pair<int, int>> cables;
    int loops;
};

Shape ring(int n)
{
    Shape s{nullptr, n, {}, 1};
    for (int i = 0; i < n; ++i)
        s.cables.emplace_back(i, (i + 1) % n);
    return s;
}

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = [] {
        std::vector<Shape> v;
        static const char* const names[] = {"RingOf3", "RingOf4", "RingOf5", "RingOf6", "RingOf7", "RingOf8"};
        for (int n = 3; n <= 8; ++n) {
            v.push_back(ring(n));
            v.back().name = names[n - 3];
        }
        // Rings 0-1-2-3 and 2-4-5-6 share bridge 2.
        v.push_back({"TwoRingsSharingABridge", 7, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}, {4, 5}, {5, 6}, {6, 2}}, 2});
        // A ring of four with a second cable between bridges 1 and 2.
        Shape parallel = ring(4);
        parallel.name = "RingWithParallelCables";
        parallel.cables.emplace_back(1, 2);
        parallel.loops = 2;
        v.push_back(parallel);
        return v;
    }();
    return all;
}

constexpr int PORTS = 6;
constexpr double SETTLED = 60 * SECOND;
constexpr double RECOVERY_LIMIT = 50 * SECOND;

class Lab {
public:
    explicit Lab(const Shape& shape)
    {
        std::vector<int> nextPort(size_t(shape.bridges), 0);
        for (int i = 0; i < shape.bridges; ++i) {
            auto& s = bench.add<C_ManagedSwitch>("S" + std::to_string(i + 1));
            char mac[16];
            std::snprintf(mac, sizeof mac, "0000000000%02x", (i + 1) & 0xff);
            s.addInterfaces(macOf(mac), PORTS);
            bridges.push_back(&s);
            std::snprintf(mac, sizeof mac, "00000000a%03x", (i + 1) & 0xff);
            stations.push_back(&bench.add<Station>("H" + std::to_string(i + 1), macOf(mac)));
            stationCables.push_back(&bench.connect(stations.back()->getInterface(0), s.getInterface(PORTS - 1)));
        }
        for (auto [a, b] : shape.cables) {
            ends.push_back({a, nextPort[size_t(a)]++, b, nextPort[size_t(b)]++});
            const End& e = ends.back();
            cables.push_back(
                &bench.connect(bridges[size_t(a)]->getInterface(e.pa), bridges[size_t(b)]->getInterface(e.pb)));
        }
    }

    int blockedPorts() const
    {
        int n = 0;
        for (const C_ManagedSwitch* s : bridges)
            if (s)
                for (int p = 0; p < s->getInterfaceCount(); ++p)
                    n += s->getPort(p)->isLinked() && s->getPort(p)->participating &&
                         s->getPort(p)->getPortState() == StpState::Blocking;
        return n;
    }
    bool blocks(int cable) const
    {
        const End& e = ends[size_t(cable)];
        return bridges[size_t(e.a)]->getPort(e.pa)->getPortState() == StpState::Blocking ||
               bridges[size_t(e.b)]->getPort(e.pb)->getPortState() == StpState::Blocking;
    }
    void cut(int cable)
    {
        bench.disconnect(*cables[size_t(cable)]);
        cables[size_t(cable)] = nullptr;
    }
    void restore(int cable)
    {
        const End& e = ends[size_t(cable)];
        cables[size_t(cable)] =
            &bench.connect(bridges[size_t(e.a)]->getInterface(e.pa), bridges[size_t(e.b)]->getInterface(e.pb));
    }
    // As the editor deletes an element: its cables first.
    void deleteBridge(int b)
    {
        for (size_t c = 0; c < ends.size(); ++c)
            if ((ends[c].a == b || ends[c].b == b) && cables[c])
                cut(int(c));
        bench.disconnect(*stationCables[size_t(b)]);
        bench.remove(*bridges[size_t(b)]);
        bridges[size_t(b)] = nullptr;
        stations[size_t(b)] = nullptr;
    }

    // Every station broadcasts once, a millisecond apart, then a second
    // passes. True when each heard every other exactly once; a copy more
    // fails the test at once (a loop).
    bool broadcastRound()
    {
        std::vector<size_t> before;
        for (Station* s : stations)
            before.push_back(s ? s->received().size() : 0);
        const double start = bench.now();
        for (Station* s : stations)
            if (s) {
                s->send(MAC_BROADCAST);
                bench.runUntil(bench.now() + 1e6);
            }
        bench.runUntil(start + SECOND);
        int present = 0;
        for (Station* s : stations)
            present += s != nullptr;
        bool whole = true;
        for (size_t i = 0; i < stations.size(); ++i) {
            if (!stations[i])
                continue;
            int heard = 0;
            const auto& got = stations[i]->received();
            for (size_t k = before[i]; k < got.size(); ++k)
                heard += got[k].dst == MAC_BROADCAST;
            EXPECT_LE(heard, present - 1) << "a loop: " << stations[i]->getName() << " at " << bench.now() / SECOND;
            whole = whole && heard == present - 1;
        }
        return whole;
    }
    // Broadcast rounds up to `limit` after now; the seconds until the last
    // round that was not whole ended (0: none was broken).
    double recovery(double limit)
    {
        const double from = bench.now();
        double last = from;
        while (bench.now() < from + limit) {
            if (!broadcastRound())
                last = bench.now();
            if (::testing::Test::HasFailure())
                break;
        }
        return (last - from) / SECOND;
    }
    // Every station sends one frame to every other: each arrives once.
    bool unicastsArrive()
    {
        std::vector<Station*> present;
        for (Station* s : stations)
            if (s)
                present.push_back(s);
        std::vector<size_t> before;
        for (Station* s : present)
            before.push_back(s->received().size());
        for (Station* from : present)
            for (Station* to : present)
                if (from != to) {
                    from->send(to->getInterface(0)->getMac());
                    bench.runUntil(bench.now() + 1e6);
                }
        bench.runUntil(bench.now() + SECOND);
        bool ok = true;
        for (size_t i = 0; i < present.size(); ++i) {
            int unicasts = 0;
            const auto& got = present[i]->received();
            for (size_t k = before[i]; k < got.size(); ++k)
                unicasts += got[k].dst == present[i]->getInterface(0)->getMac();
            EXPECT_EQ(unicasts, int(present.size()) - 1) << present[i]->getName();
            ok = ok && unicasts == int(present.size()) - 1;
        }
        return ok;
    }

    struct End {
        int a, pa, b, pb;
    };
    NetworkBench bench;
    std::vector<C_ManagedSwitch*> bridges;
    std::vector<Station*> stations;
    std::vector<C_Connection*> stationCables;
    std::vector<C_Connection*> cables;
    std::vector<End> ends;
};

// What kind of cable a cut takes, for the figures.
const char* kindOf(const Lab& lab, int cable)
{
    const auto& e = lab.ends[size_t(cable)];
    if (lab.blocks(cable))
        return "blocked";
    if (e.a == 0 || e.b == 0)
        return "root-adjacent";
    return "far";
}

class Recovery : public ::testing::TestWithParam<Shape> {};

// Every cable of the settled lab cut in turn, then put back; and the root
// deleted. Each time the lab is one loop-free tree again within 50 s: every
// broadcast heard once everywhere, every unicast arrives.
TEST_P(Recovery, EveryCutDeletionAndRestorationSettlesWithinFiftySeconds)
{
    const Shape& shape = GetParam();
    for (int cable = 0; cable <= int(shape.cables.size()); ++cable) {
        const bool deletion = cable == int(shape.cables.size());
        auto lab = std::make_unique<Lab>(shape);
        lab->bench.runUntil(SETTLED);
        ASSERT_EQ(lab->blockedPorts(), shape.loops);
        ASSERT_TRUE(lab->broadcastRound());
        const std::string kind = deletion ? "root deleted" : kindOf(*lab, cable);
        SCOPED_TRACE(kind + " " + std::to_string(cable));
        if (deletion)
            lab->deleteBridge(0);
        else
            lab->cut(cable);
        const double cutRecovery = lab->recovery(RECOVERY_LIMIT);
        ASSERT_FALSE(HasFailure());
        EXPECT_LT(cutRecovery, RECOVERY_LIMIT / SECOND);
        EXPECT_TRUE(lab->unicastsArrive());
        if (kind == "blocked") {
            EXPECT_EQ(cutRecovery, 0.0) << "cutting a blocked cable interrupts nothing";
        }
        std::printf("[ figures  ] %s %s cable %d: %.0f s\n", shape.name, kind.c_str(), cable, cutRecovery);
        std::fflush(stdout);
        if (deletion)
            continue;
        lab->restore(cable);
        const double restoreRecovery = lab->recovery(RECOVERY_LIMIT);
        ASSERT_FALSE(HasFailure());
        EXPECT_LT(restoreRecovery, RECOVERY_LIMIT / SECOND);
        EXPECT_EQ(lab->blockedPorts(), shape.loops);
        EXPECT_TRUE(lab->unicastsArrive());
        std::printf("[ figures  ] %s restored %s cable %d: %.0f s\n", shape.name, kind.c_str(), cable, restoreRecovery);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, Recovery, ::testing::ValuesIn(shapes()),
                         [](const auto& row) { return std::string(row.param.name); });

// A ring of four with a fifth bridge hanging off bridge 2. Its cable goes:
// the root flags its Hellos for max age and forward delay, every bridge ages
// its MAC table after forward delay meanwhile, and the ring forwards on
// without a gap. A steady tree flags nothing.
TEST(TopologyChange, AFarChangeShortensAgeingAndCostsTheRestNoOutage)
{
    Lab lab({"RingWithABranch", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}}, 1});
    lab.bench.runUntil(SETTLED);
    ASSERT_EQ(lab.blockedPorts(), 1);
    ASSERT_TRUE(lab.unicastsArrive());
    // Of the ring's bridges.
    auto flagged = [&] {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += lab.bridges[size_t(i)]->topologyChangeHeard;
        return n;
    };
    for (int t = 0; t < 20; ++t) {
        lab.bench.runUntil(lab.bench.now() + SECOND);
        ASSERT_EQ(flagged(), 0) << "a steady tree announces no change";
    }
    const MacAddress gone = lab.stations[4]->getInterface(0)->getMac();
    ASSERT_TRUE(lab.bridges[0]->lookupMac(gone));
    const std::string removal = "S1 vyhadzuje z tabulky MAC adresu: " + gone.text();
    const std::size_t before = lab.bench.log().size();

    const double cut = lab.bench.now();
    lab.cut(4);
    lab.stations[4] = nullptr;
    int flaggedAtOnce = 0;
    bool removed = false;
    while (lab.bench.now() < cut + 40 * SECOND) {
        ASSERT_TRUE(lab.broadcastRound()) << "the ring forwards on at " << (lab.bench.now() - cut) / SECOND;
        if (lab.bench.now() < cut + 5 * SECOND)
            flaggedAtOnce = std::max(flaggedAtOnce, flagged());
        removed = removed || lab.bench.count(removal) > 0;
        if (lab.bench.now() < cut + 20 * SECOND) {
            // Entries older than forward delay go, not after 300 s.
            EXPECT_TRUE(removed || lab.bench.now() < cut + 18 * SECOND);
        }
    }
    EXPECT_EQ(flaggedAtOnce, 4);
    EXPECT_EQ(flagged(), 0) << "the announcement ends after max age and forward delay";
    EXPECT_TRUE(removed);
    for (std::size_t i = before; i < lab.bench.log().size(); ++i) {
        const std::string& line = lab.bench.log()[i];
        EXPECT_EQ(line.find("change state to"), std::string::npos) << line;
    }
    // Only answers: one TcnAck for each notice that reached a bridge.
    int notices = 0, answers = 0;
    for (std::size_t i = before; i < lab.bench.log().size(); ++i) {
        notices += lab.bench.log()[i].find("prisiel Tcn") != std::string::npos &&
                   lab.bench.log()[i].find("prisiel TcnAck") == std::string::npos;
        answers += lab.bench.log()[i].find("posiela TcnAck") != std::string::npos;
    }
    EXPECT_GE(notices, 1);
    EXPECT_EQ(answers, notices);
    EXPECT_TRUE(lab.unicastsArrive());
}

}  // namespace recovery

}  // namespace
