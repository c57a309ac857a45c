// The application's documents: saving the topology with every device's
// present configuration, and opening one.
#include "app/c_application.h"

#include <filesystem>

#include "app/c_applicationparts.h"
#include "document/c_macpool.h"
#include "document/documentfile.h"

using namespace application_impl;

std::string C_Application::save(const std::string& path)
{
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
    docName = std::filesystem::path(path).filename().string();
    startSimulation(gateAtZero);
    return "";
}
