/*
 * Keeps one running topology together with the processes that drive it. The constructor publishes
 * the object for running(), wires frame events, event channel and capture recorder to each other,
 * then makes the processes, of which initSimulation() schedules refresh and load. As the clock
 * moves, clockAdvancing() paces it and passes any request time to the bridge. Devices and cables
 * enter through adopt() and leave through destroy() or destroyTopology().
 */
#include "app/c_simulator.h"

#include <algorithm>
#include <atomic>

#include "capture/c_framesummary.h"
#include "capture/c_pcapng.h"
#include "kernel/realtimewait.h"
#include "net/c_connection.h"
#include "net/c_device.h"
#include "net/c_interface.h"

namespace {
std::atomic<C_Simulator*> runningSimulator{nullptr};
}  // namespace

C_Simulator* C_Simulator::running()
{
    return runningSimulator.load();
}

// Members are built in the order the class declares them, so the channel receives a reference to
// captures before captures exists; the channel's constructor may store it but not use it.
C_Simulator::C_Simulator(double initEndTime, const char* initName)
    : CProcessSimulation(initEndTime, initName), channel(*this, frameEvents, captures), captures(channel)
{
    runningSimulator.store(this);
    frameEvents.setSummary(&frameSummary);
    flags |= CLOCK_HOOK;
    refresh = std::make_unique<C_Refresh>(this, REFRESH_PERIOD);
    load = std::make_unique<C_LoadProcess>(this);
    bridge = std::make_unique<C_Bridge>(this);
}

C_Simulator::~C_Simulator()
{
    // No request finds the simulator while it goes.
    C_Simulator* self = this;
    // Clears the pointer only if it still names this object, so a simulator registered later stays
    // visible.
    runningSimulator.compare_exchange_strong(self, nullptr);
    captures.endAll();
    destroyTopology();
    bridge.reset();
    load.reset();
    refresh.reset();
}

void C_Simulator::initSimulation()
{
    refresh->activateAfter(_process::current);
    load->activate(0.0, 0);
}

void C_Simulator::clockAdvancing(double from, double to)
{
    double requestAt;
    if (paceClock(from, to, requestAt))
        bridge->serveAt(requestAt);
}

C_Device* C_Simulator::adopt(std::unique_ptr<C_Device> device)
{
    devices.push_back(std::move(device));
    return devices.back().get();
}

C_Connection* C_Simulator::adopt(std::unique_ptr<C_Connection> connection)
{
    connections.push_back(std::move(connection));
    C_Connection* made = connections.back().get();
    // While everything is being recorded, a new cable joins the capture at once. Its name comes
    // from the devices at both ends, so both must be connected before the cable is adopted.
    if (captures.isRecordingAll())
        captures.cableAdded({made, pcapng::cableName(made->getFirst()->getDevice()->getName(),
                                                     made->getSecond()->getDevice()->getName())});
    return made;
}

void C_Simulator::destroy(C_Device* device)
{
    auto it = std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.get() == device; });
    if (it != devices.end()) {
        // Console and drop counts go before the device is freed: the counts are keyed by its
        // address, and a later device placed at the same address would inherit them.
        channel.attachConsole(*device, nullptr);
        channel.forgetDrops(*device);
        devices.erase(it);
    }
}

void C_Simulator::destroy(C_Connection* connection)
{
    auto it = std::find_if(connections.begin(), connections.end(), [&](auto& c) { return c.get() == connection; });
    if (it != connections.end())
        connections.erase(it);
}

void C_Simulator::destroyTopology()
{
    connections.clear();
    channel.detachConsoles();
    channel.forgetAllDrops();
    devices.clear();
}
