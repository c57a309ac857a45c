// The waits of process bodies: receive with a time-out, the wake-up of a
// delivery, and the paced hold with its stop rule.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/entity.h"
#include "kernel/pacedhold.h"
#include "kernel/pacer.h"
#include "kernel/receive.h"
#include "kernel/simulationstate.h"
#include "support/testsim.h"

using namespace testing_support;

namespace {

using Rows = std::vector<std::pair<std::string, double>>;

// Processes made from lambdas, activated at time 0 in the order added, and
// a queue to deliver through.
struct Bench {
    FnProcess* add(const char* name, std::function<void(FnProcess&)> fn)
    {
        procs.push_back(std::make_unique<FnProcess>(name, &sim, [fn = std::move(fn)](FnProcess& p) {
            fn(p);
            // Never ends: a delivery may still wake it.
            for (;;)
                passivate();
        }));
        return procs.back().get();
    }
    void run()
    {
        sim.init = [this] {
            for (auto& p : procs)
                p->activate(0.0);
        };
        sim.simulate();
        // Nothing is left scheduled: every wait ended, every body is passive.
        for (auto& p : procs)
            EXPECT_TRUE(p->idle()) << p->getName();
    }
    void mark(const char* what) { trace.mark(what, sim.time()); }
    // Marks what a receive returned and frees it.
    void took(std::unique_ptr<Transaction> item) { mark(item ? item->getName() : "time-out"); }
    void deliver(const char* item, _process* receiver)
    {
        putAndWake(queue, std::make_unique<Transaction>(item, 0.0), receiver);
    }

    TestSimulation sim{1000.0};
    FifoQueue queue{&sim, "items", -1};
    Trace trace;
    // Declared last: the processes go first, while the queue exists.
    std::vector<std::unique_ptr<FnProcess>> procs;
};

// The stop flag is clear around every test.
class WaitTest : public ::testing::Test {
protected:
    void SetUp() override { pacer().clearStop(); }
    void TearDown() override { pacer().clearStop(); }
};

struct ReceiveCase {
    const char* name;
    double deliverAt;  // < 0: nothing is delivered
    bool producerFirst;
    Rows expected;
};

// The receiver waits 10 for one delivery.
TEST_F(WaitTest, ReceiveEndsAtTheDeliveryOrAtTheTimeOut)
{
    const ReceiveCase cases[] = {
        {"a delivery ends the wait early", 3, false, {{"put", 3}, {"item", 3}}},
        {"nothing comes: the time-out", -1, false, {{"time-out", 10}}},
        {"one instant, the producer first: in time", 10, true, {{"put", 10}, {"item", 10}}},
        {"one instant, the time-out first: too late, then woken",
         10,
         false,
         {{"time-out", 10}, {"put", 10}, {"woken", 10}}},
        {"a delivery after the time-out wakes the receiver", 12, false, {{"time-out", 10}, {"put", 12}, {"woken", 12}}},
    };
    for (const ReceiveCase& c : cases) {
        Bench b;
        _process* receiver = nullptr;
        auto addReceiver = [&] {
            receiver = b.add("receiver", [&b](FnProcess&) {
                b.took(receive(b.queue, 10.0));
                passivate();
                b.mark("woken");
            });
        };
        auto addProducer = [&] {
            if (c.deliverAt >= 0)
                b.add("producer", [&b, &receiver, at = c.deliverAt](FnProcess&) {
                    hold(at);
                    b.mark("put");
                    b.deliver("item", receiver);
                });
        };
        if (c.producerFirst) {
            addProducer();
            addReceiver();
        } else {
            addReceiver();
            addProducer();
        }
        b.run();
        EXPECT_EQ(b.trace.rows, c.expected) << c.name;
    }
}

// The wait is for the next delivery: what was queued before is there when
// it ends, not at once; awaitItem leaves it queued.
TEST_F(WaitTest, AnItemQueuedBeforeTheWaitIsTakenWhenItEnds)
{
    Bench b;
    b.add("receiver", [&b](FnProcess&) {
        b.queue.insert(new Transaction("old", 0.0));
        b.mark(awaitItem(b.queue, 5.0) ? "waiting" : "none");
        b.took(receive(b.queue, 5.0));
        b.took(receive(b.queue, 5.0));
    });
    b.run();
    EXPECT_EQ(b.trace.rows, (Rows{{"waiting", 5}, {"old", 10}, {"time-out", 15}}));
}

// Counted from an earlier instant, only the rest of the time-out is waited;
// once it has passed the wait is empty but still lets the processes due
// at that time run first.
TEST_F(WaitTest, TheTimeOutCountedFromAnEarlierInstant)
{
    Bench b;
    FnProcess* receiver = b.add("receiver", [&b](FnProcess&) {
        const double since = b.sim.time();
        b.took(receive(b.queue, 10.0, since));
        b.took(receive(b.queue, 10.0, since));
        b.took(receive(b.queue, 10.0, since));
    });
    b.add("producer", [&b, receiver](FnProcess&) {
        hold(4.0);
        b.deliver("item", receiver);
    });
    b.add("due at 10", [&b](FnProcess&) {
        hold(10.0);
        hold(0.0);
        b.mark("due at 10");
    });
    b.run();
    EXPECT_EQ(b.trace.rows, (Rows{{"item", 4}, {"time-out", 10}, {"due at 10", 10}, {"time-out", 10}}));
}

// A delivery wakes its receiver whatever it does: a plain paced hold ends,
// an idle receiver runs; either way right after the producer.
TEST_F(WaitTest, ADeliveryCutsAnyHoldShortAndWakesAnIdleReceiver)
{
    Bench b;
    FnProcess* receiver = b.add("receiver", [&b](FnProcess&) {
        pacedHold(10.0);
        b.mark("receiver");
        passivate();
        b.mark("receiver");
    });
    b.add("producer", [&b, receiver](FnProcess&) {
        hold(2.0);
        b.deliver("a", receiver);
        b.mark("producer");
        hold(3.0);
        b.deliver("b", receiver);
        b.mark("producer");
    });
    b.run();
    EXPECT_EQ(b.trace.rows, (Rows{{"producer", 2}, {"receiver", 2}, {"producer", 5}, {"receiver", 5}}));
    EXPECT_EQ(b.queue.getLength(), 2);
}

// A stop during the wait: the receiver goes no further, neither at the
// time-out nor when a delivery wakes it; once the flag is clear a wake-up
// lets it go on, with what was delivered.
TEST_F(WaitTest, AStopWhileWaitingKeepsTheReceiverPassive)
{
    Bench b;
    FnProcess* receiver = b.add("receiver", [&b](FnProcess&) {
        b.took(receive(b.queue, 10.0));
        b.mark("went on");
    });
    b.add("other", [&b, receiver](FnProcess&) {
        hold(5.0);
        setSimulationStopping(1);
        hold(10.0);
        b.deliver("item", receiver);
        hold(5.0);
        EXPECT_TRUE(receiver->idle());
        setSimulationStopping(0);
        receiver->activate(0.0);
    });
    b.run();
    EXPECT_EQ(b.trace.rows, (Rows{{"item", 20}, {"went on", 20}}));
}

// The paced hold is a plain hold, through the clock hook like any other,
// with the same kernel trace.
TEST_F(WaitTest, APacedHoldIsAHoldThroughTheClockHook)
{
    struct HookedSimulation : TestSimulation {
        HookedSimulation() : TestSimulation(1000.0) { flags |= CLOCK_HOOK; }
        void clockAdvancing(double from, double to) override { advances.emplace_back(from, to); }
        std::vector<std::pair<double, double>> advances;
    };
    auto traced = [](void (*wait)(double)) {
        HookedSimulation s;
        s.setTrace(true);
        FnProcess p("P", &s, [wait](FnProcess&) {
            wait(5.0);
            wait(0.0);
            wait(2.5);
            passivate();
        });
        s.init = [&] { p.activate(0.0); };
        s.simulate();
        return std::make_pair(s.take(), s.advances);
    };
    const auto paced = traced(pacedHold);
    const auto plain = traced(hold);
    EXPECT_EQ(paced.first, plain.first);
    EXPECT_NE(paced.first.find("Hold: \t\t Time: 5.00   Process: P    Delta: 0.00\n"), std::string::npos);
    const std::vector<std::pair<double, double>> advances{{0, 5}, {5, 7.5}, {7.5, 1000}};
    EXPECT_EQ(paced.second, advances);
}

struct StopCase {
    const char* name;
    double stopAt;
    Rows expected;
};

// Stopped before the hold or during it, the process goes no further than
// the end of the hold, even when woken.
TEST_F(WaitTest, APacedHoldWhileStoppingGoesNoFurther)
{
    const StopCase cases[] = {
        {"stopped before the hold", 0, {{"before", 0}}},
        {"stopped during the hold", 5, {{"before", 0}}},
        {"stopped after the hold", 15, {{"before", 0}, {"after", 10}}},
    };
    for (const StopCase& c : cases) {
        pacer().clearStop();
        if (c.stopAt == 0)
            setSimulationStopping(1);
        Bench b;
        FnProcess* held = b.add("held", [&b](FnProcess&) {
            b.mark("before");
            pacedHold(10.0);
            b.mark("after");
        });
        b.add("stopper", [held, at = c.stopAt](FnProcess&) {
            hold(at);
            setSimulationStopping(1);
            hold(1.0);
            held->activate(0.0);  // woken while stopping: still goes no further
        });
        b.run();
        EXPECT_EQ(b.trace.rows, c.expected) << c.name;
    }
}

}  // namespace
