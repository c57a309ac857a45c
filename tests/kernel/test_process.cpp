// Process scheduling: order of events, hold/passivate/cancel/activate rules,
// termination, traces and fatal kernel errors.
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/testsim.h"

using namespace testing_support;

namespace {

// Shares one simulation, ending at 1e6, and one trace between the processes of a test. A test
// builds its processes, lets sim.init activate the first of them, calls simulate() and then
// compares the rows the bodies have marked.
class ProcessTest : public ::testing::Test {
protected:
    TestSimulation sim{1e6};
    Trace trace;

    // A process that marks its name and time, then runs `then`.
    std::unique_ptr<FnProcess> marker(const char* name, std::function<void(FnProcess&)> then = {})
    {
        // The body keeps the name pointer and not a copy of the text, so the name must outlive the
        // process; the tests pass literals. The function in `then` is copied.
        return std::make_unique<FnProcess>(name, &sim, [this, name, then](FnProcess& p) {
            trace.mark(name, sim.time());
            if (then)
                then(p);
            // Passivating instead of returning keeps the process from terminating. The kernel
            // destroys a terminated process at the next resume, and this one belongs to the
            // unique_ptr.
            passivate();
        });
    }
    using Rows = std::vector<std::pair<std::string, double>>;
};

TEST_F(ProcessTest, EqualTimesRunInSchedulingOrderAndPriorGoesFirst)
{
    auto a = marker("A"), b = marker("B"), c = marker("C"), p = marker("P");
    sim.init = [&] {
        a->activate(10.0);
        b->activate(10.0);
        c->activate(10.0);
        // The second argument is the prior flag: it puts P ahead of the three already waiting at
        // 10, although P is activated last.
        p->activate(10.0, 1);
    };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"P", 10}, {"A", 10}, {"B", 10}, {"C", 10}}));
}

TEST_F(ProcessTest, HoldZeroHandsOverOnlyWhenAnotherProcessIsDue)
{
    auto b = marker("B");
    FnProcess a("A", &sim, [&](FnProcess&) {
        b->activate(0.0);
        hold(0.0);  // B is due now: it runs first
        trace.mark("A", sim.time());
        // Tracing covers this one hold, so the output shows that A continued without a switch. The
        // delta is logged as given, -5.00, while the clock stays at 3.00.
        sim.setTrace(true);
        hold(-5.0);  // nobody else due now: A goes on
        sim.setTrace(false);
        trace.mark("A", sim.time());
        passivate();
    });
    sim.init = [&] { a.activate(3.0); };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"B", 3}, {"A", 3}, {"A", 3}}));
    EXPECT_NE(sim.out.find("Hold: \t\t Time: 3.00   Process: A    Delta: -5.00\n"
                           "Continue after hold: \t Time: 3.00   Process: A\n"),
              std::string::npos);
}

TEST_F(ProcessTest, ActivateDoesNotMoveAScheduledProcess)
{
    auto a = marker("A");
    sim.init = [&] {
        a->activate(5.0);
        a->activate(1.0);
        // The first argument 0 asks for activation only, so a scheduled process stays where it is,
        // whatever the mode, time or prior flag. A 1 there moves it, as the next test shows.
        a->activateProcess(0, ActivationMode::At, 2.0, nullptr, 1);
    };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"A", 5}}));
}

TEST_F(ProcessTest, ReactivateMovesAndAtInThePastMeansNow)
{
    auto a = marker("A");
    FnProcess driver("D", &sim, [&](FnProcess&) {
        a->activate(50.0);
        a->activateProcess(1, ActivationMode::At, 1.0, nullptr, 0);  // at 1 < now 7: now
        // D marks first: A is due at the same time 7 but is queued behind the running process.
        trace.mark("D", sim.time());
        passivate();
    });
    sim.init = [&] { driver.activate(7.0); };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"D", 7}, {"A", 7}}));
}

TEST_F(ProcessTest, ActivateAfterIdleLeavesProcessIdle)
{
    auto a = marker("A"), idle = marker("I");
    FnProcess driver("D", &sim, [&](FnProcess&) {
        // The place after another process is taken from that process's event. An idle one has no
        // event, so A is not scheduled.
        a->activateAfter(idle.get());
        EXPECT_TRUE(a->idle());
        // The current process is D, which keeps its event while it runs, so A lands right behind
        // it at time 1.
        a->activateAfter(_process::current);
        EXPECT_FALSE(a->idle());
        trace.mark("D", sim.time());
        passivate();
    });
    sim.init = [&] { driver.activate(1.0); };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"D", 1}, {"A", 1}}));
}

TEST_F(ProcessTest, ActivateBeforeAndDirect)
{
    auto a = marker("A"), b = marker("B"), c = marker("C");
    FnProcess driver("D", &sim, [&](FnProcess&) {
        // activate() takes a delay, not a time: 4 from now, at time 1, puts B at 5.
        b->activate(4.0);
        a->activateProcess(0, ActivationMode::Before, 0.0, b.get(), 0);  // before B, at B's time
        // D is suspended inside this call. C marks and passivates, and then D goes on at the same
        // time 1, which is why C's row comes first.
        c->activateProcess(0, ActivationMode::Direct, 0.0, nullptr, 0);  // direct: C runs at once
        trace.mark("D", sim.time());
        passivate();
    });
    sim.init = [&] { driver.activate(1.0); };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"C", 1}, {"D", 1}, {"A", 5}, {"B", 5}}));
}

TEST_F(ProcessTest, CancelCurrentPassivatesCancelIdleDoesNothing)
{
    auto victim = marker("V");
    FnProcess a("A", &sim, [&](FnProcess& self) {
        victim->activate(10.0);
        victim->cancel();
        // The second cancel finds the victim already idle and changes nothing.
        victim->cancel();
        EXPECT_TRUE(victim->idle());
        trace.mark("A", sim.time());
        // Control leaves A inside this call. The mark below would be reached only if something
        // activated A again.
        self.cancel();  // as passivate: never comes back
        trace.mark("never", sim.time());
    });
    sim.init = [&] { a.activate(1.0); };
    sim.simulate();
    EXPECT_EQ(trace.rows, (Rows{{"A", 1}}));
}

TEST_F(ProcessTest, TerminatedProcessIsDestroyedAtTheNextResume)
{
    // Terminates by returning from body() at once. It reports its destruction through a flag
    // outside the object, which can still be read when the object is gone.
    struct Dying : public _process {
        Dying(CSimulation* s, bool* initDestroyed) : _process("Dying", s), destroyed(initDestroyed) {}
        ~Dying() override { *destroyed = true; }
        void body() override {}
        bool* destroyed;
    };
    bool destroyed = false;
    // Made with new and not deleted here, because the kernel deletes a process that has
    // terminated. An owning pointer in the test would delete it a second time.
    auto* dying = new Dying(&sim, &destroyed);
    FnProcess watcher("W", &sim, [&](FnProcess&) {
        hold(1.0);  // the dying process ran at time 0 and returned
        EXPECT_TRUE(dying->idle());
        EXPECT_TRUE(dying->isTerminated());
        EXPECT_FALSE(destroyed);  // nothing resumed since it ended
        passivate();              // resumes the system process
    });
    sim.init = [&] {
        watcher.activate(0.0);
        // Due at 0.5, within the watcher's hold from 0 to 1, so it has ended by the time the
        // watcher looks at it.
        dying->activate(0.5);
    };
    sim.setTrace(true);
    sim.simulate();
    EXPECT_TRUE(destroyed);
    EXPECT_NE(sim.out.find("Process termination: \t Time: 0.50   Process: Dying\n"), std::string::npos);
}

TEST_F(ProcessTest, TraceLinesOfOneRun)
{
    FnProcess a("A", &sim, [&](FnProcess&) {
        hold(2.5);
        passivate();
    });
    sim.setTrace(true);
    sim.init = [&] { a.activate(1.0); };
    sim.simulate();
    // The activation in init is logged before the start line. The hold of A ends with "Continue
    // after hold" and no "Resume", since no other process is due before 3.50 and no switch takes
    // place.
    const std::string expected =
        "Activate: \t Time: 0.00   Process: A    Delta: 1.00\n"
        "Start simulation\n"
        "Hold: \t\t Time: 0.00   Process: System Process    Delta: 1000000.00\n"
        "Resume: \t Time: 1.00   Process: A\n"
        "Time:  1.00\n"
        "Hold: \t\t Time: 1.00   Process: A    Delta: 2.50\n"
        "Continue after hold: \t Time: 3.50   Process: A\n"
        "Passivate: \t Time: 3.50   Process: A\n"
        "Resume: \t Time: 1000000.00   Process: System Process\n"
        "Time:  1000000.00\n"
        "End simulation\n";
    // Only the front is compared, as the simulation report follows the trace in the same output.
    EXPECT_EQ(sim.out.substr(0, expected.size()), expected);
}

TEST_F(ProcessTest, QuietRunWritesOnlyFrameAndReport)
{
    FnProcess a("A", &sim, [&](FnProcess&) {
        hold(2.0);
        passivate();
    });
    sim.init = [&] { a.activate(1.0); };
    sim.simulate();
    // The whole output is compared, so a trace line written while tracing is off would fail the
    // test.
    EXPECT_EQ(sim.out,
              "Start simulation\nEnd simulation\n"
              "                     \n----------------------SIMULATION REPORT---------------------------\n"
              "Simulation name : test\nSimulation time : 1000000.00\n"
              "\n----------------------- END OF REPORT ----------------------------\n");
}

TEST_F(ProcessTest, ProcessIdsCountEveryProcess)
{
    FnProcess a("A", &sim, [](FnProcess&) {});
    FnProcess b(nullptr, &sim, [](FnProcess&) {});
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_STREQ(b.getName(), "UNKNOWN");
    // Ids follow the order of creation: the fixture's simulation made its system process first,
    // then came a and b.
    EXPECT_EQ(a.id, sim.systemProcess()->id + 1);
}

TEST_F(ProcessTest, NextevAndEvtime)
{
    auto a = marker("A"), b = marker("B");
    sim.init = [&] {
        a->activate(1.0);
        b->activate(2.0);
        EXPECT_EQ(a->nextev(), b.get());
        EXPECT_EQ(b->nextev(), nullptr);
        // During init the system process is at the head of the event list, followed by A at 1 and
        // B at 2. B is last and has no successor.
        EXPECT_EQ(sim.systemProcess()->nextev(), a.get());
        EXPECT_EQ(a->evtime(), 1.0);
    };
    sim.simulate();
    EXPECT_EQ(a->nextev(), nullptr);
}

TEST_F(ProcessTest, DeepCallsFitTheProcessStack)
{
    std::function<int(int)> recurse = [&](int n) -> int {
        // Each of the 61 nested calls has to keep its 256 bytes, about 15.6 KB in all; volatile
        // stops the compiler from dropping the array.
        volatile char pad[256];
        pad[0] = char(n);
        // The innermost call returns 0 and each of the 60 above it adds 1, so the result also
        // shows that no frame was damaged.
        return n == 0 ? pad[0] : recurse(n - 1) + 1;
    };
    int result = -1;
    FnProcess a("A", &sim, [&](FnProcess&) {
        result = recurse(60);  // ~16 KiB of frames
        passivate();
    });
    sim.init = [&] { a.activate(0.0); };
    sim.simulate();
    EXPECT_EQ(result, 60);
}

TEST_F(ProcessTest, ManyProcessesGetStacksOnlyWhenTheyRun)
{
    std::vector<std::unique_ptr<FnProcess>> many;
    int ran = 0;
    for (int i = 0; i < 20000; ++i)
        many.push_back(std::make_unique<FnProcess>("P", &sim, [&](FnProcess&) {
            ++ran;
            passivate();
        }));
    sim.init = [&] {
        // The other 19900 processes exist but are never activated. Stacks handed out at
        // construction would take 200 times what the run needs.
        for (int i = 0; i < 100; ++i)
            many[i]->activate(double(i));
    };
    sim.simulate();
    EXPECT_EQ(ran, 100);
}

TEST_F(ProcessTest, HoldsOfManyProcessesWakeInTimeOrder)
{
    // Enough processes that a hold looks ahead into the heap. Process i
    // wakes at times congruent to i modulo N, so no two wake-ups tie; the
    // last lies before the end of the simulation.
    constexpr int N = 6000, HOLDS = 5;
    // Each delay is a multiple of N between N and 31 N, which keeps process i on its own
    // remainder. Five of them add up to at most 930000, so the last wake-up is no later than
    // 935999, before the end at 1e6.
    auto delta = [](int i, int k) { return double(N) * double(1 + (i * 7919 + k * 104729) % 31); };
    std::vector<std::pair<double, int>> woke, expected;
    std::vector<std::unique_ptr<FnProcess>> all;
    for (int i = 0; i < N; ++i) {
        // The index is captured by value, because the loop variable is gone when the body runs.
        all.push_back(std::make_unique<FnProcess>("P", &sim, [&, i](FnProcess&) {
            for (int k = 0; k < HOLDS; ++k) {
                woke.emplace_back(sim.time(), i);
                hold(delta(i, k));
            }
            woke.emplace_back(sim.time(), i);
            passivate();
        }));
        double t = double(i);
        // Adds up the same delays without the kernel, to get the times at which process i has to
        // wake.
        for (int k = 0; k < HOLDS; ++k) {
            expected.emplace_back(t, i);
            t += delta(i, k);
        }
        expected.emplace_back(t, i);
    }
    std::sort(expected.begin(), expected.end());
    sim.init = [&] {
        for (int i = 0; i < N; ++i)
            all[i]->activate(double(i));
    };
    sim.simulate();
    // Comparing doubles for equality is sound here: all times are whole numbers far below 2^53, so
    // the sums are exact.
    EXPECT_EQ(woke, expected);
}

TEST_F(ProcessTest, DestroyingASuspendedProcessUnwindsItsStack)
{
    struct Guard {
        int* count;
        ~Guard() { ++*count; }
    };
    int destroyed = 0;
    auto holder = std::make_unique<FnProcess>("H", &sim, [&](FnProcess&) {
        Guard g{&destroyed};
        hold(100.0);
        trace.mark("never", sim.time());
    });
    FnProcess killer("K", &sim, [&](FnProcess&) {
        hold(10.0);  // H now holds with its guard on its stack
        // H is suspended inside hold(), so destroying it has to run the destructors of the frames
        // on its stack. Without that, g would be lost and the count would stay 0. The body must
        // not go on past the hold while this happens.
        holder.reset();
        trace.mark("K", sim.time());
        passivate();
    });
    sim.init = [&] {
        holder->activate(0.0);
        killer.activate(0.0);
    };
    sim.simulate();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(trace.rows, (Rows{{"K", 10}}));
}

// --- fatal kernel errors -------------------------------------------------

using ProcessDeathTest = ::testing::Test;

TEST(ProcessDeathTest, EmptyBodyIsFatal)
{
    // The block runs in a child process, whose exit code and stderr are checked, so the shutdown
    // does not end the test program.
    EXPECT_EXIT(
        {
            TestSimulation s(100.0, "t", true);
            _process p("plain", &s);
            s.init = [&] { p.activate(1.0); };
            s.simulate();
        },
        ::testing::ExitedWithCode(99), "\\*\\*ERROR\\*\\* Method _process::body\\(\\) is empty.\nSIMULATION SHUTDOWN");
}

TEST(ProcessDeathTest, EvtimeOfIdleProcessIsFatal)
{
    // p was never activated, so it has no event whose time could be read.
    EXPECT_EXIT(
        {
            TestSimulation s(100.0, "t", true);
            FnProcess p("p", &s, [](FnProcess&) {});
            p.evtime();
        },
        ::testing::ExitedWithCode(99), "\\*\\*ERROR\\*\\* Process: Time of idle process");
}

TEST(ProcessDeathTest, LastProcessEndingWithEmptyEventListIsFatal)
{
    EXPECT_EXIT(
        {
            TestSimulation s(100.0, "t", true);
            FnProcess p("p", &s, [](FnProcess&) {});
            s.init = [&] {
                p.activate(1.0);
                // Takes the system process's event off the list. That leaves p's as the only one,
                // and nothing is left to hand over to when p returns.
                s.systemProcess()->cancel();
            };
            s.initSimulation();
            passivate();  // system process: hands over to p, which returns
        },
        ::testing::ExitedWithCode(99), "Process: Event list is empty\nSIMULATION SHUTDOWN");
}

TEST(ProcessDeathTest, SecondTinySimulationIsFatal)
{
    // A death test matches stderr only, hence the dup2 below, which sends stdout there before the
    // second simulation is made.
    EXPECT_EXIT(
        {
            TestSimulation s(100.0, "t", true);
            dup2(2, 1);  // the refusal is printed before the test bench's own output exists
            TestSimulation second(100.0, "u", true);
        },
        ::testing::ExitedWithCode(99),
        "Only one CTinySimulation processor is allowed \\(\\(defaultSimulation != this\\)\\)");
}

TEST(ProcessDeathTest, StackOverflowCrashesAtTheGuardPage)
{
    EXPECT_DEATH(
        {
            TestSimulation s(100.0, "t", true);
            std::function<int(int)> recurse = [&](int n) -> int {
                // Each call needs more than 1 KiB and there is no end condition, so any stack runs
                // out. Adding pad[0] after the call keeps it from becoming a tail call that would
                // reuse the frame.
                volatile char pad[1024];
                pad[n % 1024] = char(n);
                return recurse(n + 1) + pad[0];
            };
            FnProcess p("deep", &s, [&](FnProcess&) { recurse(0); });
            s.init = [&] { p.activate(1.0); };
            s.simulate();
        },
        "");
}

}  // namespace
