#pragma once
// Real-time pacing: called by a process immediately before each hold(delta)
// with the same delta. The simulation thread sleeps on the wall clock for the
// span of the hold, cut short at the next scheduled event, in whole
// milliseconds (holds shorter than a millisecond do not sleep); never while
// the simulation is stopping. The sleep goes through pacer().
class CSimulation;
class _process;

void realTimeWait(CSimulation* simulation, double delta, _process* process);

// The application core's entry for front-end requests: `signalFrontEndRequest`
// (any thread) ends a pacing sleep, and the simulation thread then calls the
// hook from inside its next pacing call, at the present simulated time.
void setFrontEndHook(void (*hook)());
void signalFrontEndRequest();
