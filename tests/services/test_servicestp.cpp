// The spanning-tree service's rules, one managed switch "S" with hand-made
// neighbours on ports 0 to 2.
#include <array>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "devices/c_managedswitch.h"
#include "devices/c_servicestp.h"
#include "net/wakeup.h"
#include "support/bpduprobe.h"
#include "support/macsupport.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// One millisecond in simulation time, which counts nanoseconds.
constexpr double MS = 1e6;
// Chosen to leave room on both sides: the tests use MACs ending in 1 as smaller neighbours and in
// 9 as greater ones.
const std::string OWN_MAC = "000000000005";

// --- which BPDU is better ---------------------------------------------------------

struct SuperiorRow {
    const char* name;
    std::function<void(BpduFields&)> change;  // applied to W, P keeps the template
    bool superior;
};

TEST(StpSuperiorTest, FieldsCountInOrder)
{
    // The record that the rows are compared with. Most rows change the field under test one way
    // and a less important field the other way, so a comparison in the wrong order gives the wrong
    // answer. The port identifier is the last to count, so its two rows change nothing else.
    BpduFields base;
    base.rootMac = "000000000003";
    base.rootPathCost = 100;
    base.bridgeMac = "000000000007";
    base.portId = 5;
    // The identical row pins down that the comparison is strict: a BPDU equal to the stored one is
    // not better.
    const SuperiorRow rows[] = {
        {"identical", [](BpduFields&) {}, false},
        {"lower root priority beats a higher cost",
         [](BpduFields& w) {
             w.rootPriority = 4096;
             w.rootPathCost = 900;
         },
         true},
        {"higher root priority loses",
         [](BpduFields& w) {
             // 40000 loses although root MAC 1 is smaller than the template's 3: the MAC counts
             // only between equal priorities.
             w.rootPriority = 40000;
             w.rootMac = "000000000001";
         },
         false},
        {"smaller root MAC",
         [](BpduFields& w) {
             // Root MAC 2 beats 3 even at cost 900 against 100, so the path cost counts only
             // between BPDUs that name the same root.
             w.rootMac = "000000000002";
             w.rootPathCost = 900;
         },
         true},
        {"greater root MAC",
         [](BpduFields& w) {
             w.rootMac = "000000000004";
             w.rootPathCost = 0;
         },
         false},
        {"lower cost",
         [](BpduFields& w) {
             // A cost of 99 against 100 wins even with the highest bridge priority value; the next
             // row turns both around with 101 and 0.
             w.rootPathCost = 99;
             w.bridgePriority = 65535;
         },
         true},
        {"higher cost",
         [](BpduFields& w) {
             w.rootPathCost = 101;
             w.bridgePriority = 0;
         },
         false},
        {"lower bridge priority",
         [](BpduFields& w) {
             w.bridgePriority = 4096;
             w.bridgeMac = "00000000000f";
         },
         true},
        {"smaller bridge MAC",
         [](BpduFields& w) {
             // Bridge MAC 6 beats 7 although port 9 is worse than port 5. The row after it has MAC
             // 8 with port 0 and loses.
             w.bridgeMac = "000000000006";
             w.portId = 9;
         },
         true},
        {"greater bridge MAC",
         [](BpduFields& w) {
             w.bridgeMac = "000000000008";
             w.portId = 0;
         },
         false},
        {"lower port identifier", [](BpduFields& w) { w.portId = 4; }, true},
        {"higher port identifier", [](BpduFields& w) { w.portId = 6; }, false},
    };
    const BpduRecord p = makeRecord(base);
    for (const SuperiorRow& row : rows) {
        // A fresh copy for each row, so the changes of one row do not carry over into the next.
        BpduFields w = base;
        row.change(w);
        EXPECT_EQ(C_ServiceStp::isSuperior(makeRecord(w), p), row.superior) << row.name;
    }
}

// --- one switch among probes ----------------------------------------------------------

class StpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the cabling, which asks for the switch's ports 0 to 2. Probe i, with
        // a MAC ending in "a" and i, is then cabled to port i, so probe and port numbers agree
        // throughout the tests.
        sw.addInterfaces(macOf(OWN_MAC), 3);
        for (int i = 0; i < 3; ++i) {
            probe[i] = &bench.add<BpduProbe>("P" + std::to_string(i), macOf("0000000000a" + std::to_string(i)));
            cables[size_t(i)] = &bench.connect(probe[i]->getInterface(0), sw.getInterface(i));
        }
        // S and the probes exchange their first frames here. The probes are emptied afterwards, so
        // the frame counts in a test start from zero.
        bench.runUntil(MS);  // the start-up rounds are over
        for (BpduProbe* p : probe)
            p->received().clear();
        bench.log();
        // newMessages() uses this position in the log as an offset into messages(), which relies
        // on the two having one entry per log line.
        mark = bench.log().size();
    }

    // Puts the bridge into a state by hand; `participating` ports forward.
    void setState(StpState state, bool root, std::array<bool, 3> participating)
    {
        sw.setBridgeState(state);
        sw.isRoot = root;
        // For a non-root bridge the root becomes MAC 1, which is smaller than S's own 5, so the
        // role fits the election rule. For a root, rootMac is left as it was.
        if (!root)
            sw.rootMac = "000000000001";
        // The state goes to all three ports, participating or not, so a test that wants one port
        // in another state must set it after this call. Port roles are not touched: isRootPort and
        // isDesignated keep their values from one row to the next until a test sets them.
        for (int i = 0; i < 3; ++i) {
            sw.getPort(i)->participating = participating[size_t(i)];
            sw.getPort(i)->setPortState(state);
        }
    }
    // Takes a length of time, while bench.runUntil takes a point in time. The default of one
    // millisecond lets a frame arrive and be answered but is far below the hello time of seconds.
    void run(double ns = MS) { bench.runUntil(bench.now() + ns); }
    // The log messages since SetUp.
    std::vector<std::string> newMessages()
    {
        std::vector<std::string> all = bench.messages();
        return {all.begin() + long(mark), all.end()};
    }
    // Compares whole lines, so the text must match exactly, double spaces included. It looks back
    // as far as SetUp, so lines from earlier rows of the same test are found as well.
    bool loggedNow(const std::string& m)
    {
        for (const std::string& line : newMessages())
            if (line == m)
                return true;
        return false;
    }

    // Declared first because the initialiser of `sw` below already adds a device to it.
    NetworkBench bench;
    C_ManagedSwitch& sw = bench.add<C_ManagedSwitch>("S");
    std::array<BpduProbe*, 3> probe{};
    // Kept so that a test can pull the cable of port i with bench.disconnect.
    std::array<C_Connection*, 3> cables{};
    std::size_t mark = 0;
};

TEST_F(StpTest, ElectionInStateZeroComparesPriorityThenMac)
{
    struct Row {
        int priority;
        const char* mac;
        bool adopts;
    };
    // Rows three and four set priority against MAC: 0x7000 wins with the greater MAC 9, and 0x9000
    // loses with the smaller MAC 1. The first two have S's own priority, so the MAC decides.
    const Row rows[] = {{0x8000, "000000000001", true},
                        {0x8000, "000000000009", false},
                        {0x7000, "000000000009", true},
                        {0x9000, "000000000001", false}};
    for (const Row& row : rows) {
        // Makes S its own root again and forgets the stored BPDU. Otherwise row three would be
        // measured against the root taken over in row one and not against S itself.
        sw.isRoot = true;
        sw.rootPriority = 0x8000;
        sw.rootMac = macOf(OWN_MAC);
        sw.getPort(0)->resetStoredBpdu();
        BpduFields f;
        f.rootPriority = row.priority;
        f.rootMac = macOf(row.mac);
        // The three timers differ from the 20, 2 and 15 that S is put back to below, so the checks
        // can tell a timer that was taken over from one that was left alone.
        f.maxAge = 30;
        f.helloTime = 4;
        f.forwardDelay = 10;
        // count() covers the whole log, so the row's own line shows only as a difference.
        const int before = bench.count("S  !!!!!!!! uz nie je root");
        probe[0]->sendConfig(f);
        run();
        SCOPED_TRACE(row.mac + std::string(" ") + std::to_string(row.priority));
        EXPECT_EQ(bench.count("S  !!!!!!!! uz nie je root") - before, row.adopts ? 1 : 0);
        EXPECT_EQ(sw.isRoot, !row.adopts);
        EXPECT_EQ(sw.rootMac, macOf(row.adopts ? row.mac : OWN_MAC));
        // A BPDU that loses is not stored: the record still holds the broadcast MAC that
        // resetStoredBpdu left as its root.
        EXPECT_EQ(C_ProtStp::getRootMac(sw.getPort(0)->storedBpdu), row.adopts ? macOf(row.mac) : MAC_BROADCAST);
        // Expected in the losing rows too: hearing a bridge on the port is enough for it to take
        // part, whoever wins the election.
        EXPECT_TRUE(sw.getPort(0)->participating);
        if (row.adopts) {
            EXPECT_EQ(sw.maxAge, 30);
            EXPECT_EQ(sw.helloTime, 4);
            EXPECT_EQ(sw.forwardDelay, 10);
            // Puts the timers back, so the next row that adopts a root must change them again to
            // pass.
            sw.maxAge = 20;
            sw.helloTime = 2;
            sw.forwardDelay = 15;
        }
    }
}

TEST_F(StpTest, ListeningBridgeKeepsTheBestBpduAndRelaysConfigAsHelloWithItsCost)
{
    // Port 2 does not participate, so it must stay silent while port 1 gets the relayed frames.
    setState(StpState::Listening, false, {true, true, false});
    BpduFields better;
    better.kind = BPDU_KIND_CONFIG;
    better.rootMac = "000000000000";  // a better root: stored and taken, also past state 0
    better.rootPathCost = 40;
    probe[0]->sendConfig(better);
    run();
    EXPECT_EQ(sw.rootMac, MacAddress("000000000000"));
    EXPECT_EQ(C_ProtStp::getRootMac(sw.getPort(0)->storedBpdu), MacAddress("000000000000"));
    EXPECT_TRUE(loggedNow("S  prisiel Config"));

    BpduFields worse = better;
    // Differs from the stored BPDU in the cost alone, 41 against 40, so it is worse and must not
    // replace it.
    worse.rootPathCost = 41;
    probe[0]->sendConfig(worse);
    // Two seconds leave room for the relay, which follows a Config only after a second.
    run(2e9);
    EXPECT_EQ(C_ProtStp::getRootPathCost(sw.getPort(0)->storedBpdu), 40);
    // S was not the root before, so taking over a better root is no loss of the role and gives no
    // such line.
    EXPECT_FALSE(loggedNow("S  !!!!!!!! uz nie je root"));

    // Each Config went on after a second, as a Hello with the path cost
    // through the arrival link, to the other participating ports only.
    EXPECT_EQ(bench.count("S  posiela Config"), 2);
    // Must hold before received()[0] is read below. The first frame is the relay of the better
    // Config, sent while cost 40 was stored.
    ASSERT_EQ(probe[1]->countKind(BPDU_KIND_HELLO), 2);
    // The probe keeps whole frames as bytes, so the frame is made into a packet again and its
    // Ethernet header taken off before the C_ProtStp getters can read the BPDU.
    C_Packet hello(probe[1]->received()[0].bytes.data(), int(probe[1]->received()[0].bytes.size()));
    ASSERT_TRUE(C_ProtEthernet::decapsulate(hello));
    // The relay carries S's own distance to the root: the neighbour's 40 plus the cost of the link
    // on port 0, where the Config arrived. The bridge MAC is likewise S's own.
    EXPECT_EQ(C_ProtStp::getRootPathCost(hello), sw.getPort(0)->linkCost() + 40);
    EXPECT_EQ(C_ProtStp::getBridgeMac(hello), macOf(OWN_MAC));
    // Nothing goes back out of the port where the Configs came in.
    EXPECT_TRUE(probe[0]->received().empty());
    EXPECT_TRUE(probe[2]->received().empty());
}

// Port 1 leads to the root, port 0 is designated, port 2 participates
// without a role. A Tcn is acknowledged where it came in and goes on
// towards the root only; a blocked port passes nothing.
TEST_F(StpTest, NonRootAcknowledgesTcnAndSendsItTowardsTheRootOnly)
{
    struct Row {
        StpState state;
        StpState arrivalState;
        int ack;
        int relayed;
    };
    // The columns are bridge state, state of port 0, acknowledgements expected on port 0 and
    // notices expected on port 1. The listening bridge acknowledges but passes nothing on, since
    // it has no root port in that row.
    for (const Row row :
         {Row{StpState::Forwarding, StpState::Forwarding, 1, 1}, Row{StpState::Forwarding, StpState::Blocking, 0, 0},
          Row{StpState::Listening, StpState::Listening, 1, 0}}) {
        SCOPED_TRACE(int(row.state) * 10 + int(row.arrivalState));
        setState(row.state, false, {true, true, true});
        // Assigned in each row, true or false, because setState leaves the roles of the row before
        // in place.
        sw.getPort(1)->isRootPort = row.state == StpState::Forwarding;
        sw.getPort(0)->isDesignated = row.state == StpState::Forwarding;
        // Must follow setState, which has just given port 0 the state of the bridge.
        sw.getPort(0)->setPortState(row.arrivalState);
        for (BpduProbe* p : probe)
            p->received().clear();
        probe[0]->sendTcn();
        run();
        EXPECT_TRUE(loggedNow("S  prisiel Tcn"));
        EXPECT_EQ(sw.getBridgeState(), row.state);
        EXPECT_EQ(probe[0]->countKind(BPDU_KIND_TCN_ACK), row.ack);
        // The notice is not sent back to where it came from, and the acknowledgement does not
        // appear on the root port: the two travel in opposite directions.
        EXPECT_EQ(probe[0]->countKind(BPDU_KIND_TCN), 0);
        EXPECT_EQ(probe[1]->countKind(BPDU_KIND_TCN), row.relayed);
        EXPECT_EQ(probe[1]->countKind(BPDU_KIND_TCN_ACK), 0);
        EXPECT_TRUE(probe[2]->received().empty());
    }
}

// Port 0 is the root port, port 1 designated, port 2 blocked. A TcnAck
// answers a notice of this bridge: it ends the repeats and goes no further,
// whoever sent it and wherever it came in; the bridge keeps forwarding.
TEST_F(StpTest, AForwardingBridgeTakesTcnAckAsTheAnswerToItsNotice)
{
    struct Row {
        const char* bridgeMac;
        int arrival;
    };
    // The first row is the root that setState names, answering on the root port. The second is
    // another bridge on the same port, and the third is the root's MAC on the designated port 1.
    // All three must end the notice alike.
    for (const Row row : {Row{"000000000001", 0}, Row{"0000000000a7", 0}, Row{"000000000001", 1}}) {
        SCOPED_TRACE(std::string(row.bridgeMac) + " on " + std::to_string(row.arrival));
        setState(StpState::Forwarding, false, {true, true, true});
        sw.getPort(0)->isRootPort = true;
        sw.getPort(1)->isDesignated = true;
        sw.getPort(2)->setPortState(StpState::Blocking);
        // Stands for a notice already sent and still unanswered, without running the exchange that
        // would lead to it.
        sw.tcnPending = true;
        for (BpduProbe* p : probe)
            p->received().clear();
        BpduFields ack;
        ack.kind = BPDU_KIND_TCN_ACK;
        ack.bridgeMac = macOf(row.bridgeMac);
        probe[size_t(row.arrival)]->sendConfig(ack);
        run();
        EXPECT_TRUE(loggedNow("S  prisiel TcnAck"));
        EXPECT_EQ(sw.getBridgeState(), StpState::Forwarding);
        EXPECT_FALSE(sw.tcnPending);
        for (BpduProbe* p : probe)
            EXPECT_EQ(p->countKind(BPDU_KIND_TCN_ACK), 0);
        EXPECT_FALSE(loggedNow("S  posiela TcnAck"));
    }
}

// A notice that is not acknowledged is sent again every hello time.
TEST_F(StpTest, ANoticeIsRepeatedUntilAcknowledged)
{
    setState(StpState::Forwarding, false, {true, true, false});
    sw.getPort(0)->isRootPort = true;
    sw.getPort(1)->isDesignated = true;
    // The notice comes in on the designated port 1, so the acknowledgement goes back there and the
    // notice itself goes on through root port 0.
    probe[1]->sendTcn();
    run();
    EXPECT_EQ(probe[1]->countKind(BPDU_KIND_TCN_ACK), 1);
    EXPECT_EQ(probe[0]->countKind(BPDU_KIND_TCN), 1);
    run(5e9);
    // With a hello time of 2 seconds, the 5 seconds hold repeats at about 2 and 4 seconds: 1 + 2 =
    // 3.
    EXPECT_EQ(probe[0]->countKind(BPDU_KIND_TCN), 3);
    BpduFields ack;
    ack.kind = BPDU_KIND_TCN_ACK;
    probe[0]->sendConfig(ack);
    // Six seconds would have room for three more repeats, so a count still at 3 shows that the
    // acknowledgement ended them.
    run(6e9);
    EXPECT_EQ(probe[0]->countKind(BPDU_KIND_TCN), 3);
    EXPECT_EQ(probe[1]->countKind(BPDU_KIND_TCN_ACK), 1);
}

// A forwarding root acknowledges a notice where it came in and announces
// the change in its Hellos; it keeps forwarding. In the election (state 0)
// the root starts over and tells every port.
TEST_F(StpTest, RootAnswersTcnWithTcnAck)
{
    struct Row {
        StpState state;
        std::array<int, 3> acks;
    };
    // Blocking is the election's state 0. There even port 2 gets the acknowledgement, although it
    // does not participate; the forwarding root answers on port 0 alone.
    for (const Row row : {Row{StpState::Forwarding, {1, 0, 0}}, Row{StpState::Blocking, {1, 1, 1}}}) {
        SCOPED_TRACE(int(row.state));
        setState(row.state, true, {true, true, false});
        for (BpduProbe* p : probe)
            p->received().clear();
        probe[0]->sendTcn();
        run();
        EXPECT_TRUE(loggedNow("S  Root prisiel Tcn"));
        EXPECT_TRUE(loggedNow("S  Root posiela TcnAck"));
        EXPECT_EQ(sw.getBridgeState(), row.state);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(probe[size_t(i)]->countKind(BPDU_KIND_TCN_ACK), row.acks[size_t(i)]) << i;
    }
}

// The root's Hellos carry the topology change flag for max age and forward
// delay after the notice, and not before or after.
TEST_F(StpTest, TheRootFlagsItsHellosWhileAChangeIsAnnounced)
{
    setState(StpState::Forwarding, true, {true, true, false});
    // Counts the flagged and the plain Hellos that probe 1 has heard, then empties it, so each
    // call covers just the time since the last one. Other kinds of BPDU are skipped.
    auto flagged = [this] {
        int tc = 0, plain = 0;
        for (const ProbeFrame& f : probe[1]->received()) {
            if (f.kind != BPDU_KIND_HELLO)
                continue;
            C_Packet p(f.bytes.data(), int(f.bytes.size()));
            EXPECT_TRUE(C_ProtEthernet::decapsulate(p));
            (C_ProtStp::hasTopologyChange(p) ? tc : plain) += 1;
        }
        probe[1]->received().clear();
        return std::pair{tc, plain};
    };
    // setState only writes states and starts no Hello round. Marking the hello time as run out and
    // waking the process makes the root send its first Hello at once.
    sw.helloExpired = true;
    schedule(sw.getStpService().getProcess(), 0.0);
    run(10e9);
    EXPECT_EQ(flagged().first, 0);
    probe[0]->sendTcn();
    // Stays one second inside max age plus forward delay, 20 + 15 = 35 seconds, so a plain Hello
    // in this stretch is an error. At one Hello every 2 seconds, 34 seconds give about 17, and the
    // limit of 16 allows for one at the edge.
    run(34e9);
    const auto during = flagged();
    EXPECT_GE(during.first, 16);
    EXPECT_EQ(during.second, 0);
    // The announcement runs out in this stretch. About five Hellos fit into 10 seconds, and at
    // least four must have arrived, none with the flag.
    run(10e9);
    const auto after = flagged();
    EXPECT_EQ(after.first, 0);
    EXPECT_GE(after.second, 4);
}

TEST_F(StpTest, KindsThatDoNotFitTheRoleAreUnknown)
{
    BpduFields config;
    config.kind = BPDU_KIND_CONFIG;
    config.rootMac = "00000000000f";  // no better root: S stays root
    probe[0]->sendConfig(config);     // a Config at the root
    run();
    EXPECT_TRUE(loggedNow("S  Root prisiel neznamy"));

    // Takes the root role from S by hand, so the second frame meets the non-root rules, with their
    // own log line.
    setState(StpState::Forwarding, false, {true, true, false});
    auto odd = std::make_unique<C_Packet>();
    C_ProtStp::buildConfig(*odd, BPDU_KIND_HELLO, 0x8000, "000000000001", 0, 0x8000, "000000000001", 0, 0, 20, 2, 15);
    // Done before the Ethernet header goes on; after that, offset 4 would lie in the header and
    // not in the BPDU.
    odd->data()[4] = 0x40;  // no such flags
    (void)C_ProtEthernet::encapsulate(*odd, MAC_STP_GROUP, "0000000000a0", ETHERTYPE_STP);
    // Sent through the interface itself, because this frame is built by hand and not from
    // BpduFields.
    probe[0]->iface().sendFrame(std::move(odd));
    run();
    EXPECT_TRUE(loggedNow("S  prisiel neznamy"));
}

// A cable of a forwarding port is a topology change; the cable of a port
// that blocks or of a port without a neighbour bridge is none. The root
// announces it in its Hellos and keeps forwarding.
TEST_F(StpTest, OnlyAForwardingPortsCableIsATopologyChange)
{
    setState(StpState::Forwarding, true, {true, true, false});
    // Leaves port 0 as the only forwarding port with a neighbour bridge: port 2 does not
    // participate and port 1 blocks.
    sw.getPort(1)->setPortState(StpState::Blocking);
    const int before = bench.count("S Root zmena topologie");
    bench.disconnect(*cables[2]);
    run();
    bench.disconnect(*cables[1]);
    run();
    EXPECT_EQ(bench.count("S Root zmena topologie"), before);
    // The link change has been dealt with and is not left waiting for a later round to announce
    // it.
    EXPECT_FALSE(sw.getPort(1)->linkChangePending());
    EXPECT_FALSE(sw.topologyChange);

    // A Hello of a neighbour root makes port 0 a forwarding root port.
    BpduFields root;
    // The neighbour names itself as root, and its MAC 0 beats S's 5 at equal priority.
    root.rootMac = root.bridgeMac = "000000000000";
    probe[0]->sendConfig(root);
    run();
    ASSERT_FALSE(sw.isRoot);
    EXPECT_EQ(sw.getPort(0)->getPortState(), StpState::Forwarding);
    // Pulls the cable towards the root. S loses its root port, takes the root role again and only
    // then reports the change as a root, which is the one extra line counted below.
    bench.disconnect(*cables[0]);
    run();
    EXPECT_TRUE(loggedNow("S  stratil root port"));
    EXPECT_TRUE(sw.isRoot);
    EXPECT_EQ(bench.count("S Root zmena topologie"), before + 1);
    EXPECT_EQ(sw.getBridgeState(), StpState::Forwarding);
    // No neighbour sent a notice, so there is nothing to acknowledge.
    EXPECT_FALSE(loggedNow("S  Root posiela TcnAck"));
}

// --- root and designated ports ------------------------------------------------------

TEST_F(StpTest, RootPortIsTheCheapestParticipatingPortFirstOnTies)
{
    struct Row {
        std::array<int, 3> storedCost;
        std::array<bool, 3> participating;
        int rootPort;  // -1: none
    };
    // In the first row ports 1 and 2 tie at 50 and the lower number wins. In the third, port 0 has
    // the lowest cost, 10, but does not participate, so port 2 wins with 40 against 50.
    const Row rows[] = {{{100, 50, 50}, {true, true, true}, 1},
                        {{50, 50, 50}, {true, true, true}, 0},
                        {{10, 50, 40}, {false, true, true}, 2},
                        {{10, 10, 10}, {false, false, false}, -1}};
    for (const Row& row : rows) {
        // Remembered so that the row without a candidate can show that nothing was logged.
        const std::size_t lines = bench.log().size();
        for (int i = 0; i < 3; ++i) {
            C_InterfaceMSwitch* p = sw.getPort(i);
            p->isRootPort = false;
            p->participating = row.participating[size_t(i)];
            C_ProtStp::setRootPathCost(p->storedBpdu, row.storedCost[size_t(i)]);
        }
        // An impossible cost, so the value checked below must come from this row's selection.
        sw.rootPathCost = -1;
        sw.getStpService().selectRootPort();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sw.getPort(i)->isRootPort, i == row.rootPort) << "row with root port " << row.rootPort;
        if (row.rootPort >= 0) {
            // Port 0's link cost serves for whichever port was chosen; that works because the
            // three ports are made and cabled alike.
            EXPECT_EQ(sw.rootPathCost, sw.getPort(0)->linkCost() + row.storedCost[size_t(row.rootPort)]);
            // Cuts off everything up to the first "] " of the log line, so that only the message
            // itself is compared.
            EXPECT_EQ(bench.log().back().substr(bench.log().back().find("] ") + 2),
                      "S root port: " + std::to_string(row.rootPort));
        } else {
            EXPECT_EQ(bench.log().size(), lines);
        }
    }
}

TEST_F(StpTest, DesignatedPortsCompareCostThenPriorityThenMac)
{
    struct Row {
        const char* name;
        int cost;
        int priority;
        const char* mac;
        bool designated;
    };
    // Own values: root path cost 500, priority 32768, MAC OWN_MAC.
    const Row rows[] = {{"neighbour farther from the root", 600, 0, "000000000000", true},
                        {"neighbour nearer the root", 400, 65535, "ffffffffffff", false},
                        {"same cost, neighbour of lower priority", 500, 4096, "ffffffffffff", false},
                        {"same cost, neighbour of higher priority", 500, 40000, "000000000000", true},
                        {"same cost and priority, greater MAC", 500, 32768, "000000000009", true},
                        {"same cost and priority, smaller MAC", 500, 32768, "000000000001", false},
                        {"same bridge values", 500, 32768, OWN_MAC.c_str(), false}};
    sw.isRoot = false;
    sw.rootPathCost = 500;
    for (int i = 0; i < 3; ++i)
        sw.getPort(i)->participating = true;
    // Each port has a part: 0 is the root port, 1 is the one under test, and 2 is taken out inside
    // the loop. Ports 0 and 2 must not become designated in any row.
    sw.getPort(0)->isRootPort = true;
    for (const Row& row : rows) {
        // Clears the result of the row before, so a port counts as designated only if this row's
        // call made it so.
        for (int i = 0; i < 3; ++i)
            sw.getPort(i)->isDesignated = false;
        // A reference, so the setters below change the record inside the port, which the selection
        // then reads.
        BpduRecord& stored = sw.getPort(1)->storedBpdu;
        C_ProtStp::setRootPathCost(stored, row.cost);
        C_ProtStp::setBridgePriority(stored, row.priority);
        C_ProtStp::setBridgeMac(stored, macOf(row.mac));
        sw.getPort(2)->participating = false;
        sw.getStpService().selectDesignatedPorts();
        EXPECT_EQ(sw.getPort(1)->isDesignated, row.designated) << row.name;
        EXPECT_FALSE(sw.getPort(0)->isDesignated) << "the root port";
        EXPECT_FALSE(sw.getPort(2)->isDesignated) << "not participating";
    }
    // One line for each of the three winning rows: cost 600, priority 40000 and MAC 9. It has to
    // be counted before the root's selection below, which designates port 1 once more.
    EXPECT_EQ(bench.count("S designated port: 1"), 3);

    // The root designates every participating port, whatever it heard.
    sw.isRoot = true;
    // Now all three ports participate. Port 1 still holds the tie that denied it the role in the
    // last row, and port 0 is still marked as root port; neither matters for a root.
    sw.getPort(2)->participating = true;
    sw.getStpService().selectDesignatedPorts();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sw.getPort(i)->isDesignated) << i;
}

}  // namespace
