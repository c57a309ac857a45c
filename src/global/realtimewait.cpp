#include "global/realtimewait.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "global/pacer.h"
#include "global/simulationstate.h"
#include "simulator/simulation.h"

namespace {
constexpr double MS_PER_NS = 1e-6;
// Far beyond any real sleep; keeps the conversion to an integer defined.
constexpr double LONGEST_SLEEP_MS = 9.0e15;

std::int64_t wholeMilliseconds(double ms)
{
    if (!(ms > 0.0))
        return 0;
    return static_cast<std::int64_t>(std::min(ms, LONGEST_SLEEP_MS));
}
}  // namespace

namespace {
// A sleep that a front-end request cut short: the simulated time it was
// pacing towards and the real-time milliseconds that were left. The next
// sleep towards the same time (the request's process pacing the rest of the
// gap) takes only what was left, so interruptions do not stretch the clock.
struct CutShort {
    double target = -1.0;
    double leftMs = 0.0;
};
CutShort cutShort;

std::atomic<bool> requestPending{false};
void (*requestHook)() = nullptr;

void serveFrontEnd()
{
    if (requestPending.load(std::memory_order_acquire) && requestHook) {
        requestPending.store(false, std::memory_order_relaxed);
        requestHook();
    }
}
}  // namespace

void setFrontEndHook(void (*hook)())
{
    requestHook = hook;
}

void signalFrontEndRequest()
{
    requestPending.store(true, std::memory_order_release);
    pacer().interrupt();
}

void realTimeWait(CSimulation* simulation, double delta, _process* process)
{
    if (simulationStopping.load(std::memory_order_relaxed))
        return;
    serveFrontEnd();
    if (pacer().unpaced())
        return;
    double sleepMs = delta * MS_PER_NS;
    if (!simulation->eventList.empty()) {
        const EventNotice* next = process && process->notice ? process->notice->next() : nullptr;
        if (next) {
            const double gap = (next->time - simulation->time()) * MS_PER_NS;
            if (!(sleepMs < gap))
                sleepMs = gap;
        }
    }
    double ms = double(wholeMilliseconds(sleepMs));
    const double target = simulation->time() + ms / MS_PER_NS;
    if (cutShort.target == target)
        ms = std::min(ms, cutShort.leftMs);
    cutShort.target = -1.0;
    double left = 0.0;
    if (!pacer().sleep(std::int64_t(ms), &left)) {
        cutShort = {target, left};
        serveFrontEnd();
    }
}
