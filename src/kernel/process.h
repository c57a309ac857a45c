#pragma once
// Kernel processes: coroutines on their own protected stacks.
//
// Exactly one process runs at a time and control passes only inside the
// operations below (hold, passivate, activate..., cancel). A process gets its
// stack when it first runs and loses it when its body returns; a terminated
// process object is destroyed at the start of the next resume.
#include <cstddef>

#include "kernel/eventlist.h"
#include "kernel/transaction.h"

namespace boost::context {
class fiber;
}

class CSimulation;

// Where activateProcess puts the process's notice.
enum class ActivationMode : int {
    Direct = 0,  // now, ahead of everything at the current time
    Delay = 1,   // after `time` from now
    At = 2,      // at `time`, or now when it has passed
    After = 3,   // right after `other`
    Before = 4,  // right before `other`
};
static_assert(int(ActivationMode::Direct) == 0 && int(ActivationMode::Delay) == 1 && int(ActivationMode::At) == 2 &&
              int(ActivationMode::After) == 3 && int(ActivationMode::Before) == 4);

class _process : public Transaction {
public:
    // Usable stack of every process (guard page below it).
#ifdef KELVARAN_ASAN
    static constexpr std::size_t STACK_SIZE = 512 * 1024;
#else
    static constexpr std::size_t STACK_SIZE = 64 * 1024;
#endif

    // A null name keeps "UNKNOWN". The system flag makes the process the
    // main process, running on the calling thread's own stack.
    _process(const char* name, CSimulation* owner, bool system = false);
    ~_process() override;
    _process(const _process&) = delete;
    _process& operator=(const _process&) = delete;

    virtual void body();

    bool idle() const
    {
        return notice == nullptr;
    }
    double evtime() const;
    _process* nextev() const;

    // The general scheduling operation.
    void activateProcess(int reactivate, ActivationMode mode, double time, _process* other, int prior);
    void activate(double delay = 0.0, int prior = 0)
    {
        activateProcess(0, ActivationMode::Delay, delay, nullptr, prior);
    }
    void activateAfter(_process* other)
    {
        activateProcess(0, ActivationMode::After, 0.0, other, 0);
    }
    void cancel();
    // For the clock hook only (CSimulation::clockAdvancing): schedules this
    // idle process at `time`, which lies between the time the clock stood
    // at and the first notice, where no other activation can go.
    void activateAt(double time);
    // Kernel-internal: switch to this process.
    void resume();

    bool isTerminated() const
    {
        return terminated != 0;
    }

    static _process* current;
    static _process* mainProcess;
    static _process* previous;
    static int counter;
    static Head& terminatedList()
    {
        return *dead;
    }
    // Destroys the processes in the terminated list.
    static void destroyTerminated();
    // Where a suspended process's registers lie on its stack; null before
    // it first runs (and meaningless while it runs).
    const char* savedStackPointer() const
    {
        return *reinterpret_cast<char* const*>(context);
    }
    // Prefetches what a switch to this process reads in its object: the
    // fields below and the first fields of the derived class.
    [[gnu::always_inline]] void prefetchFields() const
    {
        __builtin_prefetch(context, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + sizeof(_process), 1);
    }

private:
    // First of the fields a switch reads (context, owner, notice), together.
    // The fiber this process runs on, a boost::context::fiber built in
    // place by process.cpp (the only file that includes Boost's header).
    alignas(void*) unsigned char context[sizeof(void*)];

public:
    CSimulation* owner;
    ProcessNotice* notice = nullptr;
    int id;
    int terminated = 0;

private:
    friend void hold(double delta);
    friend void passivate();
    friend class CProcessSimulation;

    boost::context::fiber& fiber();
    void switchFrom(_process* from);
    // resume() without the debugging switches: for a simulation with no
    // switch and no breakpoint set.
    void resumeQuiet();
    static Head* dead;
    void unwind();
    void ensureContext();
    void makeContext();
    void terminate();
    bool isTracing() const;

    bool system;
    // Bounds of the stack this process runs on (for the sanitizer).
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    // Set while the destructor unwinds this process: where to go back to.
    boost::context::fiber* killReturn = nullptr;
    const void* killerBottom = nullptr;
    std::size_t killerSize = 0;
};

// The current process waits delta units of simulated time.
void hold(double delta);
// The current process becomes idle until another process activates it.
void passivate();
