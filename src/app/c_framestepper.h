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
// Reasons. While stepping, the devices report their decisions (c_event.h)
// and the stepper gathers them per device. A stepped frame's reasons are
// the decisions its sender reported since it last put a frame, none older
// than DECISION_SPAN: what the device decided on the frame or packet in
// hand that put this frame on this cable. Frames it puts at that same
// instant share them (a flood). Decisions that end without a frame (a
// drop, an echo reply taken) or that no frame follows within DECISION_SPAN
// are reasons of their own, the step's outcomes, in the order they came.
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
inline constexpr double DECISION_SPAN = 1e6;  // simulated ns

struct StepResult {
    // FRAMES: all frames met; NOTHING: nothing scheduled, the clock did not
    // move; HORIZON: the clock reached the horizon first; STOPPED: the step
    // was cut short (a new step, stepping left, the simulation ended).
    enum End { FRAMES, NOTHING, HORIZON, STOPPED };
    End end = STOPPED;
    std::vector<FrameEvent> events;
    // Decisions no frame of the step carries: each came before
    // events[beforeFrame] (or after the last frame).
    struct Outcome {
        std::size_t beforeFrame = 0;
        FrameReason reason;
    };
    std::vector<Outcome> outcomes;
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
    void decided(const ModelEvent& event, double time) override;

    // True when no model process is due within `horizon` ns from now.
    static bool nothingScheduled(C_Simulator& simulation, double horizon);

private:
    void gateReached(double time);
    void finish(StepResult::End end);
    // Starts a step with the frames kept at the present instant; false when
    // those were enough and the step has ended.
    bool takePending(int count, std::function<void(StepResult)> done);
    // The reasons of the frame from its sender's decisions.
    void attachReasons(FrameEvent& event);
    // Decisions older than DECISION_SPAN at `now` that no frame took, as
    // outcomes; those a frame took before `now` are forgotten.
    void flushDecisions(double now);

    // A device's decisions since it last put a frame.
    struct Decisions {
        const C_Device* device = nullptr;
        double since = 0;     // the first one's time
        double takenAt = -1;  // when a frame took them (-1: none yet)
        std::vector<FrameReason> reasons;
    };
    void toOutcomes(Decisions& d);
    // In the order the devices first decided (a few at a time).
    std::vector<Decisions> decisions;
    Decisions* decisionsOf(const C_Device* device);
    std::vector<StepResult::Outcome> outcomes;

    C_Simulator& sim;
    std::set<std::string> hidden;
    std::vector<FrameEvent> pending;    // put at pendingAt, not yet reported
    std::vector<FrameEvent> collected;  // of the step in progress
    int wanted = 0;
    bool stopping = false;  // the count is reached; waits for the clock to stand
    double pendingAt = -1;
    std::function<void(StepResult)> onDone;
};
