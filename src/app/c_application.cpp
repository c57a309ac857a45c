// The application core's own life: the simulation of the document started
// and stopped, and the notifications it hands to the front end. Each other
// concern of C_Application has a file of its own (c_application*.cpp).
#include "app/c_application.h"

#include <csignal>

#include "app/c_applicationparts.h"
#include "app/c_completion.h"
#include "app/c_eventqueue.h"
#include "net/writelog.h"

using application_impl::runningSimulator;

C_Application::C_Application()
{
    // Past a file-size limit a write fails with EFBIG (an ordinary error of
    // the save or the capture) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    trees.buildCommandTrees();
    noteOpened();
}

C_Application::~C_Application()
{
    stopSimulation();
}

bool C_Application::withSimulator(const std::function<void(C_Simulator&)>& f)
{
    return simulationCall([&] {
        if (C_Simulator* sim = runningSimulator())
            f(*sim);
    });
}

void C_Application::postRefresh(std::function<void(C_Simulator&)> request)
{
    simulationPost([request = std::move(request)]() mutable {
        if (C_Simulator* sim = runningSimulator())
            sim->getRefresh().post([sim, request = std::move(request)] { request(*sim); });
    });
}

void C_Application::repaint()
{
    frontEnd.post([this] {
        if (onRepaint)
            onRepaint();
    });
}

void C_Application::modified()
{
    if (onModified)
        onModified();
}

void C_Application::startSimulation(bool gateAtZero)
{
    auto rebuilt = std::make_shared<C_Completion>();
    thread.start([this, gateAtZero, rebuilt](C_Simulator& sim) {
        if (gateAtZero)
            sim.getBridge().setGate(0.0);
        // Listens from the first frame: one put while the clock stands is
        // reported by the next step.
        stepperOf(sim);
        sim.events().onRepaint = [this] { repaint(); };
        sim.getRefresh().clockChanged = [this](const std::string& text) {
            {
                std::lock_guard lock(clockMutex);
                clockText = text;
                if (clockPosted)
                    return;
                clockPosted = true;
            }
            frontEnd.post([this] {
                std::string latest;
                {
                    std::lock_guard lock(clockMutex);
                    latest = clockText;
                    clockPosted = false;
                }
                if (onClock)
                    onClock(latest);
            });
        };
        // The whole document is rebuilt at the first pass.
        sim.getRefresh().post([this, &sim, rebuilt] {
            for (auto& e : doc.elements)
                if (e->isDevice())
                    buildDevice(sim, *e);
            for (auto& c : doc.connections)
                buildConnection(sim, *c);
            rebuilt->signal();
        });
    });
    rebuilt->wait();
    memoryGuard.start([this](std::size_t resident, std::size_t limit) {
        const long long used = megabytes(resident);
        const long long allowed = megabytes(limit);
        const std::string text = "the clock is paused: the program uses " + std::to_string(used) +
                                 " MB of memory, more than its limit of " + std::to_string(allowed) +
                                 " MB; delete devices or save the document";
        {
            std::lock_guard lock(memoryMutex);
            memoryText = text;
        }
        simulationPost([used, allowed] {
            if (C_Simulator* sim = runningSimulator())
                writeEventLine(sim, ModelEvent{EventKind::MemoryPaused, nullptr, {{"used", used}, {"limit", allowed}}});
        });
        frontEnd.post([this, text] {
            if (onMemoryPaused)
                onMemoryPaused(text);
        });
    });
}

std::string C_Application::memoryPauseText() const
{
    std::lock_guard lock(memoryMutex);
    return memoryText;
}

void C_Application::stopSimulation()
{
    // The stepper goes on the simulation thread, before its simulator.
    // Recordings end while the log still takes their last line.
    if (!simulationCall([this] {
            stepper.reset();
            if (C_Simulator* sim = runningSimulator())
                sim->getCaptures().endAll();
        }))
        (void)stepper.release();  // the simulator it refers to is gone already
    stepping = false;
    memoryGuard.stop();
    thread.stop();
    // New devices get new consoles.
    dropConsoles();
    for (auto& e : doc.elements)
        e->slot = std::make_shared<ElementSlot>();
    for (auto& c : doc.connections)
        c->slot = std::make_shared<ElementSlot>();
}

void C_Application::newDocument(bool gateAtZero)
{
    stopSimulation();
    doc.reset();
    docName = UNTITLED_TOPOLOGY;
    noteOpened();
    startSimulation(gateAtZero);
}
