#pragma once
// The paced hold: the hold of the model's process bodies.
//
// It holds like hold(); the wall clock paces it where the clock advances
// (CSimulation::clockAdvancing), whichever process runs next. And it
// honours a stop: once simulationStopping is set the process goes no
// further in its body than the end of the hold (which the pacer no longer
// slows down). It passivates there, and passivates again whenever
// something wakes it, until the flag is cleared (a stop ends with the
// simulation destroyed, which unwinds the body).
#include <atomic>

#include "kernel/process.h"
#include "kernel/simulationstate.h"

// The current process stays passive for as long as the simulation is
// stopping; returns at once when it is not.
void passivateWhileStopping();

// The current process waits `ns` of paced simulated time.
inline void pacedHold(double ns)
{
    hold(ns);
    if (simulationStopping.load(std::memory_order_relaxed)) [[unlikely]]
        passivateWhileStopping();
}
