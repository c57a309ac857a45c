// Managed switches: the switch's own rules with spanning-tree neighbours
// made by hand, and the spanning tree on small topologies, run unpaced.
#include <array>

#include <gtest/gtest.h>

#include "devices/c_managedswitch.h"
#include "devices/c_servicestp.h"
#include "net/wakeup.h"
#include "support/bpduprobe.h"
#include "support/macsupport.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

// Puts managed switches on a simulated bench and checks what they learn, forward and block. The
// tests of a single switch set port states, stored BPDUs or flags by hand, then push a frame or
// one advanceState through it. The scenarios cable two or three switches, let the protocol run to
// CONVERGED and compare port roles, log lines and the frames the stations heard. Times are
// simulated nanoseconds, and a sent frame needs a runUntil before its effect can be checked.
// States set by hand last because those tests stay within milliseconds, far short of the first
// timed advance at 15 seconds.
constexpr double SECOND = 1e9;
// Three forward delays after the start, plus the relay holds of the
// non-root bridges.
constexpr double CONVERGED = 48 * SECOND;

// Counts the frames a station received apart from BPDUs, which its switch port delivers to it as
// well. The sum covers the whole test so far, so callers interested in one step subtract an
// earlier value.
int dataFrames(Station& s)
{
    int n = 0;
    for (const ReceivedFrame& f : s.received())
        n += f.dst != MAC_STP_GROUP;
    return n;
}

// --- one switch, its ports and its data path --------------------------------

class MSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { sw.addInterfaces("0000000000ee", 3); }

    // Must stay the first member: the references below are initialised in declaration order by
    // calling add on it.
    NetworkBench bench;
    C_ManagedSwitch& sw = bench.add<C_ManagedSwitch>("M");
    Station& a = bench.add<Station>("A", MacAddress("00000000000a"));
    Station& b = bench.add<Station>("B", MacAddress("00000000000b"));
};

TEST_F(MSwitchTest, AddInterfacesMakesTheSwitchItsOwnRoot)
{
    EXPECT_EQ(sw.getInterfaceCount(), 3);
    EXPECT_EQ(sw.bridgeMac, MacAddress("0000000000ee"));
    EXPECT_EQ(sw.rootMac, MacAddress("0000000000ee"));
    EXPECT_EQ(sw.bridgePriority, 32768);
    EXPECT_TRUE(sw.isRoot);
    EXPECT_EQ(sw.getBridgeState(), StpState::Blocking);
    const BpduRecord& stored = sw.getPort(0)->storedBpdu;
    EXPECT_EQ(C_ProtStp::getRootPriority(stored), 32768);
    // A broadcast address is the greatest MAC there is, so the root named by any real BPDU of the
    // same priority compares as better than this initial record.
    EXPECT_EQ(C_ProtStp::getRootMac(stored), MAC_BROADCAST);
    EXPECT_EQ(C_ProtStp::getRootPathCost(stored), 64535);
}

TEST_F(MSwitchTest, PortsWithoutNeighbourForwardAtTheFirstAdvanceBridgeAfterThree)
{
    bench.connect(a.getInterface(0), sw.getInterface(0));
    bench.connect(b.getInterface(0), sw.getInterface(1));
    // The first advance falls at 15 s; the extra millisecond lets it finish. The bridge is then
    // just Listening, yet the two cabled ports without a neighbour forward already.
    bench.runUntil(15 * SECOND + 1e6);
    EXPECT_EQ(sw.getBridgeState(), StpState::Listening);
    EXPECT_EQ(sw.getPort(0)->getPortState(), StpState::Forwarding);
    EXPECT_EQ(sw.getPort(1)->getPortState(), StpState::Forwarding);
    EXPECT_EQ(sw.getPort(2)->getPortState(), StpState::Blocking);  // not linked
    bench.runUntil(CONVERGED);
    EXPECT_EQ(sw.getBridgeState(), StpState::Forwarding);
    EXPECT_TRUE(bench.logged("M  (M SWITCH)STARTED!"));
    EXPECT_TRUE(bench.logged("M  (M SWITCH Hello Timer)STARTED!"));
    EXPECT_TRUE(bench.logged("M  (M SWITCH Init Timer)STARTED!"));
    for (const char* line :
         {"M change state to Listening", "M change state to Learning", "M change state to Forwarding"})
        EXPECT_EQ(bench.count(line), 1) << line;

    // Forwarding: the first frame floods, the answer goes straight back.
    a.send("00000000000b");
    bench.runUntil(bench.now() + 1e6);
    b.send("00000000000a");
    bench.runUntil(bench.now() + 1e6);
    // One frame each way. The flood taught the switch that A is behind port 0, so B's answer is
    // logged as a directed send and not as a second broadcast.
    EXPECT_EQ(dataFrames(b), 1);
    EXPECT_EQ(dataFrames(a), 1);
    EXPECT_EQ(bench.count("M  Send Broadcast"), 1);
    EXPECT_EQ(bench.count("M  Posiela paket"), 1);
}

// Varies the state of the input port alone. Port 1 is kept Forwarding, so a frame missing at B was
// stopped by port 0, and the broadcast destination makes the outcome independent of the table.
TEST_F(MSwitchTest, PortStatesGateLearningAndForwarding)
{
    bench.connect(a.getInterface(0), sw.getInterface(0));
    bench.connect(b.getInterface(0), sw.getInterface(1));
    bench.runUntil(1e6);
    struct Row {
        StpState inputState;
        bool learns;
        bool forwards;
    };
    const Row rows[] = {{StpState::Blocking, false, false},
                        {StpState::Listening, false, false},
                        {StpState::Learning, true, false},
                        {StpState::Forwarding, true, true}};
    for (const Row& row : rows) {
        // Without this, an address learned in one row would still be found in the next and hide a
        // port that does not learn.
        sw.clearMacTable();
        sw.getPort(0)->setPortState(row.inputState);
        sw.getPort(1)->setPortState(StpState::Forwarding);
        const int before = dataFrames(b);
        a.send(MAC_BROADCAST);
        bench.runUntil(bench.now() + 1e6);
        EXPECT_EQ(sw.lookupMac("00000000000a") != nullptr, row.learns) << int(row.inputState);
        EXPECT_EQ(dataFrames(b) - before, row.forwards ? 1 : 0) << int(row.inputState);
    }
}

TEST_F(MSwitchTest, AnAddressSeenOnAnotherPortMovesAndACableThatGoesTakesItsAddresses)
{
    bench.connect(a.getInterface(0), sw.getInterface(0));
    C_Connection& cableB = bench.connect(b.getInterface(0), sw.getInterface(1));
    bench.runUntil(1e6);
    for (int i = 0; i < 3; ++i)
        sw.getPort(i)->setPortState(StpState::Forwarding);
    a.send(MAC_BROADCAST);
    bench.runUntil(bench.now() + 1e6);
    ASSERT_EQ(sw.lookupMac("00000000000a")->interfaceIndex, 0);
    // A's address shows up behind port 1.
    auto frame = std::make_unique<C_Packet>();
    (void)frame->setLength(20);
    (void)C_ProtEthernet::encapsulate(*frame, MAC_BROADCAST, "00000000000a", 0x0800);
    // The frame is built by hand and given to B's interface directly, so that it can carry A's
    // address as its source.
    b.getInterface(0)->sendFrame(std::move(frame));
    bench.runUntil(bench.now() + 1e6);
    EXPECT_EQ(sw.lookupMac("00000000000a")->interfaceIndex, 1);
    bench.disconnect(cableB);
    bench.runUntil(bench.now() + 1e6);
    // The entry had moved to port 1, so it goes with B's cable although A itself is still
    // connected to port 0.
    EXPECT_EQ(sw.lookupMac("00000000000a"), nullptr);
    EXPECT_TRUE(bench.logged("M vyhadzuje z tabulky MAC adresu: 00000000000a"));
}

// Checks two moments: the broadcast must not leave through the Learning port when it is sent, nor
// later, when a BPDU sets the same connection working. A data frame parked in the transmit buffer
// would show up in the second step.
TEST_F(MSwitchTest, DataForANonForwardingPortNeverLeavesIt)
{
    bench.connect(a.getInterface(0), sw.getInterface(0));
    bench.connect(b.getInterface(0), sw.getInterface(1));
    bench.runUntil(1e6);
    sw.getPort(0)->setPortState(StpState::Forwarding);
    sw.getPort(1)->setPortState(StpState::Learning);
    // Marks the port as having a spanning-tree neighbour, so that the Hello triggered by hand
    // below sends a BPDU through it.
    sw.getPort(1)->participating = true;
    const std::size_t before = b.received().size();
    a.send(MAC_BROADCAST);
    bench.runUntil(bench.now() + 1e6);
    // A BPDU through that port wakes its connection: only the BPDU leaves.
    sw.helloExpired = true;
    schedule(sw.getStpService().getProcess(), 0.0);
    bench.runUntil(bench.now() + 1e6);
    EXPECT_EQ(dataFrames(b), 0);
    ASSERT_EQ(b.received().size(), before + 1);
    EXPECT_EQ(b.received().back().dst, MAC_STP_GROUP);
}

TEST_F(MSwitchTest, ABpduReachesTheServiceWithOneLinkedInterface)
{
    BpduProbe& probe = bench.add<BpduProbe>("P", MacAddress("000000000001"));
    bench.connect(probe.getInterface(0), sw.getInterface(0));
    probe.sendConfig({});
    bench.runUntil(1e6);
    EXPECT_TRUE(bench.logged("M  !!!!!!!! uz nie je root"));
    EXPECT_TRUE(sw.getPort(0)->participating);
    EXPECT_FALSE(bench.logged("M Zahadzuje paket"));
}

// Covers three kinds of port in one reset. Port 0 is linked without a neighbour and keeps its
// state; port 1 is linked with one and goes back to Blocking but stays participating; port 2 is
// participating without a link and loses that mark too.
TEST_F(MSwitchTest, ResetBlocksParticipatingPortsAndEmptiesTheTable)
{
    bench.connect(a.getInterface(0), sw.getInterface(0));
    bench.connect(b.getInterface(0), sw.getInterface(1));
    bench.runUntil(1e6);
    for (int i = 0; i < 3; ++i) {
        sw.getPort(i)->setPortState(StpState::Forwarding);
        sw.getPort(i)->isDesignated = true;
    }
    sw.getPort(1)->participating = true;
    sw.getPort(2)->participating = true;  // not linked
    sw.learnMac(0, "00000000000a");
    sw.setBridgeState(StpState::Forwarding);
    sw.firstInit = false;

    // The argument true asks for a reset instead of the next step. The bridge was put in
    // Forwarding with firstInit cleared, so both visibly change back.
    sw.advanceState(true);
    EXPECT_EQ(sw.getBridgeState(), StpState::Blocking);
    EXPECT_TRUE(sw.firstInit);
    EXPECT_TRUE(sw.getMacTable().empty());
    EXPECT_EQ(sw.getPort(0)->getPortState(), StpState::Forwarding);  // linked, no neighbour: kept
    EXPECT_TRUE(sw.getPort(0)->isDesignated);
    EXPECT_EQ(sw.getPort(1)->getPortState(), StpState::Blocking);
    EXPECT_FALSE(sw.getPort(1)->isDesignated);
    EXPECT_TRUE(sw.getPort(1)->participating);
    EXPECT_EQ(sw.getPort(2)->getPortState(), StpState::Blocking);
    EXPECT_FALSE(sw.getPort(2)->participating);
}

// Three advances take a bridge from Blocking through Listening and Learning to Forwarding, and the
// port roles show at the last one. The stored BPDUs are filled in by hand in place of real
// neighbours.
TEST_F(MSwitchTest, AdvanceMovesParticipatingPortsStepByStep)
{
    bench.connect(a.getInterface(0), sw.getInterface(0));
    bench.connect(b.getInterface(0), sw.getInterface(1));
    bench.runUntil(1e6);
    sw.isRoot = false;
    sw.getPort(0)->participating = true;
    sw.getPort(1)->participating = true;
    // Port 0 hears the root; port 1 a bridge as near to it with a smaller MAC.
    const int link = sw.getPort(0)->linkCost();
    C_ProtStp::setRootPathCost(sw.getPort(0)->storedBpdu, 0);
    C_ProtStp::setRootPathCost(sw.getPort(1)->storedBpdu, link);
    C_ProtStp::setBridgeMac(sw.getPort(1)->storedBpdu, "000000000001");

    sw.advanceState(false);
    EXPECT_EQ(sw.getPort(0)->getPortState(), StpState::Listening);
    sw.advanceState(false);
    EXPECT_EQ(sw.getPort(1)->getPortState(), StpState::Learning);
    sw.advanceState(false);
    EXPECT_EQ(sw.getBridgeState(), StpState::Forwarding);
    EXPECT_TRUE(sw.getPort(0)->isRootPort);
    // The root port's stored cost is 0 and its link adds the rest: 0 + link.
    EXPECT_EQ(sw.rootPathCost, link);
    EXPECT_EQ(sw.getPort(0)->getPortState(), StpState::Forwarding);
    // On this segment both bridges are at cost link from the root, so the MAC decides: the
    // neighbour's 000000000001 is smaller than this switch's 0000000000ee, and the port here has
    // to block.
    EXPECT_EQ(sw.getPort(1)->getPortState(), StpState::Blocking);
    EXPECT_EQ(bench.count("M root port: 0"), 1);
    EXPECT_EQ(bench.count("M port change state to blocking"), 1);
    sw.advanceState(false);  // a forwarding bridge stays as it is
    EXPECT_EQ(sw.getPort(0)->getPortState(), StpState::Forwarding);
    EXPECT_EQ(bench.count("M change state to Forwarding"), 1);
}

TEST(MSwitchRepaintTest, EveryAdvanceRequestsOneRepaint)
{
    NetworkBench bench;
    C_ManagedSwitch& sw = bench.add<C_ManagedSwitch>("M");
    sw.addInterfaces("0000000000ee", 1);
    // Drops whatever building the switch has requested. The total of 3 below also shows that
    // setBridgeState requests no repaint by itself.
    bench.events().repaints = 0;
    sw.advanceState(false);
    sw.advanceState(true);
    sw.setBridgeState(StpState::Forwarding);
    sw.advanceState(false);  // nothing changes, still a request
    EXPECT_EQ(bench.events().repaints, 3);
}

// --- spanning-tree scenarios ---------------------------------------------------

TEST(SpanningTreeTest, TwoSwitchesElectTheSmallerMacAsRoot)
{
    NetworkBench bench;
    // Created first, but with the greater MAC.
    C_ManagedSwitch& s1 = bench.add<C_ManagedSwitch>("S1");
    s1.addInterfaces("000000000002", 2);
    C_ManagedSwitch& s2 = bench.add<C_ManagedSwitch>("S2");
    s2.addInterfaces("000000000001", 2);
    // Set on the future root alone, so finding 3 and 21 on s1 later proves that a bridge takes
    // over the root's timers from its BPDUs.
    s2.helloTime = 3;
    s2.maxAge = 21;
    bench.connect(s1.getInterface(0), s2.getInterface(0));
    bench.runUntil(CONVERGED);

    EXPECT_EQ(bench.count("S1  !!!!!!!! uz nie je root"), 1);
    EXPECT_FALSE(bench.logged("S2  !!!!!!!! uz nie je root"));
    EXPECT_TRUE(s2.isRoot);
    EXPECT_FALSE(s1.isRoot);
    EXPECT_EQ(s1.rootMac, MacAddress("000000000001"));
    EXPECT_EQ(s1.helloTime, 3);
    EXPECT_EQ(s1.maxAge, 21);
    EXPECT_TRUE(bench.logged("S1 root port: 0"));
    EXPECT_TRUE(bench.logged("S2 designated port: 0"));
    for (C_ManagedSwitch* s : {&s1, &s2}) {
        EXPECT_EQ(s->getBridgeState(), StpState::Forwarding) << s->getName();
        EXPECT_EQ(s->getPort(0)->getPortState(), StpState::Forwarding) << s->getName();
    }
}

// A ring A - B - C - A of managed switches (ports 0 and 1), a station on
// port 2 of each. MAC texts order the bridges A < B < C.
class RingTest : public ::testing::Test {
protected:
    RingTest()
    {
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            sw[i] = &bench.add<C_ManagedSwitch>(names[i]);
            sw[i]->addInterfaces(macOf("00000000000" + std::to_string(i + 1)), 3);
            st[i] = &bench.add<Station>(std::string("H") + names[i], macOf("0000000000a" + std::to_string(i + 1)));
            bench.connect(st[i]->getInterface(0), sw[i]->getInterface(2));
        }
        // Port 0 of each switch leads to port 1 of the next: link 0 joins A port 0 to B port 1,
        // link 1 joins B port 0 to C port 1, link 2 joins C port 0 to A port 1.
        for (int i = 0; i < 3; ++i)
            link[i] = &bench.connect(sw[i]->getInterface(0), sw[(i + 1) % 3]->getInterface(1));
    }

    // Linked ring ports that block.
    int blockedRingPorts()
    {
        // The link check matters after a cut: a port without a cable may stand in Blocking as well
        // and would be counted as a blocked ring port.
        int n = 0;
        for (C_ManagedSwitch* s : sw)
            for (int p = 0; p < 2; ++p)
                n += s->getPort(p)->isLinked() && s->getPort(p)->getPortState() == StpState::Blocking;
        return n;
    }

    // Every station broadcasts once, then sends one frame to each other
    // station; returns the data frames each station received.
    std::array<int, 3> exchange()
    {
        // Advances the clock by a little over 10 s: nine frames a millisecond apart and the final
        // wait. On a converged ring each station gets 2 broadcasts and 2 directed frames, 4 in
        // all; a higher number means copies.
        std::array<int, 3> before{};
        for (int i = 0; i < 3; ++i)
            before[i] = dataFrames(*st[i]);
        // The broadcasts go first so that, once the tree forwards, the switches have learned all
        // three stations before the directed frames are sent.
        for (Station* s : st) {
            s->send(MAC_BROADCAST);
            bench.runUntil(bench.now() + 1e6);
        }
        for (Station* from : st)
            for (Station* to : st)
                if (from != to) {
                    from->send(to->getInterface(0)->getMac());
                    bench.runUntil(bench.now() + 1e6);
                }
        // Five more Hello periods: nothing may keep circling.
        bench.runUntil(bench.now() + 10 * SECOND);
        std::array<int, 3> got{};
        for (int i = 0; i < 3; ++i)
            got[i] = dataFrames(*st[i]) - before[i];
        return got;
    }

    NetworkBench bench;
    std::array<C_ManagedSwitch*, 3> sw{};
    std::array<Station*, 3> st{};
    std::array<C_Connection*, 3> link{};
};

TEST_F(RingTest, ExactlyOneRingPortBlocksAndEveryStationHearsEachFrameOnce)
{
    bench.runUntil(CONVERGED);
    EXPECT_EQ(blockedRingPorts(), 1);
    // C is farthest from the root on the B - C link: its port there blocks.
    EXPECT_EQ(sw[2]->getPort(1)->getPortState(), StpState::Blocking);
    EXPECT_EQ(bench.count("C port change state to blocking"), 1);
    EXPECT_TRUE(sw[0]->isRoot);
    // B and C both reach A over their direct links at equal cost. On the link between them B's
    // smaller MAC wins, which makes B's port 0 designated and leaves C's port 1 to block.
    EXPECT_TRUE(bench.logged("B root port: 1"));
    EXPECT_TRUE(bench.logged("C root port: 0"));
    EXPECT_TRUE(bench.logged("B designated port: 0"));
    for (C_ManagedSwitch* s : sw)
        EXPECT_EQ(s->getPort(2)->getPortState(), StpState::Forwarding) << s->getName();

    // Two broadcasts and two frames addressed to it, no copy more.
    EXPECT_EQ(exchange(), (std::array<int, 3>{4, 4, 4}));
}

TEST_F(RingTest, BeforeConvergenceNoDataCrossesTheRing)
{
    // The frames leave between 20 s and 20.01 s, and the wait inside exchange ends just past 30 s,
    // short of the third advance at 45 s. With one station per switch, any data frame heard would
    // have crossed a ring link.
    bench.runUntil(20 * SECOND);  // listening: station ports forward already
    EXPECT_EQ(exchange(), (std::array<int, 3>{0, 0, 0}));
}

// The parameter is the index in link of the cable to cut.
class RingCutTest : public RingTest, public ::testing::WithParamInterface<int> {};

// A cut is no reset: the root stays forwarding. A forwarding link's cut is
// announced to the root; the blocked link's cut is no change at all and
// interrupts nothing.
TEST_P(RingCutTest, AfterTheCutTheRemainingLinksAllForward)
{
    bench.runUntil(CONVERGED);
    ASSERT_EQ(blockedRingPorts(), 1);
    // Traffic everywhere, so that the tables point along the ring.
    ASSERT_EQ(exchange(), (std::array<int, 3>{4, 4, 4}));
    const bool blocked = GetParam() == 1;
    // Convergence itself may have logged such lines, so the count before the cut is subtracted.
    // Two texts are added up because the root can notice a change on its own port or be told of it
    // by a Tcn.
    const int changes = bench.count("A Root zmena topologie") + bench.count("A  Root prisiel Tcn");
    const double cut = bench.now();
    bench.disconnect(*link[GetParam()]);
    bench.runUntil(cut + 1e6);
    const int announced = bench.count("A Root zmena topologie") + bench.count("A  Root prisiel Tcn") - changes;
    if (blocked) {
        EXPECT_EQ(announced, 0);
    } else {
        EXPECT_GE(announced, 1);
    }
    EXPECT_EQ(sw[0]->getBridgeState(), StpState::Forwarding);
    if (blocked) {
        EXPECT_EQ(exchange(), (std::array<int, 3>{4, 4, 4}));
    }

    // Counted from the cut and not from now, since in the blocked case the exchange above has
    // already used some 10 s.
    bench.runUntil(cut + CONVERGED);
    EXPECT_EQ(blockedRingPorts(), 0);
    EXPECT_EQ(exchange(), (std::array<int, 3>{4, 4, 4}));
    for (C_ManagedSwitch* s : sw)
        EXPECT_EQ(s->getBridgeState(), StpState::Forwarding) << s->getName();
}

// Link 0 is A - B, link 1 is B - C (the blocked one), link 2 is C - A.
const char* const RING_LINKS[] = {"AB", "BCBlocked", "CA"};
// Values doubles as the index into RING_LINKS, so the two must grow together. GoogleTest accepts
// just letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(EachLink, RingCutTest, ::testing::Values(0, 1, 2),
                         [](const auto& row) { return std::string(RING_LINKS[row.param]); });

}  // namespace
