/*
 * Ties simulated time to the steady clock through an anchor pair and makes the simulation thread
 * sleep in advance() until a move of the clock is due. The mutex guards the anchor, speed, pause
 * and interrupt state. Other threads change that state and notify the condition variable; the
 * waiting thread then works out its deadline again.
 */
#include "kernel/pacer.h"

#include <algorithm>
#include <cmath>

#include "kernel/simulationstate.h"

namespace {
using WallNs = std::chrono::duration<double, std::nano>;
}  // namespace

double Pacer::simulatedAt(Clock::time_point t) const
{
    return simAnchor + WallNs(t - wallAnchor).count() * speedFactor;
}

double Pacer::advance(double from, double to)
{
    std::unique_lock lock(mutex);
    bool atEntry = true;  // the lag is judged once, where the clock stands
    for (;;) {
        if (simulationStopping.load() || !(to > from))
            return to;
        if (interruptPending) {
            interruptPending = false;
            if (paused || !anchored)
                return from;
            // An advance may end up to SLACK early, so the wall clock can still stand before
            // `from`: hence the lower bound. nextafter keeps the result just below `to`.
            return std::clamp(simulatedAt(Clock::now()), from, std::nextafter(to, from));
        }
        const std::uint64_t seen = changes;
        auto changed = [&] { return changes != seen || interruptPending || simulationStopping.load(); };
        if (paused) {
            wakeup.wait(lock, changed);
            continue;
        }
        if (speedFactor == MAX_SPEED) {
            anchored = false;
            return to;
        }
        const Clock::time_point now = Clock::now();
        // Behind by more than MAX_LAG at `from`: start again from here.
        if (!anchored || (atEntry && WallNs(now - wallAnchor).count() - (from - simAnchor) / speedFactor >
                                         WallNs(MAX_LAG).count())) {
            anchored = true;
            wallAnchor = now;
            simAnchor = from;
        }
        atEntry = false;
        // At speed 2, a target 10 ms past the anchor is due after 5 ms of wall time; with 1 ms
        // gone, 4 ms remain.
        const double aheadNs = (to - simAnchor) / speedFactor - WallNs(now - wallAnchor).count();
        if (aheadNs <= WallNs(SLACK).count())
            return to;
        const Clock::time_point deadline =
            now + std::chrono::duration_cast<Clock::duration>(WallNs(std::min(aheadNs, WallNs(MAX_WAIT).count())));
        wakeup.wait_until(lock, deadline, changed);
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
    // The flag is set outside the mutex, so take it before notifying: a waiter has then either
    // seen the flag or is already asleep and gets the wake-up.
    std::lock_guard lock(mutex);
    wakeup.notify_all();
}

void Pacer::clearStop()
{
    simulationStopping.store(0);
    std::lock_guard lock(mutex);
    interruptPending = false;
    anchored = false;
}

bool Pacer::setSpeed(double factor)
{
    // Written so that NaN is refused too; infinity passes as MAX_SPEED.
    if (!(factor > 0.0))
        return false;
    std::lock_guard lock(mutex);
    if (anchored && !paused && factor != MAX_SPEED) {
        // The clock goes on from where it stands now, at the new rate.
        const Clock::time_point now = Clock::now();
        // Must run before speedFactor changes: the time already elapsed counts at the old rate.
        simAnchor = simulatedAt(now);
        wallAnchor = now;
    } else if (factor == MAX_SPEED) {
        anchored = false;
    }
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
    // A repeated pause must not move pausedSince, or part of the pause would count as running
    // time.
    if (on == paused)
        return;
    const Clock::time_point now = Clock::now();
    if (on)
        pausedSince = now;
    else if (anchored)
        wallAnchor += now - pausedSince;  // paused time does not count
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
