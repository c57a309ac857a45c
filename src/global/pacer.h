#pragma once
// The wall-clock sleep of the simulation thread, through which every pacing
// sleep goes.
//
// sleep(ms) waits ms milliseconds of wall time divided by the speed factor
// (1 = real time, MAX_SPEED = no waiting). Pause gate: while paused, time
// does not count and the sleep does not end, whatever is left of it, even
// a sleep of 0 ms; on resume the rest is slept. A speed change applies at
// once to what is left. The sleep ends early, returning false, when a stop
// is requested (simulationStopping set) or on interrupt().
//
// interrupt() is sticky: when no sleep is in progress, the next sleep ends
// at once instead, so a request posted just before the simulation thread
// starts to sleep is not missed. clearStop() drops a pending interrupt.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

class Pacer {
public:
    static constexpr double REAL_TIME = 1.0;
    static constexpr double MAX_SPEED = std::numeric_limits<double>::infinity();

    // True when the whole time was slept; false when a stop or an interrupt
    // ended it. Called by the simulation thread only.
    bool sleep(std::int64_t ms, double* leftMs = nullptr);
    // True while nothing can make a sleep wait: maximum speed, not paused.
    // Lock-free, for the hot path.
    bool unpaced() const { return unpacedFlag.load(std::memory_order_relaxed); }

    // Any thread.
    void interrupt();
    // Sets simulationStopping and wakes the sleep.
    void requestStop();
    // Clears simulationStopping and any pending interrupt, for a new
    // simulation.
    void clearStop();
    // Refuses (false) a factor that is not positive.
    bool setSpeed(double factor);
    double speed() const;
    void setPaused(bool on);
    bool isPaused() const;

private:
    // Longest single timed wait, so that huge sleeps never overflow the clock.
    static constexpr double MAX_WAIT_MS = 3.6e6;

    mutable std::mutex mutex;
    std::condition_variable wakeup;
    double speedFactor = REAL_TIME;
    bool paused = false;
    bool interruptPending = false;
    // Counts speed and pause changes, so that a waiting sleep re-plans.
    std::uint64_t changes = 0;
    std::atomic<bool> unpacedFlag{false};
    void updateUnpaced() { unpacedFlag.store(speedFactor == MAX_SPEED && !paused, std::memory_order_relaxed); }
};

// The process-wide pacer of the simulation thread.
Pacer& pacer();
