#include "global/realtimewait.h"

#include <algorithm>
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

void realTimeWait(CSimulation* simulation, double delta, _process* process)
{
    if (simulationStopping.load())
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
    pacer().sleep(wholeMilliseconds(sleepMs));
}
