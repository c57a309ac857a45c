/*
 * Owns the stop flag; the pacer handles stopping, while clearing stores zero directly.
 */
#include "kernel/simulationstate.h"

#include "kernel/pacer.h"

std::atomic<int> simulationStopping{0};

void setSimulationStopping(int value)
{
    if (value)
        pacer().requestStop();
    else
        simulationStopping.store(0);
}
