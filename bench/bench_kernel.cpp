// Kernel benchmarks: holds with many scheduled processes, and hand-overs.
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include "kernel/simulation.h"

namespace {

// Measures what it costs the kernel to suspend one process and continue another. One benchmark
// runs many processes that hold for random delays, a second repeats that load on bare fibers with
// a hand-written heap, and a third lets two processes wake each other in turn. The two hold
// benchmarks share the delay table and the run counters, and their clock is started from inside
// the last process to begin, so creating processes and stacks is not timed.
class BenchSimulation : public CProcessSimulation {
public:
    BenchSimulation() : CProcessSimulation(1e300, "bench") {}
    void initSimulation() override {}
    void vprint(const char*, va_list) override {}
};

// Exponential delays with mean 1000, drawn once.
const std::vector<double>& delays()
{
    // Filled on the first call, which comes from a process body before the clock starts. The fixed
    // seed gives each run the same delays, and the 65536 entries match the mask 0xFFFF used on the
    // index.
    static const std::vector<double> table = [] {
        std::mt19937_64 rng(42);
        std::exponential_distribution<double> d(1.0 / 1000.0);
        std::vector<double> t(1 << 16);
        for (double& v : t)
            v = d(rng);
        return t;
    }();
    return table;
}

// Counters shared by the processes of one iteration. When warm reaches processes, each has entered
// its body once and start is set; done then climbs to target.
struct HoldRun {
    long target = 0;
    long done = 0;
    long warm = 0;
    long processes = 0;
    std::chrono::steady_clock::time_point start;
};

class Holder : public _process {
public:
    // The factor spreads the processes over the delay table: process 1 starts at entry 7919,
    // process 9 at 71271 & 0xFFFF = 5735. The index is unsigned, so overflow merely wraps.
    Holder(CSimulation* s, HoldRun& initRun, unsigned seed) : _process("Holder", s), run(initRun), index(seed * 7919u)
    {
    }
    void body() override
    {
        const auto& d = delays();
        // First pass: every process gets its stack before timing starts.
        if (++run.warm == run.processes)
            run.start = std::chrono::steady_clock::now();
        // This first hold spreads the processes out in time and is not counted in done.
        hold(d[index++ & 0xFFFF]);
        while (run.done < run.target) {
            // Counted before the hold, right after the test, so done stops exactly at target even
            // though many processes share it.
            ++run.done;
            hold(d[index++ & 0xFFFF]);
        }
        // Processes still in a hold when the target is reached wake once more, see it and
        // passivate here as well.
        passivate();
    }
    HoldRun& run;
    unsigned index;
};

void BM_Hold(benchmark::State& state)
{
    const long processes = state.range(0);
    // At least a million holds, and 100 per process for large runs: 10000 processes still give
    // 1000000, 100000 give 10000000.
    const long holds = std::max(1000000L, processes * 100);
    long total = 0;
    for (auto _ : state) {
        HoldRun run;
        run.target = holds;
        run.processes = processes;
        {
            // Declared before the processes, so it is destroyed after them and their pointer to it
            // stays valid.
            BenchSimulation sim;
            std::vector<std::unique_ptr<Holder>> all;
            for (long i = 0; i < processes; ++i)
                all.push_back(std::make_unique<Holder>(&sim, run, unsigned(i)));
            for (auto& p : all)
                p->activate(0.0);
            sim.simulate();
            // Taken inside the scope, so tearing down the processes and the simulation is not
            // timed.
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - run.start).count());
        }
        total += run.done;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_Hold)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plain reference for BM_Hold: one fiber per process on a stack like
// the kernel's, a binary heap of (time, sequence, process), and a hold that
// re-keys the top entry, sifts it down once and switches straight to the
// process now on top. Same delays, same warm-up.
namespace ref {
namespace ctx = boost::context;

struct Process;

struct Entry {
    double time;
    unsigned long seq;
    Process* process;
    // Equal times are ordered by sequence number, so entries due together run in the order they
    // were scheduled.
    bool operator<(const Entry& o) const { return time < o.time || (time == o.time && seq < o.seq); }
};

struct Scheduler {
    std::vector<Entry> heap;
    unsigned long seq = 0;
    double now = 0;
    ctx::fiber main;
    HoldRun* run = nullptr;

    // Restores the heap after its top was replaced by a later entry; the heap must not be empty.
    // Smaller children move up into the gap and the entry is written once at the end: times 9, 4,
    // 6, 5 become 4, 5, 6, 9.
    void siftDown()
    {
        const std::size_t n = heap.size();
        const Entry e = heap[0];
        std::size_t i = 0;
        for (;;) {
            std::size_t child = 2 * i + 1;
            if (child >= n)
                break;
            if (child + 1 < n && heap[child + 1] < heap[child])
                ++child;
            if (!(heap[child] < e))
                break;
            heap[i] = heap[child];
            i = child;
        }
        heap[i] = e;
    }
    void hold(Process* self, double delta);
};

// The fiber member holds the suspended state and is empty while the process runs. The fiber's
// function captures this, so the object must stay at its address, which is why the benchmark keeps
// each one behind a unique_ptr.
struct Process {
    Scheduler* sched;
    unsigned index;
    ctx::fiber fiber;

    Process(Scheduler* s, unsigned seed) : sched(s), index(seed * 7919u)
    {
        fiber = ctx::fiber(std::allocator_arg, ctx::protected_fixedsize_stack(_process::STACK_SIZE),
                           [this](ctx::fiber&& back) {
                               // Only the first process is entered from the benchmark.
                               if (back)
                                   sched->main = std::move(back);
                               body();
                               return std::move(sched->main);
                           });
    }
    // Unlike in BM_Hold, the first process to find the target reached ends the run for all,
    // without waiting for the others to wake.
    void body()
    {
        HoldRun& run = *sched->run;
        const auto& d = delays();
        if (++run.warm == run.processes)
            run.start = std::chrono::steady_clock::now();
        sched->hold(this, d[index++ & 0xFFFF]);
        while (run.done < run.target) {
            ++run.done;
            sched->hold(this, d[index++ & 0xFFFF]);
        }
        // Done: back to the benchmark, which drops the other fibers.
        std::move(sched->main).resume();
    }
};

void Scheduler::hold(Process* self, double delta)
{
    // The running process is always the top entry, so it can be re-keyed in place instead of
    // popped and pushed.
    heap[0] = Entry{now + delta, seq++, self};
    siftDown();
    Process* next = heap[0].process;
    now = heap[0].time;
    // Still the earliest: it carries on without a switch. Its own fiber is empty at this point and
    // could not be resumed.
    if (next == self)
        return;
    // The lambda runs on the next process's stack once this one is suspended, and stores its
    // continuation for a later resume. The empty fiber it returns is what a newly entered process
    // sees as back.
    std::move(next->fiber).resume_with([self](ctx::fiber&& c) {
        self->fiber = std::move(c);
        return ctx::fiber();
    });
}
}  // namespace ref

void BM_HoldReference(benchmark::State& state)
{
    const long processes = state.range(0);
    const long holds = std::max(1000000L, processes * 100);
    long total = 0;
    for (auto _ : state) {
        HoldRun run;
        run.target = holds;
        run.processes = processes;
        {
            ref::Scheduler sched;
            sched.run = &run;
            std::vector<std::unique_ptr<ref::Process>> all;
            for (long i = 0; i < processes; ++i) {
                all.push_back(std::make_unique<ref::Process>(&sched, unsigned(i)));
                sched.heap.push_back({0.0, sched.seq++, all.back().get()});
            }
            // Every process is due at 0, in creation order: the heap is sorted.
            ref::Process* first = sched.heap[0].process;
            // Returns only when a process resumes main at the end of its body.
            std::move(first->fiber).resume();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - run.start).count());
        }
        total += run.done;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_HoldReference)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two processes handing over: each wakes the other after itself and passivates.
class Ping : public _process {
public:
    Ping(CSimulation* s, long& initCount, long initTarget) : _process("Ping", s), count(initCount), target(initTarget)
    {
    }
    // The other process must be scheduled before this one passivates, or nobody would be left to
    // wake either. Each pass adds one hand-over; at the target neither wakes the other and the run
    // ends.
    void body() override
    {
        while (count < target) {
            ++count;
            other->activateAfter(_process::current);
            passivate();
        }
        passivate();
    }
    Ping* other = nullptr;
    long& count;
    long target;
};

void BM_Switch(benchmark::State& state)
{
    const long switches = 2000000;
    long total = 0;
    for (auto _ : state) {
        long count = 0;
        BenchSimulation sim;
        Ping a(&sim, count, switches), b(&sim, count, switches);
        a.other = &b;
        b.other = &a;
        // Only one is activated; the other gets its first turn from it.
        a.activate(0.0);
        sim.simulate();
        total += count;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_Switch)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the benchmarks registered in the files linked into the program.
BENCHMARK_MAIN();
