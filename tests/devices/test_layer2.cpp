// Interfaces, cables, hubs and switches with frame stations at the edges.
#include <gtest/gtest.h>

#include "devices/c_hub.h"
#include "devices/c_switch.h"
#include "support/macsupport.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

// Narrows plain ints to the byte type in one place, so tests can write addresses as decimal
// literals. Each part keeps just its low 8 bits, so values must stay within 0 to 255.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

constexpr MacAddress MAC_A = "00000000000a", MAC_B = "00000000000b", MAC_C = "00000000000c";

class Layer2Test : public ::testing::Test {
protected:
    // The bench has to be declared before the stations: members initialise in declaration order,
    // and each station reference is obtained by calling into the bench.
    NetworkBench bench;
    Station& a = bench.add<Station>("A", MAC_A);
    Station& b = bench.add<Station>("B", MAC_B);
    Station& c = bench.add<Station>("C", MAC_C);
};

// --- interfaces -----------------------------------------------------------

TEST_F(Layer2Test, LinkUpAddsTheConnectedRouteOnlyWhenNoValidRouteCovers)
{
    // D already has interface 0 from its construction, so the two added interfaces take indexes 1
    // and 2.
    Station& d = bench.add<Station>("D", MacAddress("00000000000d"));
    d.addInterface("00000000000e");
    d.addInterface("00000000000f");
    C_Interface* addressed = d.getInterface(0);
    C_Interface* bare = d.getInterface(1);
    C_Interface* covered = d.getInterface(2);
    addressed->setIpMask(ip(192, 168, 1, 5), ip(255, 255, 255, 0));
    EXPECT_TRUE(bench.logged("<D> nastavil IP na: [192.168.1.5] s maskou [255.255.255.0] "));
    EXPECT_FALSE(addressed->isLineUp());  // not linked yet

    bench.connect(addressed, a.getInterface(0));
    bench.connect(bare, b.getInterface(0));
    d.getRouteTable().addRoute(ip(0, 0, 0, 0), ip(0, 0, 0, 0), ip(10, 0, 0, 1), 2, 1, 1);
    covered->setIpMask(ip(10, 0, 0, 2), ip(255, 0, 0, 0));
    bench.connect(covered, c.getInterface(0));

    const auto& routes = d.getRouteTable().getEntries();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes.front().network, ip(192, 168, 1, 0));
    EXPECT_EQ(routes.front().nextHop, ip(192, 168, 1, 5));
    EXPECT_TRUE(addressed->isLineUp());
    // A cable alone doesn't bring the line up. An interface without an address counts as linked
    // but stays down.
    EXPECT_FALSE(bare->isLineUp());
    EXPECT_TRUE(bare->isLinked());
    EXPECT_TRUE(covered->isLineUp());

    // Clearing the address withdraws the connected route and takes the line down even though the
    // cable is still plugged in. The default route survives, which leaves one entry.
    addressed->clearIp();
    EXPECT_EQ(routes.size(), 1u);
    EXPECT_FALSE(addressed->hasAddress());
    EXPECT_FALSE(addressed->isLineUp());
}

TEST_F(Layer2Test, FindInterfaceForAddressAndInterfaceBounds)
{
    Station& d = bench.add<Station>("D", MacAddress("00000000000d"));
    d.addInterface("00000000000e");
    d.getInterface(0)->setIpMask(ip(10, 0, 0, 1), ip(255, 0, 0, 0));
    d.getInterface(1)->setIpMask(ip(10, 0, 0, 2), ip(255, 0, 0, 0));
    EXPECT_EQ(d.findInterfaceForAddress(ip(10, 9, 9, 9)), 0);
    EXPECT_EQ(d.findInterfaceForAddress(ip(11, 0, 0, 1)), -1);
    // Indexes run from 0 to 1 here. One past the end and a negative index both give a null
    // pointer, so callers can probe without knowing the count.
    EXPECT_EQ(d.getInterface(2), nullptr);
    EXPECT_EQ(d.getInterface(-1), nullptr);
    d.getInterface(1)->setMac("0000000000ff");
    EXPECT_TRUE(bench.logged("<D> nastavil MAC na : [0000000000ff] "));
}

// --- connections ------------------------------------------------------------

TEST_F(Layer2Test, FrameTakesEightBitsPerByteOverSpeed)
{
    bench.connect(a.getInterface(0), b.getInterface(0));
    bench.runUntil(100.0);
    // The frame is 40 bytes longer than the length passed to send. 1500 bytes are 12000 bits, and
    // at 10000 bits per ns they take 1.2 ns, so a frame sent at 100.0 arrives at 101.2.
    a.send(MAC_B, 1500 - 40);  // a 1500-byte frame
    bench.runUntil(200.0);
    ASSERT_EQ(b.received().size(), 1u);
    EXPECT_DOUBLE_EQ(b.received()[0].time, 100.0 + 1.2);
    EXPECT_EQ(b.received()[0].length, 1500);
}

TEST_F(Layer2Test, DirectionsAreIndependentAndFramesOfOneDirectionQueue)
{
    bench.connect(a.getInterface(0), b.getInterface(0));
    a.send(MAC_B, 960);  // 1000 bytes: 0.8 ns
    // This one is queued at the same moment as the first, so it starts when the first leaves the
    // line at 0.8 and arrives at 1.6. B's frame travels the other way and doesn't wait, so it also
    // arrives at 0.8.
    a.send(MAC_B, 960);
    b.send(MAC_A, 960);
    bench.runUntil(10.0);
    ASSERT_EQ(b.received().size(), 2u);
    EXPECT_DOUBLE_EQ(b.received()[0].time, 0.8);
    EXPECT_DOUBLE_EQ(b.received()[1].time, 1.6);
    ASSERT_EQ(a.received().size(), 1u);
    EXPECT_DOUBLE_EQ(a.received()[0].time, 0.8);
}

TEST_F(Layer2Test, SnifferKeepsTheLatest64FramesOldestFirst)
{
    C_Connection& cable = bench.connect(a.getInterface(0), b.getInterface(0));
    C_Sniffer& sniffer = cable.getSniffer();
    sniffer.startCapture();
    // Six more frames than the sniffer holds, so the first six are overwritten and the count stops
    // at 64.
    for (int i = 0; i < 70; ++i)
        a.send(MAC_B, i);
    bench.runUntil(1000.0);
    ASSERT_EQ(sniffer.getCount(), 64);
    CaptureRecord r;
    ASSERT_EQ(sniffer.getRecord(0, r), 0);
    EXPECT_EQ(r.dstMac, MAC_B.text());
    EXPECT_EQ(r.ethernetType, 0x0800);
    ASSERT_EQ(sniffer.getRecord(63, r), 0);
    // Valid record indexes are 0 to 63. Reading past the count returns -1 instead of an old slot.
    EXPECT_EQ(sniffer.getRecord(64, r), -1);

    sniffer.stopCapture();
    a.send(MAC_B);
    bench.runUntil(2000.0);
    EXPECT_EQ(sniffer.getCount(), 64);
    // Restarting continues the existing capture. If it cleared the records, index 63 would not
    // exist after the single new frame. That frame replaces the oldest record and becomes the last
    // one.
    sniffer.startCapture();
    b.send(MAC_A);
    bench.runUntil(3000.0);
    ASSERT_EQ(sniffer.getRecord(63, r), 0);
    // Direction 1 marks a frame from the second interface given to connect (B) towards the first
    // (A).
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.dstMac, MAC_A.text());
}

TEST_F(Layer2Test, SnifferRecordOrderMatchesTheRing)
{
    C_Connection& cable = bench.connect(a.getInterface(0), b.getInterface(0));
    cable.getSniffer().startCapture();
    for (int i = 0; i < 70; ++i) {
        // Alternating destinations make neighbouring records distinguishable: even frames go to B,
        // odd ones to C. Running the clock 10 ns per frame gives each its own capture time, which
        // the strict comparison at the end relies on.
        a.send(i % 2 ? MAC_C : MAC_B, 0);
        bench.runUntil(bench.now() + 10.0);
    }
    // Records 0..63 are frames 6..69: frame 6 went to B, frame 7 to C.
    CaptureRecord r0, r1;
    ASSERT_EQ(cable.getSniffer().getRecord(0, r0), 0);
    ASSERT_EQ(cable.getSniffer().getRecord(1, r1), 0);
    EXPECT_EQ(r0.dstMac, MAC_B.text());
    EXPECT_EQ(r1.dstMac, MAC_C.text());
    EXPECT_LT(r0.time, r1.time);
}

TEST_F(Layer2Test, FrameToADownLinkIsDestroyedAndNotCaptured)
{
    C_Connection& cable = bench.connect(a.getInterface(0), b.getInterface(0));
    cable.getSniffer().startCapture();
    // The cable stays plugged in and only the far interface goes down, so the frame has a route
    // onto the wire but no working receiver.
    b.getInterface(0)->linkDown();
    a.send(MAC_B);
    bench.runUntil(100.0);
    EXPECT_TRUE(b.received().empty());
    EXPECT_EQ(cable.getSniffer().getCount(), 0);
}

TEST_F(Layer2Test, RemovingACableInTransmissionDropsTheFrameAndWakesBothEnds)
{
    C_Connection& cable = bench.connect(a.getInterface(0), b.getInterface(0));
    bench.runUntil(10.0);
    a.send(MAC_B, 1460);
    bench.runUntil(10.5);  // the frame is on the line until 11.2
    // The cut falls between the frame's start at 10.0 and its arrival at 11.2, so the pending
    // delivery has to be cancelled along with the cable.
    bench.disconnect(cable);
    EXPECT_FALSE(a.getInterface(0)->isLinked());
    // The checks up to the next runUntil look at the state before the woken processes get to run:
    // the change is still flagged as pending and both ends are scheduled.
    EXPECT_TRUE(b.getInterface(0)->linkChangePending());
    EXPECT_FALSE(b.getInterface(0)->getProcess()->idle());
    EXPECT_FALSE(a.getInterface(0)->getProcess()->idle());
    bench.runUntil(20.0);
    EXPECT_TRUE(b.received().empty());
    EXPECT_EQ(a.getInterface(0)->getPort()->getConnection(), nullptr);
}

TEST_F(Layer2Test, RemovingAStationLeavesTheCableHarmless)
{
    bench.connect(a.getInterface(0), b.getInterface(0));
    bench.remove(b);
    a.send(MAC_B);
    bench.runUntil(100.0);
    // A's buffer must still drain with nobody at the other end. A frame stuck there would block
    // those queued behind it.
    EXPECT_TRUE(a.getInterface(0)->getPort()->transmitBuffer().empty());
}

// --- hub ----------------------------------------------------------------------

TEST_F(Layer2Test, HubRepeatsToEveryOtherLinkedInterface)
{
    C_Hub& hub = bench.add<C_Hub>("H");
    // Interface 2 is left without a cable on purpose, so the hub has to skip a gap between linked
    // interfaces.
    hub.addInterfaces("00000000aaaa", 4);
    bench.connect(a.getInterface(0), hub.getInterface(0));
    bench.connect(b.getInterface(0), hub.getInterface(1));
    bench.connect(c.getInterface(0), hub.getInterface(3));
    a.send(MAC_B, 60);  // 100-byte frame: 0.08 ns per line
    bench.runUntil(100.0);
    // The whole log is compared, so a repeated frame is reported once however many interfaces it
    // goes out on, and nothing else is logged.
    EXPECT_EQ(bench.messages(), (std::vector<std::string>{"H  (HUB) STARTED!", "H Send Broadcast"}));
    ASSERT_EQ(b.received().size(), 1u);
    ASSERT_EQ(c.received().size(), 1u);
    EXPECT_TRUE(a.received().empty());
    // The path is 0.08 ns on A's cable, 1.0 ns inside the hub and 0.08 ns on B's cable, 1.16 ns in
    // total.
    EXPECT_DOUBLE_EQ(b.received()[0].time, 0.08 + 1.0 + 0.08);
}

TEST_F(Layer2Test, HubWithOneLinkedInterfaceDropsEveryFrame)
{
    C_Hub& hub = bench.add<C_Hub>("H");
    hub.addInterfaces("00000000aaaa", 2);
    bench.connect(a.getInterface(0), hub.getInterface(0));
    a.send(MAC_B);
    a.send(MAC_B);
    bench.runUntil(100.0);
    // With no other linked interface there is nowhere to repeat to. Each of the two frames is
    // dropped and logged separately.
    EXPECT_EQ(bench.count("H Zahadzuje paket"), 2);
}

TEST_F(Layer2Test, HubServesInputsRoundRobin)
{
    C_Hub& hub = bench.add<C_Hub>("H");
    hub.addInterfaces("00000000aaaa", 3);
    bench.connect(a.getInterface(0), hub.getInterface(0));
    bench.connect(b.getInterface(0), hub.getInterface(1));
    bench.connect(c.getInterface(0), hub.getInterface(2));
    bench.runUntil(10.0);
    // Frames wait on interfaces 0 and 2 at the same moment; lastServed is 0.
    a.send(MAC_C, 0);
    c.send(MAC_A, 0);
    bench.runUntil(100.0);
    ASSERT_EQ(b.received().size(), 2u);
    // The search starts after the interface served last, so it tries 1, then 2, and only then
    // returns to 0. C's frame therefore goes out before A's, and serving A's last leaves
    // lastServed at 0 again.
    EXPECT_EQ(b.received()[0].src, MAC_C);
    EXPECT_EQ(b.received()[1].src, MAC_A);
    EXPECT_EQ(hub.lastServed, 0);
}

TEST_F(Layer2Test, ConnectionChangeWakesTheHubWithNothingToDo)
{
    C_Hub& hub = bench.add<C_Hub>("H");
    hub.addInterfaces("00000000aaaa", 2);
    bench.connect(a.getInterface(0), hub.getInterface(0));
    bench.runUntil(10.0);
    EXPECT_TRUE(bench.logged("H  (HUB) STARTED!"));
    EXPECT_TRUE(hub.hubProcess->idle());
    // The hub's process clears the pending flag when it wakes. It then finds no frame to handle
    // and goes back to idle.
    EXPECT_FALSE(hub.getInterface(0)->linkChangePending());
}

// --- switch ---------------------------------------------------------------------

class SwitchTest : public Layer2Test {
protected:
    // Works only while the station is cabled: getConnection returns null once the cable is gone,
    // and the result is dereferenced here.
    C_Connection* cableOf(Station& s) { return s.getInterface(0)->getPort()->getConnection()->connection; }
    C_Switch& sw = bench.add<C_Switch>("S");
    void SetUp() override
    {
        sw.addInterfaces("00000000bbbb", 4);
        bench.connect(a.getInterface(0), sw.getInterface(0));
        bench.connect(b.getInterface(0), sw.getInterface(1));
        bench.connect(c.getInterface(0), sw.getInterface(2));
        // Interface 3 stays free for tests that need a spare port. Running the clock lets the
        // switch deal with the link changes before a test sends anything.
        bench.runUntil(10.0);
    }
};

TEST_F(SwitchTest, UnknownDestinationFloodsThenTheReplyGoesStraightBack)
{
    a.send(MAC_B);
    bench.runUntil(100.0);
    EXPECT_EQ(b.received().size(), 1u);
    // C gets the frame although it is addressed to B, since stations record what reaches them
    // whatever the destination. That is what makes flooding visible in these tests.
    EXPECT_EQ(c.received().size(), 1u);
    b.send(MAC_A);
    bench.runUntil(200.0);
    EXPECT_EQ(a.received().size(), 1u);
    EXPECT_EQ(c.received().size(), 1u);
    ASSERT_NE(sw.lookupMac(MAC_A), nullptr);
    EXPECT_EQ(sw.lookupMac(MAC_A)->interfaceIndex, 0);
    EXPECT_EQ(sw.lookupMac(MAC_B)->interfaceIndex, 1);
    EXPECT_TRUE(bench.logged("S  (SWITCH)STARTED!"));
}

TEST_F(SwitchTest, BroadcastAlwaysFloods)
{
    // Plants a table entry that would send broadcasts to interface 1 alone. C still has to receive
    // the frame, which shows that the table isn't consulted for broadcasts.
    sw.learnMac(1, MAC_BROADCAST);
    a.send(MAC_BROADCAST);
    bench.runUntil(100.0);
    EXPECT_EQ(b.received().size(), 1u);
    EXPECT_EQ(c.received().size(), 1u);
}

TEST_F(SwitchTest, DestinationOnTheInputInterfaceIsDropped)
{
    // The table now claims that B sits behind interface 0, where the frame comes in. Sending it
    // back out there would be pointless, so it is dropped, even though B is really cabled to
    // interface 1.
    sw.learnMac(0, MAC_B);
    a.send(MAC_B);
    bench.runUntil(100.0);
    EXPECT_TRUE(b.received().empty());
    EXPECT_TRUE(bench.logged("S Zahadzuje paket"));
}

TEST_F(SwitchTest, AStationSeenOnAnotherInterfaceMovesThere)
{
    c.send(MAC_BROADCAST);
    bench.runUntil(50.0);
    a.send(MAC_C);
    bench.runUntil(100.0);
    // A's address now shows up on interface 1.
    auto frame = std::make_unique<C_Packet>();
    (void)frame->setLength(0);
    (void)C_ProtEthernet::encapsulate(*frame, MAC_C, MAC_A, 0x0800);
    // The frame is built by hand so that it leaves B's interface with A's address as its source.
    // encapsulate takes the destination first, then the source.
    b.getInterface(0)->sendFrame(std::move(frame));
    bench.runUntil(200.0);
    EXPECT_EQ(sw.lookupMac(MAC_A)->interfaceIndex, 1);
    c.send(MAC_A);
    bench.runUntil(300.0);
    EXPECT_EQ(a.received().size(), 1u);  // the broadcast only
    EXPECT_EQ(b.received().size(), 2u);  // the broadcast and C's frame
}

// A's cable moves from interface 0 to interface 3.
TEST_F(SwitchTest, AStationWhoseCableMovesIsReachedAtOnce)
{
    a.send(MAC_BROADCAST);
    bench.runUntil(100.0);
    // Unplugging the cable makes the switch forget what it learned on that interface at once,
    // without waiting for ageing.
    bench.disconnect(*cableOf(a));
    bench.connect(a.getInterface(0), sw.getInterface(3));
    bench.runUntil(200.0);
    EXPECT_EQ(sw.lookupMac(MAC_A), nullptr);
    EXPECT_EQ(bench.count("S vyhadzuje z tabulky MAC adresu: 00000000000a"), 1);
    // Unknown again, so flooded, and A hears it on its new port.
    c.send(MAC_A);
    bench.runUntil(300.0);
    EXPECT_EQ(a.received().size(), 1u);
    a.send(MAC_C);
    // A's frame to C teaches the switch that A is on interface 3, so the next frame for A goes
    // there directly and B's count stays at 2.
    bench.runUntil(400.0);
    EXPECT_EQ(sw.lookupMac(MAC_A)->interfaceIndex, 3);
    c.send(MAC_A);
    bench.runUntil(500.0);
    EXPECT_EQ(a.received().size(), 2u);
    EXPECT_EQ(b.received().size(), 2u);  // A's broadcast and C's flooded frame
}

// S - T joined by their interfaces 3; A moves from S to T.
TEST_F(SwitchTest, AStationMovedToAnotherSwitchIsReachedOnceItSends)
{
    C_Switch& t = bench.add<C_Switch>("T");
    t.addInterfaces("00000000eeee", 4);
    bench.connect(sw.getInterface(3), t.getInterface(3));
    // Each broadcast crosses the link between the switches, so both learn all three stations. T
    // knows them behind its interface 3.
    for (Station* s : {&a, &b, &c}) {
        s->send(MAC_BROADCAST);
        bench.runUntil(bench.now() + 100.0);
    }
    bench.disconnect(*cableOf(a));
    bench.connect(a.getInterface(0), t.getInterface(0));
    bench.runUntil(bench.now() + 100.0);
    // A has to send first. T still places A behind interface 3, so a frame for A coming from S
    // over that same interface would be dropped. The broadcast corrects T to interface 0 and
    // teaches S that A is now behind interface 3.
    a.send(MAC_BROADCAST);
    bench.runUntil(bench.now() + 100.0);
    EXPECT_EQ(sw.lookupMac(MAC_A)->interfaceIndex, 3);
    EXPECT_EQ(t.lookupMac(MAC_A)->interfaceIndex, 0);
    // A has already received earlier broadcasts from B and C, so only the increase is checked.
    const std::size_t before = a.received().size();
    b.send(MAC_A);
    bench.runUntil(bench.now() + 100.0);
    EXPECT_EQ(a.received().size(), before + 1);
}

struct AgeingCase {
    const char* name;
    double refresh;  // s after the first frame; 0: none
    double gone;     // s after the first frame when the entry is gone
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the case name in its
// output. Without it, the struct would be printed as raw bytes.
void PrintTo(const AgeingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwitchAgeing : public SwitchTest, public ::testing::WithParamInterface<AgeingCase> {};

TEST_P(SwitchAgeing, AnEntryGoesThreeHundredSecondsAfterItsLastFrame)
{
    // Simulated time is in nanoseconds, so this is one second.
    constexpr double S = 1e9;
    const double t0 = bench.now();
    a.send(MAC_BROADCAST);
    if (GetParam().refresh > 0) {
        bench.runUntil(t0 + GetParam().refresh * S);
        // The refresh restarts the full 300 seconds: a frame at 200 s moves the removal to 500 s,
        // and one at 299 s, just before expiry, moves it to 599 s.
        a.send(MAC_BROADCAST);
    }
    // Checks one millisecond before and one after the deadline. The entry is learned a few
    // nanoseconds after t0, once the frame has crossed the cable, and the margin absorbs that
    // delay.
    bench.runUntil(t0 + GetParam().gone * S - 1e6);
    ASSERT_NE(sw.lookupMac(MAC_A), nullptr);
    EXPECT_FALSE(bench.logged("S vyhadzuje z tabulky MAC adresu: 00000000000a"));
    bench.runUntil(t0 + GetParam().gone * S + 1e6);
    EXPECT_EQ(sw.lookupMac(MAC_A), nullptr);
    EXPECT_EQ(bench.count("S vyhadzuje z tabulky MAC adresu: 00000000000a"), 1);
    EXPECT_TRUE(sw.getMacTable().empty());
}

// The lambda supplies the suffix of each test's name. GoogleTest needs these to be unique and made
// of letters and digits, so the name field has to follow that too.
INSTANTIATE_TEST_SUITE_P(Switch, SwitchAgeing,
                         ::testing::Values(AgeingCase{"NeverRefreshed", 0, 300}, AgeingCase{"RefreshedAt200", 200, 500},
                                           AgeingCase{"RefreshedAt299", 299, 599}),
                         [](const auto& row) { return std::string(row.param.name); });

// Entries learned at different times, one refreshed on the way, one
// forgotten with its cable and learned again: each ages out at its own
// deadline, and what ageing held for the forgotten one removes nothing.
TEST_F(SwitchTest, EachEntryAgesOutAtItsOwnDeadline)
{
    constexpr double S = 1e9;
    const double t0 = bench.now();
    const MacAddress first("000000000101"), second("000000000102"), moved("000000000103");
    sw.learnMac(3, first);
    bench.runUntil(t0 + 1 * S);
    sw.learnMac(3, second);
    sw.learnMac(2, moved);
    bench.runUntil(t0 + 150 * S);
    // Learning the same address again on the same interface counts as a refresh, so its deadline
    // moves from 300 s to 450 s.
    sw.learnMac(3, first);
    bench.disconnect(*cableOf(c));
    bench.runUntil(t0 + 160 * S);
    // Relearned at 160 s, this address is due at 460 s. Its first deadline, 301 s, belongs to the
    // entry that went with C's cable and must not remove the new one.
    sw.learnMac(1, moved);
    auto gone = [&](const MacAddress& mac) { return bench.count("S vyhadzuje z tabulky MAC adresu: " + mac.text()); };
    // Each row gives a time in seconds and how many times each address has been removed by then.
    // At 301.5 only the second address has aged out (1 + 300), while the moved one still shows the
    // single removal from the unplugged cable. At 460.5 it shows a second.
    const struct {
        double at;
        int first, second, moved;
    } expected[] = {{300.5, 0, 0, 1}, {301.5, 0, 1, 1}, {449.5, 0, 1, 1}, {450.5, 1, 1, 1}, {460.5, 1, 1, 2}};
    for (const auto& row : expected) {
        bench.runUntil(t0 + row.at * S);
        EXPECT_EQ(gone(first), row.first) << row.at;
        EXPECT_EQ(gone(second), row.second) << row.at;
        EXPECT_EQ(gone(moved), row.moved) << row.at;
    }
    EXPECT_TRUE(sw.getMacTable().empty());
}

TEST_F(SwitchTest, FullTableEvictsTheEarliestLearned)
{
    for (int i = 0; i < MAC_TABLE_LIMIT; ++i) {
        sw.learnMac(2, MacAddress::fromInt(std::uint64_t(0x100 + i)));
        // Advancing the clock gives each entry its own learning time, so the earliest is
        // unambiguous. The whole fill takes far less than 300 s, so ageing removes nothing.
        bench.runUntil(bench.now() + 1.0);
    }
    // One address more than the limit: the size stays the same and 0x100, the first learned, makes
    // room.
    sw.learnMac(3, "ffff00000000");
    EXPECT_EQ(sw.getMacTable().size(), std::size_t(MAC_TABLE_LIMIT));
    EXPECT_EQ(sw.lookupMac("000000000100"), nullptr);
    EXPECT_NE(sw.lookupMac("000000000101"), nullptr);
}

// A station that keeps sending keeps its entry in a full table: the one
// unseen for longest goes. Without that, a LAN with more stations than
// entries floods most of its unicast frames.
TEST_F(SwitchTest, FullTableEvictsTheAddressUnseenForLongest)
{
    a.send(MAC_B);
    bench.runUntil(bench.now() + 100.0);
    // Starts at 1 because A already holds one entry, so the table ends up exactly full without
    // evicting anything.
    for (int i = 1; i < MAC_TABLE_LIMIT; ++i) {
        sw.learnMac(2, MacAddress::fromInt(std::uint64_t(0x100 + i)));
        bench.runUntil(bench.now() + 1.0);
    }
    // A was learned first, but this frame makes it the most recently seen. The next eviction
    // therefore takes 0x101 instead.
    a.send(MAC_B);
    bench.runUntil(bench.now() + 100.0);
    EXPECT_EQ(sw.lookupMac(MAC_A)->interfaceIndex, 0);
    sw.learnMac(3, "ffff00000000");
    EXPECT_EQ(sw.getMacTable().size(), std::size_t(MAC_TABLE_LIMIT));
    EXPECT_NE(sw.lookupMac(MAC_A), nullptr);
    EXPECT_EQ(sw.lookupMac("000000000101"), nullptr);
    // The frame for A now goes to A alone.
    c.send(MAC_A);
    bench.runUntil(bench.now() + 100.0);
    // B's two frames are the ones A sent to it, both flooded because the switch never learned B.
    // C's frame to A doesn't add a third.
    EXPECT_EQ(b.received().size(), 2u);
}

// A LAN of some hundred stations fits the table: the first one learned is
// still forwarded to directly.
TEST_F(SwitchTest, TableHoldsTheStationsOfALargeLan)
{
    constexpr int STATIONS = 500;
    sw.learnMac(0, MAC_A);
    for (int i = 1; i < STATIONS; ++i) {
        sw.learnMac(2, MacAddress::fromInt(std::uint64_t(0x100 + i)));
    }
    EXPECT_EQ(sw.getMacTable().size(), std::size_t(STATIONS));
    b.send(MAC_A);
    bench.runUntil(bench.now() + 100.0);
    EXPECT_EQ(a.received().size(), 1u);
    // Had A's entry been evicted, the frame would have been flooded and C would have received a
    // copy.
    EXPECT_EQ(c.received().size(), 0u);
}

TEST_F(SwitchTest, AFrameForAnUncabledInterfaceIsDroppedNotKeptForALaterCable)
{
    // The entry points to interface 3, which has no cable, so the switch finds a known destination
    // that it can't reach.
    sw.learnMac(3, "00000000dddd");
    a.send("00000000dddd");
    bench.runUntil(100.0);
    EXPECT_EQ(sw.getInterface(3)->getPort()->transmitBuffer().getLength(), 0);
    // The new station carries the very address the earlier frame was sent to, so a frame kept in
    // the port would show up here.
    Station& d = bench.add<Station>("D", MacAddress("00000000dddd"));
    bench.connect(d.getInterface(0), sw.getInterface(3));
    bench.runUntil(200.0);
    EXPECT_TRUE(d.received().empty());
}

// Frames wait in a port's transmit buffer behind the one on the line when
// the cable goes; the next cable on that port carries none of them.
TEST(CableGoesTest, WaitingFramesGoWithTheCable)
{
    NetworkBench bench;
    Station& from = bench.add<Station>("A", MAC_A);
    C_Hub& hub = bench.add<C_Hub>("H");
    hub.addInterfaces("00000000cccc", 2);
    C_Switch& sw = bench.add<C_Switch>("S");
    sw.addInterfaces("00000000bbbb", 2);
    // The same sequence runs for a station, a hub and a switch port. Frames are handed straight to
    // the interface, so no device's own forwarding takes part.
    for (C_Interface* out : {from.getInterface(0), hub.getInterface(0), sw.getInterface(0)}) {
        Station& old = bench.add<Station>("B", MAC_B);
        C_Connection& cable = bench.connect(out, old.getInterface(0));
        for (int i = 0; i < 4; ++i) {
            auto frame = std::make_unique<C_Packet>();
            (void)frame->setLength(20);
            (void)C_ProtEthernet::encapsulate(*frame, MAC_B, MAC_A, 0x0800);
            out->sendFrame(std::move(frame));
        }
        // Makes sure frames really are waiting. The clock hasn't moved since they were sent, and
        // with an empty buffer the check after the disconnect would prove nothing.
        ASSERT_GT(out->getPort()->transmitBuffer().getLength(), 0);
        bench.disconnect(cable);
        EXPECT_EQ(out->getPort()->transmitBuffer().getLength(), 0) << out->getDevice()->getName();
        Station& next = bench.add<Station>("C", MAC_C);
        bench.connect(out, next.getInterface(0));
        bench.runUntil(bench.now() + 100.0);
        EXPECT_TRUE(next.received().empty()) << out->getDevice()->getName();
    }
}

TEST(SwitchAloneTest, OneLinkedInterfaceLearnsNothing)
{
    NetworkBench bench;
    Station& a = bench.add<Station>("A", MAC_A);
    C_Switch& sw = bench.add<C_Switch>("S");
    sw.addInterfaces("00000000bbbb", 2);
    bench.connect(a.getInterface(0), sw.getInterface(0));
    a.send(MAC_B);
    bench.runUntil(100.0);
    // With a single linked interface the frame is dropped before its source address is learned, so
    // the table stays empty although A has sent.
    EXPECT_TRUE(sw.getMacTable().empty());
    EXPECT_TRUE(bench.logged("S Zahadzuje paket"));
}

}  // namespace
