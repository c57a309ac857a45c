// Where the model discards packets: each case drives one discard path and
// checks that exactly its reason was counted, once, and reported once through
// the channel by the device where it happened.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_hub.h"
#include "devices/c_switch.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "services/c_ping.h"
#include "support/captureconsole.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

// Drives the model into one discard path per table row and checks the books afterwards. The test
// body snapshots the drop counters, runs the row's scenario on an empty bench, snapshots again and
// demands that the expected reason rose by one and the others stayed level. It then looks at the
// bench's event record, which must hold a single report naming the same reason and the device that
// dropped the frame. A scenario must therefore cause no second drop on its way, not even while it
// sets up its links.
const IpAddress MASK_24(255, 255, 255, 0);
const IpAddress IP_A(10, 0, 0, 1), IP_NOBODY(10, 0, 0, 9);
constexpr MacAddress MAC_A = "00000000000a", MAC_S = "00000000000e", MAC_OTHER = "0000000000ee";

// DropReason::Count stands after the real reasons, so its value is the array size and a newly
// added reason is covered without a change here.
constexpr int REASONS = int(DropReason::Count);

// The counters are read through a free function and belong to no bench, so they may already hold
// drops from earlier tests. Callers compare two snapshots instead of expecting absolute values.
std::array<long, REASONS> counts()
{
    std::array<long, REASONS> c{};
    for (int r = 0; r < REASONS; ++r)
        c[std::size_t(r)] = dropCount(DropReason(r));
    return c;
}

// A frame of the given EtherType from the station to dst.
void sendTyped(Station& s, MacAddress dst, int type)
{
    // The length is set before the Ethernet header is put on. Both results are discarded because a
    // frame that failed to build would show up as a missing drop in the test.
    auto frame = std::make_unique<C_Packet>();
    (void)frame->setLength(20);
    (void)C_ProtEthernet::encapsulate(*frame, dst, s.iface().getMac(), type);
    s.iface().sendFrame(std::move(frame));
}

// Host A on 10.0.0.1/24, cabled to station S.
struct HostAndStation {
    // The reference has to stay the first member: the initialisers of a and s call bench.add(),
    // and members are initialised in the order of their declaration.
    NetworkBench& bench;
    C_Host& a = bench.add<C_Host>("A", MAC_A);
    Station& s = bench.add<Station>("S", MAC_S);
    explicit HostAndStation(NetworkBench& initBench) : bench(initBench)
    {
        // The 1000 ns run lets the link come up before a scenario sends, as a frame sent earlier
        // could be dropped for another reason than the one under test.
        a.getInterface(0)->setIpMask(IP_A, MASK_24);
        initBench.connect(a.getInterface(0), s.getInterface(0));
        initBench.runUntil(1e3);
    }
};

struct DropCase {
    const char* name;
    // Builds its own devices on the bench it is given and runs the simulation far enough for the
    // drop to happen; the test body does not advance time itself.
    std::function<void(NetworkBench&)> scenario;
    DropReason reason;
    const char* where;
};

class Drops : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drops, CountOnlyTheirReasonOnce)
{
    const DropCase& c = GetParam();
    NetworkBench bench;
    const std::array<long, REASONS> before = counts();
    c.scenario(bench);
    const std::array<long, REASONS> after = counts();
    // Walking through all reasons catches a path that counts the right reason and a wrong one
    // besides. For the expected reason the difference must be 1, for the rest 0.
    for (int r = 0; r < REASONS; ++r)
        EXPECT_EQ(after[std::size_t(r)] - before[std::size_t(r)], r == int(c.reason) ? 1 : 0) << "reason " << r;
    const std::vector<BenchEvents::Drop>& reported = bench.events().drops;
    // This check is fatal because the next lines index the first report, which an empty record
    // would not have.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].where, c.where);
    EXPECT_EQ(reported[0].reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Model, Drops,
                         ::testing::Values(DropCase{"FrameOnAPortWithoutCable",
                                                    [](NetworkBench& bench) {
                                                        Station& s = bench.add<Station>("S", MAC_S);
                                                        // The station was given no cable, so the frame
                                                        // cannot leave its own interface and the drop is
                                                        // reported by S, not by a receiver.
                                                        s.send(MAC_A);
                                                        bench.runUntil(1e6);
                                                    },
                                                    DropReason::NoCable, "S"},
                                           DropCase{"HubWithOneLinkedPort",
                                                    [](NetworkBench& bench) {
                                                        Station& s = bench.add<Station>("S", MAC_S);
                                                        C_Hub& hub = bench.add<C_Hub>("H");
                                                        // Two ports, one of them cabled: the frame comes in
                                                        // on port 0 and the remaining port has no link to
                                                        // repeat it on.
                                                        hub.addInterfaces(MacAddress("0000000000ff"), 2);
                                                        bench.connect(s.getInterface(0), hub.getInterface(0));
                                                        bench.runUntil(1e3);
                                                        s.send(MAC_A);
                                                        bench.runUntil(1e6);
                                                        EXPECT_TRUE(bench.logged("H Zahadzuje paket"));
                                                    },
                                                    DropReason::LinkDown, "H"},
                                           DropCase{"SwitchFrameForTheArrivalPort",
                                                    [](NetworkBench& bench) {
                                                        // S and X share a hub on switch port 0; B is on port 1.
                                                        Station& s = bench.add<Station>("S", MAC_S);
                                                        Station& x = bench.add<Station>("X", MAC_OTHER);
                                                        Station& b = bench.add<Station>("B", MAC_A);
                                                        C_Hub& hub = bench.add<C_Hub>("H");
                                                        hub.addInterfaces(MacAddress("0000000000ff"), 3);
                                                        C_Switch& sw = bench.add<C_Switch>("W");
                                                        sw.addInterfaces(MacAddress("0000000000fe"), 2);
                                                        bench.connect(s.getInterface(0), hub.getInterface(0));
                                                        bench.connect(x.getInterface(0), hub.getInterface(1));
                                                        bench.connect(hub.getInterface(2), sw.getInterface(0));
                                                        bench.connect(b.getInterface(0), sw.getInterface(1));
                                                        bench.runUntil(1e3);
                                                        // X's source address reaches the switch through the
                                                        // hub, so the switch files MAC_OTHER under port 0,
                                                        // the port S is behind too.
                                                        x.send(MAC_A);  // the switch learns X on port 0
                                                        bench.runUntil(1e6);
                                                        // The hub hands this frame to X directly and also to
                                                        // the switch. There the destination is filed under
                                                        // the arrival port 0, so forwarding would send it
                                                        // back where it came from.
                                                        s.send(MAC_OTHER);
                                                        bench.runUntil(2e6);
                                                        EXPECT_EQ(bench.count("W Zahadzuje paket"), 1);
                                                    },
                                                    DropReason::Filtered, "W"},
                                           DropCase{"HostFrameForAnotherMac",
                                                    [](NetworkBench& bench) {
                                                        HostAndStation n(bench);
                                                        n.s.send(MAC_OTHER);
                                                        bench.runUntil(1e6);
                                                        EXPECT_TRUE(bench.logged(
                                                            "A prisiel paket ktory nie je pre mna a ma dst MAC:  " +
                                                            MAC_OTHER.text()));
                                                    },
                                                    DropReason::NotForUs, "A"},
                                           DropCase{"HostFrameOfAnUnknownType",
                                                    [](NetworkBench& bench) {
                                                        HostAndStation n(bench);
                                                        // The frame carries A's own MAC, so it passes the
                                                        // address check of the previous case and is
                                                        // discarded for its type instead.
                                                        sendTyped(n.s, MAC_A, 0x1234);
                                                        bench.runUntil(1e6);
                                                    },
                                                    DropReason::UnknownProtocol, "A"},
                                           DropCase{"HostEchoWhoseNextHopNeverAnswers",
                                                    [](NetworkBench& bench) {
                                                        HostAndStation n(bench);
                                                        CaptureConsole console;
                                                        bench.attachConsole(n.a, &console);
                                                        ASSERT_TRUE(n.a.getPing().setTargetIp(IP_NOBODY));
                                                        ASSERT_TRUE(n.a.getPing().start());
                                                        // The first echo only: its ARP wait ends long before the next
                                                        // echo.
                                                        bench.runUntil(bench.now() + 1e6);
                                                        // The console is a local of this lambda while the
                                                        // bench lives on in the test body, so it is detached
                                                        // before it goes out of scope.
                                                        bench.attachConsole(n.a, nullptr);
                                                    },
                                                    DropReason::ArpTimeout, "A"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
