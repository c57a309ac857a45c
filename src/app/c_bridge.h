#pragma once
// The bridge between a front end and the simulation: closures handed over
// from any thread run on the simulation thread, in a process of their own,
// at the present simulated time, in the order they were handed over. They
// are served promptly, also while the clock is paced or paused: a request
// ends the pacing wait, the bridge process runs at the simulated time the
// wall clock has reached, and the rest of the gap is paced after it.
//
// The clock gate belongs here too: the simulated clock never passes the
// gate time; processes due at the gate still run.
//
// Front ends use the free functions below; they are safe at any moment,
// also while a simulation stops or before the next one exists.
#include <functional>
#include <limits>
#include <memory>

#include "kernel/process.h"

class CSimulation;

inline constexpr double NO_GATE = std::numeric_limits<double>::infinity();

class C_Bridge {
public:
    explicit C_Bridge(CSimulation* simulation);
    ~C_Bridge();
    C_Bridge(const C_Bridge&) = delete;
    C_Bridge& operator=(const C_Bridge&) = delete;
    CSimulation* getSimulation() const { return simulation; }

    // Simulation thread: moves the gate (NO_GATE: none).
    void setGate(double time);
    double getGate() const;

    // Simulation thread, from the clock hook: runs the waiting requests at
    // `time`, between the present time and the next notice.
    void serveAt(double time);
    // Simulation thread: called each time the clock comes to stand at the
    // gate, with the gate time (null: none). It must not move the gate.
    void setGateReached(std::function<void(double)> hook) { gateReached = std::move(hook); }

    _process* getProcess() const;
    _process* getGateProcess() const;

    struct State;

private:
    class BridgeProcess;
    class GateProcess;

    CSimulation* simulation;
    std::shared_ptr<State> state;
    std::function<void(double)> gateReached;
    std::unique_ptr<BridgeProcess> bridgeProcess;
    std::unique_ptr<GateProcess> gateProcess;
};

// Runs the closure on the simulation thread and waits for it. False (not
// run) when no simulation is running or it is stopping. Called on the
// simulation thread itself, it just runs the closure.
bool simulationCall(std::function<void()> closure);
// Hands the closure over without waiting; false when it cannot run.
bool simulationPost(std::function<void()> closure);
// Moves the gate to `time` (simulated ns) and waits until the clock stands
// there. False when the simulation stopped first.
bool simulationRunUntil(double time);
// The same for the present time + span, read and gated in one call. While
// it waits, whileWaiting (if set) runs on the caller's thread every few
// milliseconds of wall time (a front end delivers its events there), and
// the wait gives up (false) as soon as `giveUp` (if set) returns true.
bool simulationRunFor(double span, const std::function<void()>& whileWaiting = {}, bool (*giveUp)() = nullptr);
// Removes the gate: the clock runs on freely.
bool simulationReleaseGate();
// Ends every wait on the present bridge: the simulation is stopping.
void shutDownBridge();
