#include <memory>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_completion.h"
#include "app/c_eventqueue.h"
#include "kernel/simulationstate.h"
#include "app/c_simulator.h"

C_FrameStepper& C_Application::stepperOf(C_Simulator& sim)
{
    if (!stepper) {
        stepper = std::make_unique<C_FrameStepper>(sim);
        stepper->setHidden(hiddenProtocols);
    }
    return *stepper;
}

StepResult C_Application::stepFrames(int count)
{
    auto result = std::make_shared<StepResult>();
    auto done = std::make_shared<C_Completion>();
    bool begun = false;
    withSimulator([&](C_Simulator& sim) {
        begun = true;
        stepperOf(sim).begin(count, [result, done](StepResult r) {
            *result = std::move(r);
            done->signal();
        });
    });
    if (!begun)
        return {};
    stepping = true;
    done->wait();
    return std::move(*result);
}

bool C_Application::requestStep(int count, std::function<void(StepResult)> done)
{
    stepping = true;
    return simulationPost([this, count, done = std::move(done)]() mutable {
        C_Simulator* sim = C_Simulator::running();
        if (!sim)
            return;
        stepperOf(*sim).begin(count, [this, done = std::move(done)](StepResult r) mutable {
            frontEndEvents().post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
        });
    });
}

void C_Application::setHiddenProtocols(std::set<std::string> protocols)
{
    simulationCall([this, protocols = std::move(protocols)] {
        hiddenProtocols = protocols;
        if (stepper)
            stepper->setHidden(hiddenProtocols);
    });
}

void C_Application::leaveStepping(bool releaseClock)
{
    stepping = false;
    simulationCall([this, releaseClock] {
        stepper.reset();
        if (releaseClock)
            if (C_Simulator* sim = C_Simulator::running())
                sim->getBridge().setGate(NO_GATE);
    });
}
