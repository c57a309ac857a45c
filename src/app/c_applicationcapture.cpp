// The application's capture operations: recording cables and saving a
// sniffer into pcapng files, on the simulation thread.
#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_bridge.h"
#include "app/c_eventqueue.h"
#include "app/c_simulator.h"
#include "capture/c_capturerecorder.h"
#include "capture/c_pcapng.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"

using application_impl::runningSimulator;

namespace {
constexpr const char* NO_SIMULATION = "the simulation is not running";
constexpr const char* CABLE_NOT_MADE = "the cable is not made yet";

// Runs `f` with the running simulator on the simulation thread; the result
// is its text, or the reason it could not run.
std::string withCaptures(const std::function<std::string(C_Simulator&)>& f)
{
    // The text set here stands unless the lambda replaces it, so a caller gets this reason when no
    // simulator is found.
    std::string result = NO_SIMULATION;
    // The lambda writes to a local by reference, so this relies on simulationCall having finished
    // with it before it returns.
    simulationCall([&] {
        if (auto* sim = runningSimulator())
            result = f(*sim);
    });
    return result;
}
}  // namespace

// Reads the document, not the simulation, so it also works for a cable that has no connection yet.
// An end whose element is not found is passed on as "?", for example "PC1" and "?".
std::string C_Application::cableName(const CWSConnection& cable) const
{
    const CWSElement* a = doc.findElement(cable.firstNumber);
    const CWSElement* b = doc.findElement(cable.secondNumber);
    return pcapng::cableName(a ? a->data.name : "?", b ? b->data.name : "?");
}

std::string C_Application::recordCable(const CWSConnection& cable, const std::string& path)
{
    const std::string name = cableName(cable);
    // The lambda works through the slot and reads the connection pointer on the simulation thread,
    // because that is where connections are destroyed and rebuilt, as setHostServiceSet does. A
    // pointer read here beforehand could be stale by then. The shared_ptr keeps the slot itself
    // alive.
    std::shared_ptr<ElementSlot> slot = cable.slot;
    return withCaptures([&](C_Simulator& sim) -> std::string {
        if (!slot->connection)
            return CABLE_NOT_MADE;
        return sim.getCaptures().startCable({slot->connection, name}, path, docName);
    });
}

std::string C_Application::stopRecording(const CWSConnection& cable, std::string* summary)
{
    std::shared_ptr<ElementSlot> slot = cable.slot;
    std::string text;
    std::string error = withCaptures([&](C_Simulator& sim) -> std::string {
        if (!slot->connection)
            return CABLE_NOT_MADE;
        return sim.getCaptures().stopCable(slot->connection, text);
    });
    // The summary is written on failure too and is then whatever stopCable left in the text, or
    // empty if it was not reached. Null means the caller does not want it.
    if (summary)
        *summary = text;
    return error;
}

// The text from withCaptures is dropped on purpose: without a simulator the lambda does not run
// and the answer stays false, as it does for a cable without a connection.
bool C_Application::isRecorded(const CWSConnection& cable)
{
    std::shared_ptr<ElementSlot> slot = cable.slot;
    bool recorded = false;
    withCaptures([&](C_Simulator& sim) -> std::string {
        recorded = slot->connection && sim.getCaptures().isRecording(slot->connection);
        return {};
    });
    return recorded;
}

std::string C_Application::recordAll(const std::string& path)
{
    // Slots and names are gathered from the document before the switch of thread; which cables
    // have a connection is decided later, on the simulation thread.
    std::vector<std::pair<std::shared_ptr<ElementSlot>, std::string>> cables;
    for (auto& c : doc.connections)
        cables.emplace_back(c->slot, cableName(*c));
    return withCaptures([&](C_Simulator& sim) -> std::string {
        // Cables without a connection are left out rather than refused, so with three cables of
        // which one is not made, startAll gets two. With none made it gets an empty list and its
        // answer is returned.
        std::vector<CaptureCable> made;
        for (auto& [slot, name] : cables)
            if (slot->connection)
                made.push_back({slot->connection, name});
        return sim.getCaptures().startAll(made, path, docName);
    });
}

std::string C_Application::stopRecordingAll(std::string* summary)
{
    std::string text;
    std::string error = withCaptures([&](C_Simulator& sim) -> std::string { return sim.getCaptures().stopAll(text); });
    if (summary)
        *summary = text;
    return error;
}

std::string C_Application::saveSniffer(const CWSConnection& cable, const std::string& path)
{
    const std::string name = cableName(cable);
    std::shared_ptr<ElementSlot> slot = cable.slot;
    return withCaptures([&](C_Simulator& sim) -> std::string {
        if (!slot->connection)
            return CABLE_NOT_MADE;
        // The recorder is asked about the path before anything is written; a non-empty answer ends
        // the call with that reason.
        if (std::string error = sim.getCaptures().refusePath(path); !error.empty())
            return error;
        return saveSnifferPcapng(slot->connection->getSniffer(), name, docName, path);
    });
}

namespace {
// Runs `f` with the cable's sniffer on the simulation thread (waits); false
// when the cable is not made or no simulation runs.
bool withSniffer(const std::shared_ptr<ElementSlot>& cable, const std::function<void(C_Sniffer&)>& f)
{
    bool reached = false;
    std::shared_ptr<ElementSlot> slot = cable;
    const bool called = simulationCall([&] {
        if (C_Connection* c = slot->connection) {
            f(c->getSniffer());
            reached = true;
        }
    });
    // Both conditions are needed: the call may run and still find no connection in the slot.
    return called && reached;
}

// Simulation thread: queues each notification for the front end's thread.
class SnifferRelay : public C_SnifferObserver {
public:
    SnifferRelay(C_EventQueue& initQueue, std::function<void(int)> initOnChange)
        : queue(initQueue), onChange(std::move(initOnChange))
    {
    }
    void snifferChanged(int code, C_Sniffer*) override
    {
        // The function and the code are copied into the event, so an event still in the queue
        // stays valid after this relay has been destroyed.
        queue.post([f = onChange, code] { f(code); });
    }

private:
    C_EventQueue& queue;
    const std::function<void(int)> onChange;
};
}  // namespace

// On false neither output is written, so the caller must not read them unless it set them first.
bool C_Application::snifferState(const std::shared_ptr<ElementSlot>& cable, bool& capturing, int& count)
{
    return withSniffer(cable, [&](C_Sniffer& s) {
        capturing = s.isCapturing();
        count = s.getCount();
    });
}

std::string C_Application::setSnifferCapture(const std::shared_ptr<ElementSlot>& cable, bool on)
{
    std::string error;
    if (!withSniffer(cable, [&](C_Sniffer& s) {
            // Asking for the state the sniffer is already in is reported as an error, and the
            // sniffer is left alone.
            if (s.isCapturing() == on)
                error = on ? "already capturing" : "not capturing";
            else if (on)
                s.startCapture();
            else
                s.stopCapture();
        }))
        return CABLE_NOT_MADE;
    return error;
}

bool C_Application::snifferRecord(const std::shared_ptr<ElementSlot>& cable, int index, CaptureRecord& record)
{
    // Starts at a failure value; getRecord reports success with 0, so any other result for the
    // index makes the whole call false.
    int result = -1;
    return withSniffer(cable, [&](C_Sniffer& s) { result = s.getRecord(index, record); }) && result == 0;
}

// Copies the records within one simulation call, so the front end gets its own list to read. The
// list is emptied first and thus comes back empty when the sniffer cannot be reached.
bool C_Application::snifferRecords(const std::shared_ptr<ElementSlot>& cable, std::vector<CaptureRecord>& records)
{
    records.clear();
    return withSniffer(cable, [&](C_Sniffer& s) {
        for (int i = 0; i < s.getCount(); ++i) {
            CaptureRecord r;
            // A record that cannot be read is skipped, so a position in the list may be lower than
            // the sniffer's own index.
            if (s.getRecord(i, r) == 0)
                records.push_back(r);
        }
    });
}

bool C_Application::watchSniffer(const std::shared_ptr<ElementSlot>& cable, std::function<void(int)> onChange)
{
    // The sniffer is given a raw pointer, so the relay has to live as long as it is set there. It
    // is stored only after setObserver has run; storing it earlier would destroy the previous
    // relay while the sniffer could still call it. On failure the new relay is dropped and the
    // stored one stays.
    auto relay = std::make_unique<SnifferRelay>(frontEndEvents(), std::move(onChange));
    C_SnifferObserver* observer = relay.get();
    if (!withSniffer(cable, [observer](C_Sniffer& s) { s.setObserver(observer); }))
        return false;
    // The sniffer no longer knows the previous relay, if any.
    snifferRelays[cable.get()] = std::move(relay);
    return true;
}

void C_Application::unwatchSniffer(const std::shared_ptr<ElementSlot>& cable)
{
    // When no simulation runs any more, its cables, sniffers included, are
    // gone already.
    withSniffer(cable, [](C_Sniffer& s) { s.setObserver(nullptr); });
    // The relay goes last, after the sniffer has let go of it; the reverse order would leave the
    // sniffer with a dangling pointer.
    snifferRelays.erase(cable.get());
}
