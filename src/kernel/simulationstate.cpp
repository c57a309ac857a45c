#include "kernel/simulationstate.h"

#include "kernel/pacer.h"

std::atomic<int> simulationStopping{0};
std::atomic<CSimulation*> simulatorInstance{nullptr};

void setSimulationStopping(int value)
{
    if (value)
        pacer().requestStop();
    else
        simulationStopping.store(0);
}

void setSimulatorInstance(CSimulation* simulation)
{
    simulatorInstance.store(simulation);
}
