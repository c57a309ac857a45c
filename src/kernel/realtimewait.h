#pragma once
// Real-time pacing of the network simulation.
//
// The clock is paced where it advances (CSimulation::clockAdvancing, which
// the network simulation implements with paceClock): whichever process runs
// next, and whether the gap follows a hold or a process that passivated,
// the simulated clock never runs ahead of the wall clock times the speed
// factor. So a process does not pace its own holds; the model's bodies
// hold with pacedHold (pacedhold.h), which adds the stop rule.

// Simulation thread, from the clock hook: paces the advance of the clock
// from `from` to `to` (ns). Returns true when front-end requests are
// waiting; `requestAt` is then the simulated time (from <= it <= to) at
// which the wall clock stood when the first of them came, and the clock may
// move only that far before they are served. False when the clock may move
// to `to`. Never waits while the simulation is stopping.
bool paceClock(double from, double to, double& requestAt);

// Any thread: a front-end request is waiting; ends a pacing wait.
void signalFrontEndRequest();
