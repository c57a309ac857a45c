// The session since the document was opened: every input of a front end
// with the simulated instant it took effect, and running the document as
// opened again with those inputs (Back and Reset).
#include <utility>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "base/standardrandom.h"
#include "document/c_macpool.h"
#include "document/documentfile.h"

void C_Application::noteOpened()
{
    openedContents = storeContents(doc);
    openedSettings = storeSettings(doc);
    openedName = docName;
    // The devices of the document draw their MACs and sequence numbers from
    // here when they are made.
    openedRandom = standardRandomState();
    openedHidden = hiddenProtocols;
    journal.clear();
    framesSeen = 0;
    lastSeen.reset();
    untracked = false;
    ++sessionRun;
}

void C_Application::runInput(std::function<void()> input)
{
    if (replaying || inputDepth > 0) {
        input();
        return;
    }
    journal.push_back({simulatedNow(), 0, standardRandomState(), input});
    ++inputDepth;
    input();
    --inputDepth;
}

void C_Application::countFrames(const StepResult& r)
{
    if (r.events.empty())
        return;
    framesSeen += r.events.size();
    lastSeen = r.events.back();
    if (!journal.empty())
        journal.back().frames += r.events.size();
}

void C_Application::noteUntracked()
{
    if (!replaying && inputDepth == 0)
        untracked = true;
}

std::string C_Application::installOpened()
{
    CKelvaranDoc loaded;
    if (std::string error = loadContents(openedContents, loaded); !error.empty())
        return error;
    if (std::string error = loadSettings(openedSettings, loaded); !error.empty())
        return error;
    takeDocument(loaded);
    docName = openedName;
    setStandardRandomState(openedRandom);
    framesSeen = 0;
    lastSeen.reset();
    ++sessionRun;
    startSimulation(true);
    return "";
}

std::string C_Application::resetSession()
{
    if (std::string error = installOpened(); !error.empty())
        return error;
    journal.clear();
    untracked = false;
    return "";
}

std::string C_Application::rerunTo(std::size_t frames)
{
    if (untracked)
        return "the session has changes that cannot be run again; use reset";
    if (frames < 1 || frames > framesSeen)
        return "no frame " + std::to_string(frames) + ": " + std::to_string(framesSeen) + " stepped";
    std::vector<SessionInput> inputs = std::move(journal);
    journal.clear();
    const std::set<std::string> hiddenNow = hiddenProtocols;
    // The run again goes as fast as it can, whatever the pacing and the pause.
    const double speed = clockSpeed();
    const bool paused = isClockPaused();
    setClockSpeed(MAX_CLOCK_SPEED);
    setClockPaused(false);
    replaying = true;
    if (std::string error = installOpened(); !error.empty()) {
        replaying = false;
        setClockSpeed(speed);
        setClockPaused(paused);
        return error;
    }
    setHiddenProtocols(openedHidden);
    for (SessionInput& input : inputs) {
        if (framesSeen >= frames)
            break;
        const double now = simulatedNow();
        if (now < input.at)
            runClockFor(input.at - now);
        if (framesSeen + input.frames > frames) {
            // The frame lies inside this input's step: only up to it.
            journal.push_back({input.at, 0, input.random, [this, n = int(frames - framesSeen)] { stepFrames(n); }});
            setStandardRandomState(input.random);
            stepFrames(int(frames - framesSeen));
            break;
        }
        journal.push_back({input.at, 0, input.random, input.replay});
        // Numbers drawn between inputs by what is no input (a MAC a dialog
        // offered and the user did not take) are not drawn again.
        setStandardRandomState(input.random);
        input.replay();
    }
    replaying = false;
    setClockSpeed(speed);
    setClockPaused(paused);
    // The filters of a front end stay as they are now.
    if (hiddenProtocols != hiddenNow)
        setHiddenProtocols(hiddenNow);
    if (framesSeen != frames)
        return "the session ran differently: " + std::to_string(framesSeen) + " frames instead of " +
               std::to_string(frames);
    return "";
}

std::string C_Application::stepBack(int count)
{
    if (count < 1)
        return "N must be a whole number from 1";
    if (std::size_t(count) >= framesSeen)
        return framesSeen == 0 ? std::string("no frame has been stepped; reset returns to the document as opened")
                               : "only " + std::to_string(framesSeen) + (framesSeen == 1 ? " frame" : " frames") +
                                     " stepped: back goes at most " + std::to_string(framesSeen - 1) +
                                     "; reset returns to the document as opened";
    return rerunTo(framesSeen - std::size_t(count));
}
