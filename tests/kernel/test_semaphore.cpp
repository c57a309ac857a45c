// Counting semaphores: sleeping, waking order and trace lines.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/resource_test_util.h"
#include "kernel/semaphore.h"

using namespace resource_tests;
using testing_support::Trace;

namespace {

using Rows = std::vector<std::pair<std::string, double>>;

// A signal makes the sleeper ready but does not switch to it: B runs on to its next hold, so B's
// mark comes before A's although both carry time 5.
TEST(Semaphore, WaitOnZeroSleepsUntilSignalAfterSignallerSuspends)
{
    TestSimulation sim(100.0);
    sim.setTrace(true);
    CSemaphore sem(&sim, 0);
    Trace trace;
    runProcesses(sim, {{"A",
                        [&](FnProcess& p) {
                            trace.mark("A waits", sim.time());
                            // The value is 0, so A stops here, and its second mark is reached only
                            // through B's signal at 5.
                            sem.wait();
                            trace.mark(p.getName(), sim.time());
                        }},
                       {"B", [&](FnProcess&) {
                            hold(5.0);
                            sem.signal();
                            trace.mark("B signalled", sim.time());
                            // Suspending B gives A its turn while the time is still 5; B itself
                            // goes on at 6.
                            hold(1.0);
                        }}});
    EXPECT_EQ(trace.rows, (Rows{{"A waits", 0.0}, {"B signalled", 5.0}, {"A", 5.0}}));
    const std::string out = sim.take();
    EXPECT_NE(out.find("Wait: \t\t Time: 0.00   Process: A    Value: 0 (sleep..)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Signal: \t Time: 5.00   Process: B    Wakeup: A\n"), std::string::npos) << out;
    // A signal that wakes a sleeper does not raise the value, so it is still 0 here and the trace
    // shows a wake-up instead of a new value.
    EXPECT_EQ(sem.getValue(), 0);
    EXPECT_TRUE(sem.empty());
}

TEST(Semaphore, SleepersWakeFirstComeFirstServed)
{
    TestSimulation sim(100.0);
    CSemaphore sem(&sim, 0);
    Trace trace;
    auto sleeper = [&](FnProcess& p) {
        sem.wait();
        trace.mark(p.getName(), sim.time());
    };
    runProcesses(sim, {{"A", sleeper}, {"B", sleeper}, {"C", sleeper}, {"D", [&](FnProcess&) {
                                                                            hold(1.0);
                                                                            // A, B and C all went to sleep at time 0, so the
                                                                            // semaphore holds three sleepers when D resumes at
                                                                            // 1.
                                                                            EXPECT_EQ(sem.cardinal(), 3);
                                                                            for (int i = 0; i < 3; ++i) {
                                                                                sem.signal();
                                                                                // Lets the woken process mark its time before the
                                                                                // next signal. The signals fall at 1, 2 and 3, which
                                                                                // gives each sleeper its own time and makes the
                                                                                // waking order visible.
                                                                                hold(1.0);
                                                                            }
                                                                        }}});
    EXPECT_EQ(trace.rows, (Rows{{"A", 1.0}, {"B", 2.0}, {"C", 3.0}}));
}

TEST(Semaphore, SignalWithoutSleeperRaisesValue)
{
    TestSimulation sim(100.0);
    sim.setTrace(true);
    CSemaphore sem(&sim, 0);
    Trace trace;
    runProcesses(sim, {{"P", [&](FnProcess&) {
                            sem.signal();
                            EXPECT_EQ(sem.getValue(), 1);
                            sem.wait();  // does not sleep
                            trace.mark("after wait", sim.time());
                        }}});
    EXPECT_EQ(trace.rows, (Rows{{"after wait", 0.0}}));
    EXPECT_EQ(sem.getValue(), 0);
    const std::string out = sim.take();
    EXPECT_NE(out.find("Signal: \t Time: 0.00   Process: P    Value: 1\n"), std::string::npos) << out;
    // The signal line shows the value after the increment, the wait line the value before the
    // decrement. Both therefore print 1, while getValue() ends at 0.
    EXPECT_NE(out.find("Wait: \t\t Time: 0.00   Process: P    Value: 1  \n"), std::string::npos) << out;
}

TEST(Semaphore, NoTraceLinesWhenTraceIsOff)
{
    TestSimulation sim;
    // Starting at 2 keeps the wait below from sleeping: the value goes 2, 1, 2. Both calls are
    // made from the test body, not from a simulated process.
    CSemaphore sem(&sim, 2);
    // Drops output collected so far, so the check below sees only what wait and signal write.
    sim.take();
    sem.wait();
    sem.signal();
    EXPECT_EQ(sim.take(), "");
    EXPECT_EQ(sem.getValue(), 2);
}

TEST(SemaphoreDeath, NegativeInitialValue)
{
    // The block runs in a child process that must exit with code 99 and print the expected text,
    // so the test program itself goes on.
    EXPECT_EXIT(
        {
            TestSimulation sim(1e18, "test", true);
            CSemaphore sem(&sim, -1);
        },
        ::testing::ExitedWithCode(99), fatalPattern("CSemaphore - Bad initial value (initValue < 0)"));
}

TEST(SemaphoreDeath, OwnerMismatch)
{
    // Both operations compare the semaphore's owner with that of the current process, and each has
    // its own message. The value of 1 means wait has no reason to sleep, so only the owner check
    // can end it.
    const struct {
        bool signal;
        const char* line;
    } rows[] = {
        {false, "CSemaphore::wait - Process and semaphore owners are different (owner != _process::current->owner)"},
        {true, "CSemaphore::signal - Process and semaphore owners are different (owner != _process::current->owner)"},
    };
    for (const auto& row : rows) {
        EXPECT_EXIT(
            {
                TestSimulation sim(1e18, "test", true);
                CSemaphore sem(nullptr, 1);  // the system process belongs to sim
                if (row.signal)
                    sem.signal();
                else
                    sem.wait();
            },
            ::testing::ExitedWithCode(99), fatalPattern(row.line));
    }
}

}  // namespace
