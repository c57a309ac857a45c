#pragma once
// Starts and stops the simulation thread. Stopping sets the stop flag,
// wakes every wait of the simulation thread and joins it; it never waits
// longer than the processes take to passivate.
#include <functional>
#include <thread>

class C_Simulator;

class C_SimulationThread {
public:
    // Runs on the simulation thread right after the simulator exists,
    // before the simulation starts (a topology to build, say).
    using Setup = std::function<void(C_Simulator&)>;

    C_SimulationThread() = default;
    ~C_SimulationThread() { stop(); }
    C_SimulationThread(const C_SimulationThread&) = delete;
    C_SimulationThread& operator=(const C_SimulationThread&) = delete;

    // Returns once the simulation accepts bridge calls.
    void start(Setup setup = {});
    void stop();
    bool isRunning() const { return thread.joinable(); }

private:
    std::thread thread;
};
