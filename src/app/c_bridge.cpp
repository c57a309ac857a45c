#include "app/c_bridge.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "kernel/realtimewait.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"

namespace {
// A wait first spins this long when another core can answer meanwhile: a
// quick answer then costs neither thread a sleep and a wake-up, which are
// most of a round trip's cost.
constexpr auto SPIN = std::chrono::microseconds(200);

bool otherCoreAvailable()
{
    static const bool available = [] {
        cpu_set_t set;
        return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
    }();
    return available;
}

// Spins while `waiting` holds, until `until` at most. True when it stopped
// holding.
template <class Waiting>
bool spinWhile(Waiting waiting, std::chrono::steady_clock::time_point until)
{
    if (!otherCoreAvailable())
        return !waiting();
    do {
        if (!waiting())
            return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } while (std::chrono::steady_clock::now() < until);
    return !waiting();
}

struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> finished{false};
    bool ran = false;
    void finish(bool didRun)
    {
        std::lock_guard lock(mutex);
        ran = didRun;
        finished.store(true, std::memory_order_release);
        cv.notify_all();
    }
    bool wait()
    {
        spinWhile([&] { return !finished.load(std::memory_order_acquire); }, std::chrono::steady_clock::now() + SPIN);
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return finished.load(std::memory_order_relaxed); });
        return ran;
    }
};
}  // namespace

// Shared between the simulation thread and front ends; outlives the bridge
// for whoever still waits on it.
struct C_Bridge::State {
    struct Request {
        std::function<void()> closure;
        std::shared_ptr<Done> done;
    };

    std::mutex mutex;
    std::condition_variable changed;  // requests and gate moves, for the gate process
    std::condition_variable reached;  // reachedAt, for the front ends
    std::deque<Request> requests;
    bool closed = false;
    double gate = NO_GATE;
    double reachedAt = -1.0;
    std::uint64_t gateVersion = 0;
    // Moves (under the mutex) with every change a waiter waits for, so that a
    // wait can spin on it without the lock.
    std::atomic<std::uint64_t> stamp{0};
    // The thread that constructs the bridge is taken as the simulation thread; simulationCall runs
    // closures directly on it.
    std::thread::id thread = std::this_thread::get_id();

    void changedUnderLock() { stamp.fetch_add(1, std::memory_order_release); }
    // Waits on cv for ready (checked under the lock), after a short spin.
    template <class Ready>
    void await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Ready ready)
    {
        spinFor(lock, ready);
        cv.wait(lock, ready);
    }
    // Spins for ready with the lock released, checking it under the lock
    // each time the stamp moves. True when ready.
    template <class Ready>
    bool spinFor(std::unique_lock<std::mutex>& lock, Ready ready)
    {
        const auto until = std::chrono::steady_clock::now() + SPIN;
        while (!ready()) {
            const std::uint64_t seen = stamp.load(std::memory_order_acquire);
            lock.unlock();
            const bool moved = spinWhile([&] { return stamp.load(std::memory_order_acquire) == seen; }, until);
            lock.lock();
            if (!moved)
                return ready();
        }
        return true;
    }

    bool enqueue(Request request)
    {
        {
            std::lock_guard lock(mutex);
            if (closed) {
                if (request.done)
                    request.done->finish(false);
                return false;
            }
            requests.push_back(std::move(request));
            changedUnderLock();
            changed.notify_all();
        }
        signalFrontEndRequest();
        return true;
    }
    bool runPending()
    {
        std::deque<Request> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(requests);
        }
        for (Request& r : batch) {
            r.closure();
            if (r.done)
                r.done->finish(true);
        }
        return !batch.empty();
    }
    void close()
    {
        std::deque<Request> dropped;
        {
            std::lock_guard lock(mutex);
            closed = true;
            dropped.swap(requests);
            changedUnderLock();
            changed.notify_all();
            reached.notify_all();
        }
        for (Request& r : dropped)
            if (r.done)
                r.done->finish(false);
    }
};

namespace {
std::mutex activeMutex;
std::shared_ptr<C_Bridge::State> activeState;
C_Bridge* activeBridge = nullptr;

// The returned copy keeps the State alive even if the bridge is destroyed right after.
std::shared_ptr<C_Bridge::State> currentState()
{
    std::lock_guard lock(activeMutex);
    return activeState;
}
}  // namespace

class C_Bridge::BridgeProcess : public _process {
public:
    BridgeProcess(State& initState, CSimulation* s) : _process("Bridge", s), state(initState) {}
    void body() override
    {
        // The clock's pacing resumes with the rest of the gap once this
        // process passivates.
        for (;;) {
            state.runPending();
            passivate();
        }
    }
    State& state;
};

class C_Bridge::GateProcess : public _process {
public:
    GateProcess(State& initState, C_Bridge* initBridge, CSimulation* s)
        : _process("Gate", s), state(initState), bridge(initBridge)
    {
    }
    void body() override
    {
        for (;;) {
            if (simulationStopping) {
                passivate();
                continue;
            }
            const double gate = bridge->getGate();
            const double now = owner->time();
            if (gate == NO_GATE) {
                passivate();
                continue;
            }
            if (gate > now) {
                hold(gate - now);
                continue;
            }
            // Everything else due at the gate time runs first.
            if (const EventNotice* next = notice->next(); next && next->time == now) {
                hold(0.0);
                continue;
            }
            // At the gate: hold the clock until the gate moves, a request
            // comes or the simulation stops.
            if (bridge->gateReached) {
                std::uint64_t version;
                {
                    std::lock_guard lock(state.mutex);
                    version = state.gateVersion;
                }
                if (version != reported) {
                    reported = version;
                    bridge->gateReached(now);
                }
            }
            bool request;
            {
                std::unique_lock lock(state.mutex);
                state.reachedAt = now;
                state.changedUnderLock();
                state.reached.notify_all();
                const std::uint64_t version = state.gateVersion;
                state.await(lock, state.changed, [&] {
                    return state.gateVersion != version || !state.requests.empty() || state.closed ||
                           simulationStopping.load();
                });
                request = !state.requests.empty();
            }
            if (request) {
                wake(bridge->getProcess());
                hold(0.0);
            }
        }
    }
    State& state;
    C_Bridge* bridge;
    std::uint64_t reported = ~std::uint64_t(0);  // the gate last reported as reached
};

C_Bridge::C_Bridge(CSimulation* initSimulation)
    : simulation(initSimulation), state(std::make_shared<State>()),
      bridgeProcess(std::make_unique<BridgeProcess>(*state, initSimulation)),
      gateProcess(std::make_unique<GateProcess>(*state, this, initSimulation))
{
    std::lock_guard lock(activeMutex);
    activeState = state;
    activeBridge = this;
}

C_Bridge::~C_Bridge()
{
    {
        std::lock_guard lock(activeMutex);
        // A newer bridge may have registered itself since, and its entry must stay.
        if (activeBridge == this) {
            activeBridge = nullptr;
            activeState.reset();
        }
    }
    state->close();
}

void C_Bridge::setGate(double time)
{
    {
        std::lock_guard lock(state->mutex);
        state->gate = time;
        ++state->gateVersion;
        state->changedUnderLock();
        state->changed.notify_all();
    }
    if (time == NO_GATE || _process::current == gateProcess.get())
        return;
    gateProcess->activateProcess(gateProcess->idle() ? 0 : 1, ActivationMode::At, time, nullptr, 0);
}

double C_Bridge::getGate() const
{
    std::lock_guard lock(state->mutex);
    return state->gate;
}

void C_Bridge::serveAt(double time)
{
    bridgeProcess->activateAt(time);
}

_process* C_Bridge::getProcess() const
{
    return bridgeProcess.get();
}

_process* C_Bridge::getGateProcess() const
{
    return gateProcess.get();
}

// Returns after the closure has run or been dropped, so closures may capture the caller's locals
// by reference. False means that it did not run.
bool simulationCall(std::function<void()> closure)
{
    auto state = currentState();
    if (!state)
        return false;
    // Waiting here would block the very thread that has to serve the request.
    if (std::this_thread::get_id() == state->thread) {
        closure();
        return true;
    }
    auto done = std::make_shared<Done>();
    // A refused request is finished with false inside enqueue, so the wait below ends in that case
    // too.
    state->enqueue({std::move(closure), done});
    return done->wait();
}

// True means queued, not run: closing the bridge drops what is still waiting.
bool simulationPost(std::function<void()> closure)
{
    auto state = currentState();
    return state && state->enqueue({std::move(closure), nullptr});
}

bool simulationRunUntil(double time)
{
    auto state = currentState();
    if (!state)
        return false;
    if (!simulationCall([time] {
            if (activeBridge)
                activeBridge->setGate(time);
        }))
        return false;
    std::unique_lock lock(state->mutex);
    state->await(lock, state->reached, [&] { return state->reachedAt >= time || state->closed; });
    return !state->closed;
}

bool simulationRunFor(double span, const std::function<void()>& whileWaiting, bool (*giveUp)())
{
    auto state = currentState();
    if (!state)
        return false;
    // One crossing: the request gates the clock where it then stands plus
    // span and leaves the target; the gate process reports reaching it.
    auto target = std::make_shared<double>(std::numeric_limits<double>::quiet_NaN());
    if (!state->enqueue({[state, target, span] {
                             double time = -std::numeric_limits<double>::infinity();
                             if (activeBridge) {
                                 time = activeBridge->getSimulation()->time() + span;
                                 activeBridge->setGate(time);
                             }
                             std::lock_guard lock(state->mutex);
                             *target = time;
                         },
                         nullptr}))
        return false;
    constexpr auto SLICE = std::chrono::milliseconds(10);
    // NaN (target not yet set) compares false.
    const auto reached = [&] { return state->reachedAt >= *target || state->closed; };
    std::unique_lock lock(state->mutex);
    state->spinFor(lock, reached);
    while (!reached()) {
        if (!whileWaiting && !giveUp) {
            state->reached.wait(lock, reached);
            break;
        }
        if (state->reached.wait_for(lock, SLICE, reached))
            break;
        if (giveUp && giveUp())
            return false;
        if (whileWaiting) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    return !state->closed;
}

bool simulationReleaseGate()
{
    return simulationCall([] {
        if (activeBridge)
            activeBridge->setGate(NO_GATE);
    });
}

// Ends pending waits while the bridge still exists. The State stays registered, so later posts
// find it closed and return false.
void shutDownBridge()
{
    if (auto state = currentState())
        state->close();
}
