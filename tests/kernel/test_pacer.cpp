#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "kernel/pacedhold.h"
#include "kernel/pacer.h"
#include "kernel/realtimewait.h"
#include "support/globalfixture.h"
#include "support/testsim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testing_support::FnProcess;
using testing_support::TestSimulation;

constexpr double MS = 1e6;  // simulated ns
// Bound on a wait that must end at once, where the fault would wait 10 s:
// far above what a loaded machine adds, far below the fault.
constexpr double PROMPT_MS = 2000;
constexpr auto PROMPT = std::chrono::milliseconds(long(PROMPT_MS));

template <class F>
Clock::duration timed(F&& f)
{
    const auto start = Clock::now();
    f();
    return Clock::now() - start;
}

double millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

using PacerTest = GlobalState;

// The wait is span / speed less at most SLACK. The upper bounds leave a
// loaded machine most of a second yet stay below half of what the span
// unscaled (2 s at 10x) or paced at all (10 s at maximum speed) would take.
TEST_F(PacerTest, AnAdvanceWaitsItsSpanDividedBySpeed)
{
    struct Case {
        double speed, spanMs, atLeastMs, belowMs;
    };
    const Case cases[] = {{1, 50, 49, 1000}, {10, 2000, 199, 1000}, {Pacer::MAX_SPEED, 10'000, 0, 1000}};
    for (const Case& c : cases) {
        Pacer p;
        ASSERT_TRUE(p.setSpeed(c.speed));
        double reached = 0;
        const double waited = millis(timed([&] { reached = p.advance(0, c.spanMs * MS); }));
        EXPECT_EQ(reached, c.spanMs * MS) << c.speed;
        EXPECT_GE(waited, c.atLeastMs) << c.speed;
        EXPECT_LT(waited, c.belowMs) << c.speed;
    }
    Pacer p;
    EXPECT_FALSE(p.setSpeed(0.0));
    EXPECT_FALSE(p.setSpeed(-1.0));
    EXPECT_EQ(p.speed(), Pacer::REAL_TIME);
}

// Steps far below a millisecond add up: the clock is paced against one
// anchor, not step by step.
TEST_F(PacerTest, ManyTinyAdvancesKeepToTheWallClock)
{
    Pacer p;
    double t = 0;
    const double waited = millis(timed([&] {
        for (int i = 0; i < 400; ++i, t += 0.25 * MS)
            p.advance(t, t + 0.25 * MS);
    }));
    EXPECT_GE(waited, 98.0);
    EXPECT_LT(waited, 300.0);
}

// A simulation that fell far behind is not made to race: the next span is
// waited in full.
TEST_F(PacerTest, ALongLagMovesTheAnchorInsteadOfRacing)
{
    Pacer p;
    p.advance(0, 5 * MS);
    std::this_thread::sleep_for(Pacer::MAX_LAG + 200ms);  // busy elsewhere
    EXPECT_GE(millis(timed([&] { p.advance(5 * MS, 35 * MS); })), 29.0);
}

// A burst that put the simulation a little behind is caught up: the time
// the wall clock ran ahead is not waited again. (With a lag forgiven at once,
// a large lab's burst each period made simulated time slip for good.)
TEST_F(PacerTest, AShortLagIsCaughtUp)
{
    Pacer p;
    p.advance(0, 5 * MS);
    std::this_thread::sleep_for(400ms);  // a burst of work
    EXPECT_LT(millis(timed([&] { p.advance(5 * MS, 305 * MS); })), 150.0);
}

TEST_F(PacerTest, InterruptEndsAWaitWhereTheWallClockStands)
{
    Pacer p;
    std::atomic<std::chrono::steady_clock::rep> started{0};
    auto waiter = std::async(std::launch::async, [&] {
        started = std::chrono::steady_clock::now().time_since_epoch().count();
        return p.advance(0, 10'000 * MS);
    });
    std::this_thread::sleep_for(50ms);
    while (started.load() == 0)
        std::this_thread::yield();
    const auto interruptedAt = std::chrono::steady_clock::now();
    p.interrupt();
    ASSERT_EQ(waiter.wait_for(PROMPT), std::future_status::ready);
    const double reached = waiter.get();
    // The wait began when the thread ran, which a loaded machine may delay.
    const double sinceStart =
        double((interruptedAt.time_since_epoch() - std::chrono::steady_clock::duration(started.load())).count()) * 1e9 *
        std::chrono::steady_clock::period::num / std::chrono::steady_clock::period::den;
    EXPECT_GE(reached, sinceStart - 5 * MS);
    EXPECT_LT(reached, PROMPT_MS * MS);

    // Sticky: an interrupt before the wait ends the next wait only.
    p.interrupt();
    EXPECT_LT(millis(timed([&] { p.advance(reached, reached + 10'000 * MS); })), PROMPT_MS);
    // `reached` stands where the wall clock stood at the wake-up, after the
    // interrupt: 20 ms further on cannot come sooner than 19 ms after it.
    p.advance(reached, reached + 20 * MS);
    using Millis = std::chrono::duration<double, std::milli>;
    EXPECT_GE(Millis(std::chrono::steady_clock::now() - interruptedAt).count(), 19.0);
}

TEST_F(PacerTest, StopRequestEndsAWaitAndClearStopDropsAPendingInterrupt)
{
    Pacer p;
    auto waiter = std::async(std::launch::async, [&] { return p.advance(0, 10'000 * MS); });
    std::this_thread::sleep_for(20ms);
    p.requestStop();
    ASSERT_EQ(waiter.wait_for(PROMPT), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 10'000 * MS);
    EXPECT_EQ(simulationStopping.load(), 1);

    p.interrupt();
    p.clearStop();
    EXPECT_EQ(simulationStopping.load(), 0);
    EXPECT_GE(millis(timed([&] { EXPECT_EQ(p.advance(0, 10 * MS), 10 * MS); })), 9.0);
}

TEST_F(PacerTest, PausedTimeDoesNotCountAndAnInterruptThenReturnsWhereItStood)
{
    Pacer p;
    const auto start = Clock::now();
    auto waiter = std::async(std::launch::async, [&] { return p.advance(0, 60 * MS); });
    std::this_thread::sleep_for(20ms);
    p.setPaused(true);
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
    p.setPaused(false);
    EXPECT_EQ(waiter.get(), 60 * MS);
    const double total = millis(Clock::now() - start);
    EXPECT_GE(total, 155.0);
    EXPECT_LT(total, 600.0);

    p.setPaused(true);
    waiter = std::async(std::launch::async, [&] { return p.advance(60 * MS, 70 * MS); });
    EXPECT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    p.interrupt();
    EXPECT_EQ(waiter.get(), 60 * MS);
    p.setPaused(false);
}

TEST_F(PacerTest, ASpeedChangeAppliesToTheRestOfAWait)
{
    Pacer p;
    const auto start = Clock::now();
    auto waiter = std::async(std::launch::async, [&] { return p.advance(0, 10'000 * MS); });
    std::this_thread::sleep_for(50ms);
    p.setSpeed(Pacer::MAX_SPEED);
    ASSERT_EQ(waiter.wait_for(PROMPT), std::future_status::ready);
    EXPECT_LT(millis(Clock::now() - start), PROMPT_MS);

    // From 1x to 10x after 100 ms of 1000 ms of simulated time: about 100 ms
    // and then 90 ms. Kept at 1x it would take 1000 ms, cut short 100 ms.
    Pacer q;
    const auto begin = Clock::now();
    waiter = std::async(std::launch::async, [&] { return q.advance(0, 1000 * MS); });
    std::this_thread::sleep_for(100ms);
    q.setSpeed(10);
    waiter.get();
    const double total = millis(Clock::now() - begin);
    EXPECT_GE(total, 185.0);
    EXPECT_LT(total, 600.0);
}

TEST_F(PacerTest, SetSimulationStoppingWakesTheWait)
{
    auto waiter = std::async(std::launch::async, [] { return pacer().advance(0, 10'000 * MS); });
    std::this_thread::sleep_for(20ms);
    setSimulationStopping(1);
    EXPECT_EQ(waiter.wait_for(PROMPT), std::future_status::ready);
    setSimulationStopping(0);
    EXPECT_EQ(simulationStopping.load(), 0);
}

// A kernel simulation paced as the network simulation is: the clock hook
// paces every advance.
class PacedSimulation : public TestSimulation {
public:
    explicit PacedSimulation(double initEndTime) : TestSimulation(initEndTime) { flags |= CLOCK_HOOK; }
    void clockAdvancing(double from, double to) override
    {
        double requestAt;
        while (paceClock(from, to, requestAt))
            from = requestAt;
    }
};

// The gap that follows a process which passivates is paced as well as the
// one a hold leaves: the clock reaches each time no earlier than the wall
// clock does.
TEST_F(PacerTest, TheClockNeverRunsAheadAcrossAnyGap)
{
    pacer().setSpeed(10.0);  // 100 ms of wall time per simulated second
    PacedSimulation sim(1e18);
    std::vector<std::pair<double, double>> seen;  // simulated s, wall s
    Clock::time_point start;
    auto note = [&] {
        seen.emplace_back(sim.time() * 1e-9, std::chrono::duration<double>(Clock::now() - start).count());
    };
    FnProcess helper("helper", &sim, [&](FnProcess&) {
        for (;;) {
            note();
            passivate();
        }
    });
    FnProcess ticker("ticker", &sim, [&](FnProcess&) {
        start = Clock::now();
        for (int i = 0; i < 4; ++i) {
            helper.activate(0.5e9);  // wakes half-way, then passivates
            pacedHold(1e9);
            note();
        }
        pacer().requestStop();  // the system process's jump to the end is not paced
        passivate();
    });
    sim.init = [&] { ticker.activate(0.0); };
    sim.simulate();
    ASSERT_EQ(seen.size(), 8u);
    for (auto [simulated, wall] : seen)
        EXPECT_LE(simulated / 10.0, wall + 0.003) << "at simulated " << simulated << " s";
    EXPECT_LT(seen.back().second, 0.4 + 0.1);
}

TEST_F(PacerTest, NoWaitWhileStoppingOrAtMaximumSpeed)
{
    double requestAt;
    pacer().requestStop();
    EXPECT_LT(millis(timed([&] { EXPECT_FALSE(paceClock(0, 10e9, requestAt)); })), PROMPT_MS);
    pacer().clearStop();
    pacer().setSpeed(Pacer::MAX_SPEED);
    EXPECT_LT(millis(timed([&] { EXPECT_FALSE(paceClock(0, 10e9, requestAt)); })), PROMPT_MS);
}

// A request ends the wait where the wall clock stands, and the rest of the
// gap is still paced after it. Times count from the start of the wait,
// which a loaded machine may delay.
TEST_F(PacerTest, AFrontEndRequestCutsTheWaitButNotTheGap)
{
    using Nanos = std::chrono::duration<double, std::nano>;
    double requestAt = -1;
    std::atomic<Clock::rep> began{0};
    auto waiter = std::async(std::launch::async, [&] {
        began = Clock::now().time_since_epoch().count();
        return paceClock(0, 200 * MS, requestAt);
    });
    while (began.load() == 0)
        std::this_thread::yield();
    const Clock::time_point start{Clock::duration(began.load())};
    std::this_thread::sleep_for(50ms);
    const double signalled = Nanos(Clock::now() - start).count();
    signalFrontEndRequest();
    EXPECT_TRUE(waiter.get());
    const double returned = Nanos(Clock::now() - start).count();
    // Between the request and the return; never the end of the gap.
    EXPECT_GE(requestAt, signalled - 5 * MS);
    EXPECT_LE(requestAt, returned);
    EXPECT_LT(requestAt, 200 * MS);
    EXPECT_FALSE(paceClock(requestAt, 200 * MS, requestAt));
    EXPECT_GE(millis(Clock::now() - start), 199.0);
}

}  // namespace
