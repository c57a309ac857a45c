/*
 * Checks real-time pacing against the wall clock: lower bounds show that a sleep was not cut
 * short, upper bounds that it was scaled, interrupted or skipped. Where a sleep must be disturbed,
 * it runs on a second thread through std::async while the test thread interrupts, stops or pauses
 * it, and its result tells a completed sleep (true) from an ended one (false). Several tests use a
 * Pacer of their own, but the stop flag simulationStopping is shared, so tests that raise it lower
 * it again.
 */
#include "global/pacer.h"

#include <chrono>
#include <future>
#include <thread>

#include "global/realtimewait.h"
#include "globalfixture.h"
#include "support/testsim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testing_support::FnProcess;
using testing_support::TestSimulation;

// Drops the result of f, so callers that need it store it through a captured reference. The steady
// clock keeps changes of the system time out of the measurement.
template <class F>
Clock::duration timed(F&& f)
{
    const auto start = Clock::now();
    f();
    return Clock::now() - start;
}

using PacerTest = GlobalState;

TEST_F(PacerTest, SleepsTheWholeTimeDividedBySpeed)
{
    Pacer p;
    bool whole = false;
    EXPECT_GE(timed([&] { whole = p.sleep(30); }), 30ms);
    EXPECT_TRUE(whole);

    ASSERT_TRUE(p.setSpeed(10));
    const auto fast = timed([&] { whole = p.sleep(300); });
    EXPECT_TRUE(whole);
    // 300 ms at speed 10 is 30 ms. The upper bound stays below 300 ms, so a sleep that ignored the
    // speed would fail.
    EXPECT_GE(fast, 30ms);
    EXPECT_LT(fast, 250ms);

    ASSERT_TRUE(p.setSpeed(Pacer::MAX_SPEED));
    EXPECT_LT(timed([&] { whole = p.sleep(10'000); }), 100ms);
    EXPECT_TRUE(whole);

    // Zero and negative speeds are refused and leave the speed set before in force.
    EXPECT_FALSE(p.setSpeed(0.0));
    EXPECT_FALSE(p.setSpeed(-1.0));
    EXPECT_EQ(p.speed(), Pacer::MAX_SPEED);
}

TEST_F(PacerTest, InterruptEndsASleepPromptly)
{
    Pacer p;
    auto sleeper = std::async(std::launch::async, [&] { return p.sleep(10'000); });
    // Gives the other thread time to fall asleep. If it is late, the interrupt stays pending and
    // ends the sleep all the same.
    std::this_thread::sleep_for(20ms);
    const auto waited = timed([&] {
        p.interrupt();
        EXPECT_FALSE(sleeper.get());
    });
    EXPECT_LT(waited, 500ms);
}

TEST_F(PacerTest, InterruptBeforeTheSleepEndsTheNextSleepOnly)
{
    Pacer p;
    p.interrupt();
    EXPECT_LT(timed([&] { EXPECT_FALSE(p.sleep(10'000)); }), 100ms);
    EXPECT_TRUE(p.sleep(1));
}

TEST_F(PacerTest, StopRequestEndsASleepAndClearStopDropsAPendingInterrupt)
{
    Pacer p;
    auto sleeper = std::async(std::launch::async, [&] { return p.sleep(10'000); });
    std::this_thread::sleep_for(20ms);
    const auto waited = timed([&] {
        p.requestStop();
        EXPECT_FALSE(sleeper.get());
    });
    EXPECT_LT(waited, 500ms);
    EXPECT_EQ(simulationStopping.load(), 1);

    // With no sleeper the interrupt stays pending; were it to outlive clearStop, the sleep(1)
    // below would return false.
    p.interrupt();
    p.clearStop();
    EXPECT_EQ(simulationStopping.load(), 0);
    EXPECT_TRUE(p.sleep(1));
}

TEST_F(PacerTest, PausedTimeDoesNotCountAndTheRestIsSleptOnResume)
{
    Pacer p;
    const auto start = Clock::now();
    auto sleeper = std::async(std::launch::async, [&] { return p.sleep(60); });
    std::this_thread::sleep_for(20ms);
    p.setPaused(true);
    EXPECT_EQ(sleeper.wait_for(100ms), std::future_status::timeout);
    p.setPaused(false);
    EXPECT_TRUE(sleeper.get());
    const auto total = Clock::now() - start;
    // About 20 ms pass before the pause and 100 ms during it, leaving 40 ms to sleep: 160 ms in
    // all. If paused time counted, the sleep would end on resume, near 120 ms.
    EXPECT_GE(total, 150ms);
    EXPECT_LT(total, 600ms);
}

TEST_F(PacerTest, WhilePausedEvenAZeroSleepWaitsForResumeOrInterrupt)
{
    Pacer p;
    p.setPaused(true);
    auto sleeper = std::async(std::launch::async, [&] { return p.sleep(0); });
    EXPECT_EQ(sleeper.wait_for(30ms), std::future_status::timeout);
    // The interrupt ends this sleep but not the pause, so the second sleep blocks again until
    // setPaused(false), and then counts as completed.
    p.interrupt();
    EXPECT_FALSE(sleeper.get());

    sleeper = std::async(std::launch::async, [&] { return p.sleep(0); });
    EXPECT_EQ(sleeper.wait_for(30ms), std::future_status::timeout);
    p.setPaused(false);
    EXPECT_TRUE(sleeper.get());
}

// A process that holds 0.2 s while the next event is 0.05 s away sleeps
// about 50 ms; one with no later event sleeps its whole delta.
TEST_F(PacerTest, RealTimeWaitIsCutShortAtTheNextEvent)
{
    TestSimulation sim(1e9);
    Clock::duration cut{}, whole{};
    FnProcess next("next", &sim, [](FnProcess&) { passivate(); });
    FnProcess p("p", &sim, [&](FnProcess& self) {
        // At time 0 the next event is at 0.05e9, so the wait is the smaller of 200 and 50 ms. The
        // upper bound of 150 ms rules out the full delta.
        cut = timed([&] { realTimeWait(&sim, 0.2e9, &self); });
        hold(0.2e9);
        passivate();
    });
    sim.init = [&] {
        p.activate(0.0);
        next.activate(0.05e9);
    };
    sim.simulate();
    EXPECT_GE(cut, 50ms);
    EXPECT_LT(cut, 150ms);

    // Only the system process is left, at the end time: nothing follows it.
    whole = timed([&] { realTimeWait(&sim, 30e6, sim.systemProcess()); });
    EXPECT_GE(whole, 30ms);
    EXPECT_LT(whole, 200ms);
}

TEST_F(PacerTest, RealTimeWaitNeverSleepsWhileStopping)
{
    TestSimulation sim(1e9);
    pacer().requestStop();
    EXPECT_LT(timed([&] { realTimeWait(&sim, 10e9, sim.systemProcess()); }), 50ms);
    pacer().clearStop();
    // With the stop cleared, only the speed can make the same 10 s wait short.
    pacer().setSpeed(Pacer::MAX_SPEED);
    EXPECT_LT(timed([&] { realTimeWait(&sim, 10e9, sim.systemProcess()); }), 50ms);
}

TEST_F(PacerTest, SetSimulationStoppingWakesTheSleep)
{
    auto sleeper = std::async(std::launch::async, [] { return pacer().sleep(10'000); });
    std::this_thread::sleep_for(20ms);
    const auto waited = timed([&] {
        setSimulationStopping(1);
        EXPECT_FALSE(sleeper.get());
    });
    EXPECT_LT(waited, 500ms);
    setSimulationStopping(0);
    EXPECT_EQ(simulationStopping.load(), 0);
}

}  // namespace
