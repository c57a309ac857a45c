#pragma once
// Program-wide state of the simulation host, shared by the user-interface
// thread (writer) and the simulation thread (reader).
#include <atomic>

class CSimulation;

// 0 = running, 1 = the simulation is being stopped: every model process
// passivates at its next pass, the event log writes nothing and pacing never
// sleeps.
extern std::atomic<int> simulationStopping;

// Sets the stop flag; a non-zero value also wakes a pacing sleep at once.
void setSimulationStopping(int value);
