// The application's capture operations: recording cables and saving a
// sniffer into pcapng files, on the simulation thread.
#include "app/c_application.h"

#include "app/c_bridge.h"
#include "capture/c_capturerecorder.h"
#include "capture/c_pcapng.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "app/c_simulator.h"

namespace {
constexpr const char* NO_SIMULATION = "the simulation is not running";
constexpr const char* CABLE_NOT_MADE = "the cable is not made yet";

// Runs `f` with the running simulator on the simulation thread; the result
// is its text, or the reason it could not run.
std::string withCaptures(const std::function<std::string(C_Simulator&)>& f)
{
    std::string result = NO_SIMULATION;
    simulationCall([&] {
        if (auto* sim = C_Simulator::running())
            result = f(*sim);
    });
    return result;
}
}  // namespace

std::string C_Application::cableName(const CWSConnection& cable) const
{
    const CWSElement* a = doc.findElement(cable.firstNumber);
    const CWSElement* b = doc.findElement(cable.secondNumber);
    return pcapng::cableName(a ? a->data.name : "?", b ? b->data.name : "?");
}

std::string C_Application::recordCable(const CWSConnection& cable, const std::string& path)
{
    const std::string name = cableName(cable);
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
    if (summary)
        *summary = text;
    return error;
}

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
    std::vector<std::pair<std::shared_ptr<ElementSlot>, std::string>> cables;
    for (auto& c : doc.connections)
        cables.emplace_back(c->slot, cableName(*c));
    return withCaptures([&](C_Simulator& sim) -> std::string {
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
    std::string error =
        withCaptures([&](C_Simulator& sim) -> std::string { return sim.getCaptures().stopAll(text); });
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
        if (std::string error = sim.getCaptures().refusePath(path); !error.empty())
            return error;
        return saveSnifferPcapng(slot->connection->getSniffer(), name, docName, path);
    });
}
