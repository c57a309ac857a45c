// The application's clock and stepping operations: the pacing of the
// simulated clock, its gate, and stepping frame by frame.
#include <memory>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_bridge.h"
#include "app/c_completion.h"
#include "app/c_eventqueue.h"
#include "app/c_simulator.h"
#include "base/standardrandom.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"

using application_impl::runningSimulator;

// Sets the pace, pause and gate of the simulated clock and steps the simulation frame by frame. A
// step is entered in the journal first, then begun on the shared C_FrameStepper on the
// simulation's side, and its result goes to countFrames, which credits the frames to the journal
// for a later run again. stepFrames and stepFor wait for the result; requestStep returns at once
// and delivers it through the front end's queue.
static_assert(C_Application::MAX_CLOCK_SPEED == Pacer::MAX_SPEED);

bool C_Application::setClockSpeed(double factor)
{
    return pacer().setSpeed(factor);
}

double C_Application::clockSpeed()
{
    return pacer().speed();
}

void C_Application::setClockPaused(bool on)
{
    pacer().setPaused(on);
}

bool C_Application::isClockPaused()
{
    return pacer().isPaused();
}

void C_Application::releaseClockGate(bool wait)
{
    if (wait) {
        simulationReleaseGate();
        return;
    }
    // Posted, so the caller may go on before the gate is lifted.
    simulationPost([] {
        if (auto* sim = runningSimulator())
            sim->getBridge().setGate(NO_GATE);
    });
}

bool C_Application::runClockFor(double span, const std::function<void()>& whileWaiting, bool (*giveUp)())
{
    return simulationRunFor(span, whileWaiting, giveUp);
}

void C_Application::advanceClock(double span)
{
    simulationPost([span] {
        if (auto* sim = runningSimulator()) {
            // The gate is set before the pause ends, or the clock could run past the target. At
            // time 5000 a span of 200 holds it at 5200.
            sim->getBridge().setGate(sim->time() + span);
            pacer().setPaused(false);
        }
    });
}

double C_Application::simulatedNow()
{
    // Remains 0 when no simulator is running.
    double now = 0;
    simulationCall([&] {
        if (C_Simulator* s = runningSimulator())
            now = s->time();
    });
    return now;
}

C_FrameStepper& C_Application::stepperOf(C_Simulator& sim)
{
    if (!stepper) {
        stepper = std::make_unique<C_FrameStepper>(sim);
        // A new stepper has to be told the filter here, since setHiddenProtocols reaches only one
        // that exists already.
        stepper->setHidden(hiddenProtocols);
    }
    return *stepper;
}

std::size_t C_Application::recordStep(std::function<void()> replay)
{
    // A step is an input of its own unless an input runs it.
    if (replaying || inputDepth != 0)
        return NOT_RECORDED;
    // Written before the step runs: the instant and the random state must be those it starts from,
    // so that a run again draws the same numbers. The frames start at 0 and are added by
    // countFrames.
    journal.push_back({simulatedNow(), 0, standardRandomState(), std::move(replay)});
    return journal.size() - 1;
}

// Drops an entry only while it is still the last one, so an input journalled since is not lost:
// index 4 goes when the journal holds 5 entries and stays when it holds 6.
void C_Application::forgetIdleStep(std::size_t index, const StepResult& r)
{
    // A step that found nothing to do changed nothing: not worth running again
    // (a front end that waits for traffic asks often).
    if (r.end == StepResult::NOTHING && index != NOT_RECORDED && index + 1 == journal.size())
        journal.pop_back();
}

StepResult C_Application::stepFrames(int count)
{
    // On a run again the replayed lambda comes back through here, and recordStep then adds nothing
    // because replaying is set.
    const std::size_t recorded = recordStep([this, count] { stepFrames(count); });
    StepResult r =
        runStep([count](C_FrameStepper& s, std::function<void(StepResult)> done) { s.begin(count, std::move(done)); });
    countFrames(r);
    forgetIdleStep(recorded, r);
    return r;
}

StepResult C_Application::stepFor(double span)
{
    // The index is not kept, so the entry stays in the journal even when no frame passed during
    // the span.
    recordStep([this, span] { stepFor(span); });
    StepResult r =
        runStep([span](C_FrameStepper& s, std::function<void(StepResult)> done) { s.beginFor(span, std::move(done)); });
    countFrames(r);
    return r;
}

StepResult C_Application::runStep(const std::function<void(C_FrameStepper&, std::function<void(StepResult)>)>& start)
{
    // Shared with the callback, which may still be inside signal() when the wait below returns;
    // locals on this stack could be gone by then.
    auto result = std::make_shared<StepResult>();
    auto done = std::make_shared<C_Completion>();
    bool begun = false;
    withSimulator([&](C_Simulator& sim) {
        begun = true;
        start(stepperOf(sim), [result, done](StepResult r) {
            *result = std::move(r);
            done->signal();
        });
        // Released only now that the gate holds the clock: no frame passes
        // between the pause and the step.
        pacer().setPaused(false);
    });
    // No simulator took the step, so there is nothing to wait for; waiting would never end.
    if (!begun) {
        pacer().setPaused(false);
        return {};
    }
    stepping = true;
    done->wait();
    return std::move(*result);
}

bool C_Application::requestStep(int count, std::function<void(StepResult)> done)
{
    stepping = true;
    const std::size_t recorded = recordStep([this, count] { stepFrames(count); });
    // Opening, reset and a run again raise sessionRun. A result that arrives afterwards is known
    // by its old number, as its index would point into a different journal.
    const std::uint64_t session = sessionRun;
    return simulationPost([this, count, session, recorded, done = std::move(done)]() mutable {
        C_Simulator* sim = runningSimulator();
        if (!sim)
            return;
        stepperOf(*sim).begin(count, [this, session, recorded, done = std::move(done)](StepResult r) mutable {
            // Handed to the front end because the journal and the frame count are kept there.
            frontEnd.post([this, session, recorded, done = std::move(done), r = std::move(r)]() mutable {
                // A step of a run since replaced counts for none.
                if (session == sessionRun) {
                    countFrames(r);
                    forgetIdleStep(recorded, r);
                }
                // Last, because it moves away the result that the two calls above read.
                done(std::move(r));
            });
        });
    });
}

void C_Application::setHiddenProtocols(std::set<std::string> protocols)
{
    // A real change from outside is journalled by calling this method again through runInput. That
    // raises inputDepth, so the second call passes this test and makes the change.
    if (!replaying && inputDepth == 0 && protocols != hiddenProtocols) {
        runInput([this, protocols] { setHiddenProtocols(protocols); });
        return;
    }
    simulationCall([this, protocols = std::move(protocols)] {
        // Changed on the simulation's side, where stepperOf reads it.
        hiddenProtocols = protocols;
        if (stepper)
            stepper->setHidden(hiddenProtocols);
    });
}

void C_Application::leaveStepping(bool releaseClock)
{
    stepping = false;
    // Cancelling and lifting the gate share one call, in this order, so the clock is not let go
    // while a step is still pending. Without releaseClock the gate is left as it is.
    simulationCall([this, releaseClock] {
        if (stepper)
            stepper->cancel();
        if (releaseClock)
            if (C_Simulator* sim = runningSimulator())
                sim->getBridge().setGate(NO_GATE);
    });
}
