#pragma once
// Stepping frame by frame: the clock runs until a given number of frames
// have been put on cables, then stands at the gate, before those frames
// cross. Frames of hidden protocols neither count nor stop the clock.
//
// A step that finds nothing going to happen ends at once: no process of
// the model is scheduled within STEP_HORIZON of simulated time (the bridge,
// gate and system processes never count, the refresh process only while
// requests wait for its next pass); the clock then stands where it is.
// Otherwise the clock runs at most
// STEP_HORIZON ahead; a step that meets fewer frames ends there.
//
// Frames put at the very instant the clock stands at (after the last frame
// of a step, or while no step runs: a command, a document just opened) are
// kept for the next step, which reports them without moving the clock.
// Between steps only those are decoded.
//
// The stepper lives on the simulation thread; the front end reaches it
// through the bridge (C_Application).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/c_frameevents.h"

class C_Simulator;

inline constexpr double STEP_HORIZON = 60e9;  // simulated ns

struct StepResult {
    // FRAMES: all frames met; NOTHING: nothing scheduled, the clock did not
    // move; HORIZON: the clock reached the horizon first; STOPPED: the step
    // was cut short (a new step, stepping left, the simulation ended).
    enum End { FRAMES, NOTHING, HORIZON, STOPPED };
    End end = STOPPED;
    std::vector<FrameEvent> events;
};

class C_FrameStepper : public C_FrameListener {
public:
    // Simulation thread: listens to every cable of the simulation and
    // receives the gate reports of its bridge.
    explicit C_FrameStepper(C_Simulator& simulation);
    ~C_FrameStepper() override;
    C_FrameStepper(const C_FrameStepper&) = delete;
    C_FrameStepper& operator=(const C_FrameStepper&) = delete;

    // Simulation thread: starts a step of `count` frames; `done` is called
    // on the simulation thread when it ends (possibly at once, from here).
    void begin(int count, std::function<void(StepResult)> done);
    // Simulation thread: a step that lets `span` ns pass and reports every
    // frame put meanwhile; it ends as HORIZON with the clock standing at
    // now + span.
    void beginFor(double span, std::function<void(StepResult)> done);
    // Simulation thread: frames of these protocols (FrameEvent::protocol)
    // are not reported and do not stop the clock.
    void setHidden(std::set<std::string> protocols) { hidden = std::move(protocols); }
    bool isStepping() const { return bool(onDone); }
    // Simulation thread: ends a step in progress as STOPPED and forgets the
    // frames kept.
    void cancel();

    bool wants(double time) const override;
    void framePut(const FrameEvent& event) override;

    // True when no model process is due within `horizon` ns from now.
    static bool nothingScheduled(C_Simulator& simulation, double horizon);

private:
    void gateReached(double time);
    void finish(StepResult::End end);
    // Starts a step with the frames kept at the present instant; false when
    // those were enough and the step has ended.
    bool takePending(int count, std::function<void(StepResult)> done);

    C_Simulator& sim;
    std::set<std::string> hidden;
    std::vector<FrameEvent> pending;    // put at pendingAt, not yet reported
    std::vector<FrameEvent> collected;  // of the step in progress
    int wanted = 0;
    bool stopping = false;  // the count is reached; waits for the clock to stand
    double pendingAt = -1;
    std::function<void(StepResult)> onDone;
};
