// The scenario bench's end check: a finished run leaves no process scheduled
// and no packet alive.
#include <memory>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "kernel/simulationstate.h"
#include "protocols/c_packet.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

constexpr MacAddress MAC_A = "00000000000a", MAC_B = "00000000000b";

// A row pairs a process that does or does not give up its schedule at the stop with the text
// endRun() must return: empty if nothing stays scheduled, otherwise the process name with a space
// before it.
struct StopCase {
    const char* name;
    bool honoursStop;
    const char* stillScheduled;
};

class BenchStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(BenchStop, NamesTheProcessesThatOutliveTheStop)
{
    const StopCase& c = GetParam();
    NetworkBench bench;
    FnProcess timer("timer", &bench.sim, [&c](FnProcess&) {
        for (;;) {
            if (c.honoursStop && simulationStopping)
                passivate();
            else
                hold(1e9);
        }
    });
    timer.activate(0.0);
    // The timer wakes at 0, 1e9, 2e9 and 3e9, so here it sleeps with a wake-up due at 4e9. To get
    // the empty result, endRun() must let it run once more and see the stop before listing what is
    // left.
    bench.runUntil(3.5e9);
    EXPECT_EQ(bench.endRun(), c.stillScheduled);
    // Leaves the bench's own check a clean end.
    timer.cancel();
}

INSTANTIATE_TEST_SUITE_P(Bench, BenchStop,
                         ::testing::Values(StopCase{"HonoursTheStop", true, ""},
                                           StopCase{"IgnoresTheStop", false, " timer"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BenchEnd, FramesStillInFlightAreFreedWithTheCables)
{
    // The count covers the whole process, so the test compares with this starting value and not
    // with zero.
    const long before = C_Packet::alive();
    {
        NetworkBench bench;
        Station& a = bench.add<Station>("A", MAC_A);
        Station& b = bench.add<Station>("B", MAC_B);
        bench.connect(a.getInterface(0), b.getInterface(0));
        for (int i = 0; i < 3; ++i)
            a.send(MAC_B);
        // One frame on the line (for 8 x 34 bytes / speed ns), two in the
        // transmit buffer.
        bench.runUntil(0.01);
        ASSERT_EQ(a.getInterface(0)->getPort()->transmitBuffer().getLength(), 2);
        EXPECT_EQ(C_Packet::alive() - before, 3);
    }
    EXPECT_EQ(C_Packet::alive(), before);
}

C_Packet* leaked = nullptr;

TEST(BenchEnd, ReportsAPacketLeftAlive)
{
    // The bench's destructor raises the expected failure at the inner closing brace. The raw
    // pointer lets the packet outlive that moment and still be deleted afterwards.
    EXPECT_NONFATAL_FAILURE(
        {
            NetworkBench bench;
            leaked = std::make_unique<C_Packet>().release();
        },
        "1 packet(s) alive after the bench");
    delete leaked;
}

}  // namespace
