/*
 * Runs the pacing sleep as a loop that re-reads stop, interrupt, pause and speed under one mutex,
 * then charges the time each wait took to what is left. The setters notify the condition variable,
 * so a waiting sleep sees their change at once. Speed and pause changes also raise a counter,
 * which tells a real change from a spurious wakeup.
 */
#include "global/pacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "global/simulationstate.h"

bool Pacer::sleep(std::int64_t ms, double* leftMs)
{
    using Clock = std::chrono::steady_clock;
    using Millis = std::chrono::duration<double, std::milli>;

    std::unique_lock lock(mutex);
    // Real-time milliseconds still to sleep, before the speed factor.
    double remaining = ms > 0 ? static_cast<double>(ms) : 0.0;
    for (;;) {
        // Refreshed on every pass, so a false return leaves the unslept rest here; after a
        // completed timed wait it still holds the value from before that wait.
        if (leftMs)
            *leftMs = remaining;
        if (simulationStopping.load())
            return false;
        if (interruptPending) {
            interruptPending = false;
            return false;
        }
        if (paused) {
            const std::uint64_t seen = changes;
            wakeup.wait(lock, [&] { return changes != seen || interruptPending || simulationStopping.load(); });
            continue;
        }
        if (remaining <= 0.0 || speedFactor == MAX_SPEED)
            return true;

        const double factor = speedFactor;
        const double wanted = remaining / factor;
        const double chunk = std::min(wanted, MAX_WAIT_MS);
        const std::uint64_t seen = changes;
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(Millis(chunk));
        const bool woken = wakeup.wait_until(
            lock, deadline, [&] { return changes != seen || interruptPending || simulationStopping.load(); });
        // A timeout ends the sleep only if the chunk covered all that was wanted; a capped chunk
        // loops for the rest.
        if (!woken && chunk == wanted)
            return true;
        const double elapsed = Millis(Clock::now() - start).count();
        // Charged at the factor the wait began with: 1000 ms at factor 2 wants 500 ms, and waking
        // after 200 ms leaves 600.
        remaining -= std::min(elapsed, chunk) * factor;
    }
}

void Pacer::interrupt()
{
    std::lock_guard lock(mutex);
    interruptPending = true;
    wakeup.notify_all();
}

void Pacer::requestStop()
{
    simulationStopping.store(1);
    // Taking the mutex before notifying keeps the wakeup from falling between a sleeper's check of
    // the flag and its wait.
    std::lock_guard lock(mutex);
    wakeup.notify_all();
}

void Pacer::clearStop()
{
    simulationStopping.store(0);
    std::lock_guard lock(mutex);
    interruptPending = false;
}

bool Pacer::setSpeed(double factor)
{
    // The negated test also refuses NaN.
    if (!(factor > 0.0))
        return false;
    std::lock_guard lock(mutex);
    speedFactor = factor;
    updateUnpaced();
    ++changes;
    wakeup.notify_all();
    return true;
}

double Pacer::speed() const
{
    std::lock_guard lock(mutex);
    return speedFactor;
}

void Pacer::setPaused(bool on)
{
    std::lock_guard lock(mutex);
    paused = on;
    updateUnpaced();
    ++changes;
    wakeup.notify_all();
}

bool Pacer::isPaused() const
{
    std::lock_guard lock(mutex);
    return paused;
}

Pacer& pacer()
{
    static Pacer instance;
    return instance;
}
