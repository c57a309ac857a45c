// Fuzz target for a whole document file: the input is the file's bytes
// (the compound-file container with its "Contents" and "Settings").
//
// A refused file changes nothing. An accepted one is built into a running
// network (the devices and cables of every element), saved, and the saved
// file opened and saved again: both saves open, hold the same elements and
// connections as the input: the same elements (number, kind, place, name,
// MAC addresses) and the same cables between the same ports. Addresses may
// move (a DHCP client saves the lease it holds).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/c_application.h"
#include "document/documentfile.h"
#include "kernel/pacer.h"
#include "net/logsink.h"
#include "net/writelog.h"

namespace {
namespace fs = std::filesystem;

// The files of this process, removed when it ends.
const fs::path& folder()
{
    static const struct Folder {
        fs::path path = fs::temp_directory_path() / ("kelvaran-fuzz-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } dir;
    return dir.path;
}

// What a save and reopen must keep of a document.
std::string structure(const CKelvaranDoc& doc)
{
    std::string s;
    for (const auto& e : doc.elements) {
        s += std::to_string(e->number) + " " + std::to_string(e->kind) + " " + std::to_string(e->x) + "," +
             std::to_string(e->y) + " " + e->data.name + " " + e->data.mac;
        for (const InterfaceData& i : e->data.interfaces)
            s += " " + i.mac;
        s += "\n";
    }
    for (const auto& c : doc.connections)
        s += std::to_string(c->firstNumber) + ":" + std::to_string(c->firstPort) + " " +
             std::to_string(c->secondNumber) + ":" + std::to_string(c->secondPort) + "\n";
    return s;
}

std::string structureOf(const std::string& path)
{
    CKelvaranDoc doc;
    if (!loadDocument(path, doc).empty())
        return "not opened";
    return structure(doc);
}

// Ends the run with the broken rule's line.
void check(bool ok, int line)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_documentfile: the rule at line %d does not hold\n", line);
    std::abort();
}
#define CHECK(ok) check(ok, __LINE__)
}  // namespace

// Inputs built into a network so far (the driver reports them).
unsigned long long fuzzDocumentsBuilt = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = [] {
        setLogDestination(LOG_TO_LIST);
        pacer().setSpeed(Pacer::MAX_SPEED);
        return true;
    }();
    (void)once;
    const std::string input = (folder() / "input.ntw").string();
    const std::string first = (folder() / "first.ntw").string();
    const std::string second = (folder() / "second.ntw").string();
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    CKelvaranDoc loaded;
    if (!loadDocument(input, loaded).empty())
        return 0;

    C_Application app;
    app.startSimulation(true);
    const std::size_t elements = loaded.elements.size(), connections = loaded.connections.size();
    const std::string shape = structure(loaded);
    if (!app.open(input, true).empty()) {
        // Refused only as too large for the memory limit.
        CHECK(app.document().elements.size() == 1);
        logSink().clear();
        return 0;
    }
    CHECK(app.document().elements.size() == elements && app.document().connections.size() == connections);
    ++fuzzDocumentsBuilt;
    CHECK(app.save(first).empty());
    CHECK(app.open(first, true).empty());
    CHECK(app.document().elements.size() == elements && app.document().connections.size() == connections);
    CHECK(app.save(second).empty());
    CHECK(structureOf(first) == shape && structureOf(second) == shape);
    app.stopSimulation();
    logSink().clear();
    return 0;
}
