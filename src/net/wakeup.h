#pragma once
// The two scheduling phrases of the network model.
#include "kernel/process.h"

// Wake p: run it at the present time right after the waking process
// suspends; a process that is already scheduled keeps its place.
inline void wake(_process* p)
{
    if (p->idle())
        p->activateAfter(_process::current);
}

// Schedule p in d ns, behind every process already due then.
inline void schedule(_process* p, double d)
{
    if (p->idle())
        p->activate(d);
}

// True when the simulated time `now` has reached `deadline`. A hold of
// (deadline - now) can land a rounding step short of the deadline; this
// treats that as reached, so timers never spin on vanishing holds.
inline bool timeReached(double deadline, double now)
{
    constexpr double TIME_TOLERANCE = 1e-6;  // ns
    return now >= deadline - TIME_TOLERANCE;
}
