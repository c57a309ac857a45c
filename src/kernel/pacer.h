#pragma once
// The wall-clock pacing of the simulated clock, through which every
// advance of the network simulation's clock goes.
//
// The pacer keeps an anchor: a wall-clock instant and the simulated time
// that belongs to it. advance(from, to) waits until the wall clock, times
// the speed factor (1 = real time, MAX_SPEED = no waiting), has reached
// `to`, so the simulated clock never runs ahead of it by more than SLACK,
// however long the gap. A simulation that falls behind (busy, or slept
// late) by more than MAX_LAG is forgiven: the anchor moves, so it never
// races to catch up. Speed changes keep the clock continuous; paused wall
// time does not count, and while paused no advance ends (a zero-length one
// does not wait).
//
// The wait ends early on a stop request (simulationStopping set) and on
// interrupt(), which is sticky: when no wait is in progress, the next wait
// ends at once instead, so a request posted just before the simulation
// thread starts to wait is not missed. clearStop() drops a pending
// interrupt.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

class Pacer {
public:
    static constexpr double REAL_TIME = 1.0;
    static constexpr double MAX_SPEED = std::numeric_limits<double>::infinity();
    // How far (wall time) the clock may run ahead without a wait: below
    // this a timed wait costs more than it is worth.
    static constexpr std::chrono::microseconds SLACK{1000};
    // How far the clock may fall behind before the anchor moves: a burst of
    // work (every host of a large lab asking by ARP at once, seconds of work
    // every 20 simulated seconds) is caught up in the quiet that follows;
    // only a longer stall is forgiven.
    static constexpr std::chrono::milliseconds MAX_LAG{5000};

    // Simulation thread: the simulated clock (ns) is about to move from
    // `from` to `to`. Returns `to` once the wall clock allows it, at once
    // while stopping; after an interrupt, the simulated time the wall clock
    // had reached (from <= result < to) or `from` while paused.
    double advance(double from, double to);
    // True while nothing can make an advance wait: maximum speed, not
    // paused. Lock-free, for the hot path.
    bool unpaced() const { return unpacedFlag.load(std::memory_order_relaxed); }

    // Any thread.
    void interrupt();
    // Sets simulationStopping and wakes the wait.
    void requestStop();
    // Clears simulationStopping, any pending interrupt and the anchor, for a
    // new simulation.
    void clearStop();
    // Refuses (false) a factor that is not positive.
    bool setSpeed(double factor);
    double speed() const;
    void setPaused(bool on);
    bool isPaused() const;

private:
    using Clock = std::chrono::steady_clock;
    // Longest single timed wait, so that huge gaps never overflow the clock.
    static constexpr std::chrono::hours MAX_WAIT{1};

    // Simulated ns that belong to the wall instant `t` (anchored only).
    double simulatedAt(Clock::time_point t) const;
    void updateUnpaced() { unpacedFlag.store(speedFactor == MAX_SPEED && !paused, std::memory_order_relaxed); }

    mutable std::mutex mutex;
    std::condition_variable wakeup;
    double speedFactor = REAL_TIME;
    bool paused = false;
    bool interruptPending = false;
    bool anchored = false;
    Clock::time_point wallAnchor{};
    double simAnchor = 0.0;
    Clock::time_point pausedSince{};
    // Counts speed and pause changes, so that a waiting advance re-plans.
    std::uint64_t changes = 0;
    std::atomic<bool> unpacedFlag{false};
};

// The process-wide pacer of the simulation thread.
Pacer& pacer();
