#pragma once
// The network simulation object: one per topology, run by the simulation
// thread. It owns the refresh, load, bridge and gate processes and every
// device and cable of the running topology.
//
// Kernel text output has no console here: it is dropped, and the debugging
// menu never waits for input (it acts as "continue").
#include <cfloat>
#include <memory>
#include <vector>

#include "app/c_bridge.h"
#include "app/c_loadprocess.h"
#include "app/c_refresh.h"
#include "app/c_simulatorevents.h"
#include "capture/c_capturerecorder.h"
#include "kernel/simulation.h"
#include "net/c_frameevents.h"

class C_Device;
class C_Connection;

class C_Simulator : public CProcessSimulation {
public:
    static constexpr double END_TIME = DBL_MAX;
    static constexpr const char* NAME = "Dornix Kelvaran";

    C_Simulator(double endTime = END_TIME, const char* name = NAME);
    ~C_Simulator() override;

    void initSimulation() override;
    // Real-time pacing of every advance of the clock; front-end requests
    // are served where the wall clock stands.
    void clockAdvancing(double from, double to) override;
    void vprint(const char*, va_list) override {}
    int readChar() override { return EOF; }
    int keyPressed() override { return 0; }
    char* readLine(char*, int) override { return nullptr; }

    C_Refresh& getRefresh() { return *refresh; }
    C_LoadProcess& getLoad() { return *load; }
    C_Bridge& getBridge() { return *bridge; }
    C_CaptureRecorder& getCaptures() { return captures; }
    // The channel every device and cable of this simulation reports through.
    C_SimulatorEvents& events() { return channel; }
    // Every frame put on a cable of this simulation.
    C_FrameEvents& getFrameEvents() { return frameEvents; }

    // The running topology (simulation thread only).
    C_Device* adopt(std::unique_ptr<C_Device> device);
    C_Connection* adopt(std::unique_ptr<C_Connection> connection);
    void destroy(C_Device* device);
    void destroy(C_Connection* connection);
    // Cables first, then devices.
    void destroyTopology();
    const std::vector<std::unique_ptr<C_Device>>& getDevices() const { return devices; }

    // The simulator the simulation thread runs, or null (simulation thread).
    static C_Simulator* running();

private:
    C_FrameEvents frameEvents;
    C_SimulatorEvents channel;
    C_CaptureRecorder captures;
    std::vector<std::unique_ptr<C_Connection>> connections;
    std::vector<std::unique_ptr<C_Device>> devices;
    std::unique_ptr<C_Refresh> refresh;
    std::unique_ptr<C_LoadProcess> load;
    std::unique_ptr<C_Bridge> bridge;
};
