// The application's documents: saving the topology with every device's
// present configuration, and opening one.
#include <filesystem>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "document/c_macpool.h"
#include "document/documentfile.h"

using namespace application_impl;

namespace {
// What the simulation of one element costs once it is made and has run a
// while (BM_DeviceBytes in bench/bench_storm.cpp, rounded up): the device
// with its interfaces, queues and the stacks of its processes.
constexpr std::size_t KB = 1024;
std::size_t elementBytes(const CWSElement& e)
{
    switch (e.kind) {
    case KIND_HOST:
        return 12 * KB;
    case KIND_HUB:
    case KIND_SWITCH:
        return 13 * KB;
    case KIND_MANAGED_SWITCH:
        return 17 * KB;
    case KIND_ROUTER:
        return 10 * KB + 4 * KB * e.data.interfaces.size();
    case KIND_CONNECTION:
        return 8 * KB;
    default:
        return 0;
    }
}

// Elements (devices and cables) of the document and what they need.
std::size_t documentBytes(const CKelvaranDoc& d, std::size_t& count)
{
    std::size_t bytes = 0;
    count = d.connections.size();
    for (const auto& e : d.elements) {
        if (!e->isDevice())
            continue;
        ++count;
        bytes += elementBytes(*e);
    }
    for (const auto& c : d.connections)
        bytes += elementBytes(*c);
    return bytes;
}
}  // namespace

std::string C_Application::save(const std::string& path)
{
    // Replacing the file a recording writes would lose the recording.
    bool recorded = false;
    withSimulator([&](C_Simulator& sim) { recorded = !path.empty() && !sim.getCaptures().refusePath(path).empty(); });
    if (recorded)
        return "cannot write \"" + path + "\": the file is being recorded";
    simulationCall([this] {
        for (auto& e : doc.elements)
            if (e->isDevice())
                snapshot(*e);
    });
    std::string error = saveDocument(doc, path);
    if (error.empty())
        docName = std::filesystem::path(path).filename().string();
    return error;
}

std::string C_Application::open(const std::string& path, bool gateAtZero)
{
    CKelvaranDoc loaded;
    if (std::string error = loadDocument(path, loaded); !error.empty())
        return error;
    // Refused before a device is made when the simulation would not fit
    // under the memory limit (what the open document's devices take now
    // is given back first).
    if (const std::size_t limit = memoryLimit(); limit != 0) {
        std::size_t count = 0, present = 0;
        const std::size_t need = documentBytes(loaded, count);
        const std::size_t current = documentBytes(doc, present);
        const std::size_t resident = residentBytes();
        const std::size_t rest = resident > current ? resident - current : 0;
        if (rest + need > limit)
            return "cannot open \"" + path + "\": " + std::to_string(count) + " elements need about " +
                   std::to_string(megabytes(need)) + " MB";
    }
    takeDocument(loaded);
    docName = std::filesystem::path(path).filename().string();
    noteOpened();
    startSimulation(gateAtZero);
    return "";
}

void C_Application::takeDocument(CKelvaranDoc& loaded)
{
    for (const std::string& mac : macsInUse())
        releaseMac(mac);
    stopSimulation();
    doc.elements = std::move(loaded.elements);
    doc.connections = std::move(loaded.connections);
    // Every address of the document is taken, router interfaces included.
    for (const std::string& mac : macsInUse())
        reserveMac(mac);
    // The host dialog starts from the services the host runs.
    for (auto& e : doc.elements)
        if (e->kind == KIND_HOST && e->settings.known)
            e->serviceFlags = e->settings.host.services;
    doc.elementCounter = loaded.elementCounter;
    doc.selected = nullptr;
}
