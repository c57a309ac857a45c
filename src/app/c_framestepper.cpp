/*
 * Turns the frames put on cables and the decisions devices report into step results. A step first
 * takes the frames kept at the present instant, then moves the bridge's gate ahead; framePut
 * collects frames while the clock runs and draws the gate back once the count is met, and
 * gateReached ends the step. Each ending goes through finish, which hands frames and outcomes to
 * the caller's callback. The state is shared without a lock, so all calls belong on the simulation
 * thread.
 */
#include "app/c_framestepper.h"

#include <limits>
#include <utility>
#include <vector>

#include "app/c_simulator.h"
#include "kernel/eventlist.h"
#include "net/c_device.h"
#include "net/c_event.h"

C_FrameStepper::C_FrameStepper(C_Simulator& simulation) : sim(simulation)
{
    // The listener and the callback below hold this object's address, so the destructor has to
    // clear them, and the simulator must outlive the stepper.
    sim.getFrameEvents().setListener(this);
    sim.getBridge().setGateReached([this](double t) { gateReached(t); });
}

C_FrameStepper::~C_FrameStepper()
{
    if (sim.getFrameEvents().getListener() == this)
        sim.getFrameEvents().setListener(nullptr);
    sim.getBridge().setGateReached(nullptr);
    sim.events().setExplaining(false);
    finish(StepResult::STOPPED);
}

bool C_FrameStepper::nothingScheduled(C_Simulator& simulation, double horizon)
{
    const double limit = simulation.time() + horizon;
    const _process* own[] = {simulation.getBridge().getProcess(), simulation.getBridge().getGateProcess(),
                             simulation.systemProcess()};
    // The break relies on the snapshot being in time order. The limit itself is included: at 5e9
    // with a horizon of 60e9, a notice at 65e9 is examined and one at 66e9 is not.
    for (const EventNotice* n : simulation.eventList.snapshot()) {
        if (n->time > limit)
            break;
        const auto* notice = dynamic_cast<const ProcessNotice*>(n);
        if (!notice)
            return false;
        const _process* p = notice->process;
        if (p == own[0] || p == own[1] || p == own[2])
            continue;
        if (p == &simulation.getRefresh() && !simulation.getRefresh().hasRequests())
            continue;
        return false;
    }
    return true;
}

bool C_FrameStepper::takePending(int count, std::function<void(StepResult)> done)
{
    finish(StepResult::STOPPED);
    sim.events().setExplaining(true);
    onDone = std::move(done);
    collected.clear();
    stopping = false;
    // Frames kept from an instant the clock has left are stale.
    if (pendingAt != sim.time())
        pending.clear();
    // Kept frames of a protocol hidden since are stepped over.
    std::erase_if(pending, [this](const FrameEvent& e) { return hidden.count(e.protocol) != 0; });
    // With 5 kept frames and a count of 3 the step ends here and 2 stay for the next one; with 2
    // kept, wanted becomes 1 and the clock has to run.
    std::size_t take = std::min<std::size_t>(pending.size(), std::size_t(count));
    collected.assign(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.begin() + long(take)));
    pending.erase(pending.begin(), pending.begin() + long(take));
    wanted = count - int(take);
    if (wanted == 0) {
        finish(StepResult::FRAMES);
        return false;
    }
    return true;
}

void C_FrameStepper::begin(int count, std::function<void(StepResult)> done)
{
    if (!takePending(count, std::move(done)))
        return;
    const double now = sim.time();
    if (nothingScheduled(sim, STEP_HORIZON)) {
        // The clock stands where it is.
        if (sim.getBridge().getGate() != now)
            sim.getBridge().setGate(now);
        wanted = 0;
        finish(StepResult::NOTHING);
        return;
    }
    sim.getBridge().setGate(now + STEP_HORIZON);
}

void C_FrameStepper::beginFor(double span, std::function<void(StepResult)> done)
{
    // The largest int is not counted down to zero in practice, so the step ends at the gate as
    // HORIZON.
    if (!takePending(std::numeric_limits<int>::max(), std::move(done)))
        return;
    if (span <= 0) {
        wanted = 0;
        finish(StepResult::HORIZON);
        return;
    }
    sim.getBridge().setGate(sim.time() + span);
}

void C_FrameStepper::cancel()
{
    finish(StepResult::STOPPED);
    wanted = 0;
    pending.clear();
    pendingAt = -1;
    decisions.clear();
    outcomes.clear();
    sim.events().setExplaining(false);
}

bool C_FrameStepper::wants(double time) const
{
    // Between steps only a frame at the instant the clock stands at can be
    // reported later.
    return onDone || time == sim.getBridge().getGate();
}

void C_FrameStepper::framePut(const FrameEvent& put)
{
    FrameEvent event = put;
    // Done before the hidden test, so that a hidden frame uses up its sender's decisions and they
    // do not appear on a visible frame of a later instant.
    attachReasons(event);
    if (hidden.count(event.protocol))
        return;
    if (wanted > 0 && !stopping) {
        collected.push_back(std::move(event));
        if (--wanted == 0) {
            // Frames still put at this instant, before the clock stands, now go to pending for the
            // next step.
            stopping = true;
            pending.clear();
            pendingAt = event.time;
            sim.getBridge().setGate(event.time);
        }
        return;
    }
    if (event.time != pendingAt) {
        pending.clear();
        pendingAt = event.time;
    }
    pending.push_back(std::move(event));
}

C_FrameStepper::Decisions* C_FrameStepper::decisionsOf(const C_Device* device)
{
    for (Decisions& d : decisions)
        if (d.device == device)
            return &d;
    return nullptr;
}

void C_FrameStepper::attachReasons(FrameEvent& event)
{
    Decisions* found = decisionsOf(event.sender);
    if (!found)
        return;
    Decisions& d = *found;
    if (d.takenAt >= 0 && d.takenAt != event.time)
        return;
    // Decisions begun at 5.0e6 go with a frame at 5.9e6, but at 6.2e6 they are 1.2e6 old and
    // become outcomes.
    if (d.takenAt < 0 && event.time - d.since > DECISION_SPAN) {
        toOutcomes(d);
        return;
    }
    event.reasons = d.reasons;
    d.takenAt = event.time;
}

void C_FrameStepper::decided(const ModelEvent& event, double time)
{
    FrameReason reason;
    if (event.device)
        reason.device = event.device->getName();
    reason.text[int(Language::Slovak)] = renderEvent(event, Language::Slovak);
    reason.text[int(Language::English)] = renderEvent(event, Language::English);
    // A drop or a reply taken: no frame follows it.
    if (event.kind == EventKind::Dropped || event.kind == EventKind::EchoTaken) {
        // The index is the number of frames collected so far: after two, the outcome stands before
        // events[2] or, if none follows, at the end.
        outcomes.push_back({collected.size(), std::move(reason)});
        return;
    }
    Decisions* found = decisionsOf(event.device);
    if (!found) {
        Decisions fresh;
        fresh.device = event.device;
        found = &decisions.emplace_back(std::move(fresh));
    }
    Decisions& d = *found;
    // Taken by a frame, or too old for the next: a new handling starts.
    if (d.takenAt >= 0 || (!d.reasons.empty() && time - d.since > DECISION_SPAN))
        toOutcomes(d);
    if (d.reasons.empty())
        d.since = time;
    d.reasons.push_back(std::move(reason));
}

void C_FrameStepper::toOutcomes(Decisions& d)
{
    if (d.takenAt < 0)
        for (FrameReason& r : d.reasons)
            outcomes.push_back({collected.size(), std::move(r)});
    d.reasons.clear();
    d.takenAt = -1;
}

void C_FrameStepper::flushDecisions(double now)
{
    // Taken decisions are kept while the clock is still at takenAt, since a flood may put more
    // frames at that instant.
    for (Decisions& d : decisions)
        if (d.takenAt >= 0 ? d.takenAt < now : now - d.since > DECISION_SPAN)
            toOutcomes(d);
    std::erase_if(decisions, [](const Decisions& d) { return d.reasons.empty(); });
}

void C_FrameStepper::gateReached(double)
{
    if (!onDone)
        return;
    if (stopping) {
        finish(StepResult::FRAMES);
    } else if (wanted > 0) {
        // Cleared before finish, because the callback may begin a new step whose count must
        // survive.
        wanted = 0;
        finish(StepResult::HORIZON);
    }
}

void C_FrameStepper::finish(StepResult::End end)
{
    if (!onDone)
        return;
    // Has to come before collected is emptied, as new outcomes take their position from its size.
    flushDecisions(sim.time());
    StepResult r;
    r.end = end;
    r.outcomes = std::move(outcomes);
    outcomes.clear();
    r.events = std::move(collected);
    collected.clear();
    stopping = false;
    // onDone is emptied before the call: a callback that begins a step comes back into finish
    // through takePending and must find no step in progress.
    auto done = std::exchange(onDone, nullptr);
    done(std::move(r));
}
