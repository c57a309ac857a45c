/*
 * Runs one simulator for its whole life on its own thread, from start to stop.
 */
#include "app/c_simulationthread.h"

#include "app/c_bridge.h"
#include "app/c_completion.h"
#include "app/c_simulator.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/writelog.h"

void C_SimulationThread::start(Setup setup)
{
    stop();
    pacer().clearStop();
    setSimulationStopping(0);
    C_Completion ready;
    thread = std::thread([&ready, setup = std::move(setup)] {
        writeEventLine(nullptr, ModelEvent{EventKind::SimulatorStarted});
        {
            C_Simulator simulator;
            if (setup)
                setup(simulator);
            ready.signal();
            simulator.simulate();
            // Devices go while the simulator still stands.
            simulator.destroyTopology();
        }
    });
    // The thread refers to the local ready, so start must not return before it is signalled.
    ready.wait();
}

void C_SimulationThread::stop()
{
    if (!thread.joinable())
        return;
    // The flag is set first, so that whatever the bridge wakes already sees it.
    setSimulationStopping(1);
    shutDownBridge();
    thread.join();
}
