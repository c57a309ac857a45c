#include "document/documentfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "document/archive.h"
#include "document/compoundfile.h"

namespace {

// Smallest stored object: a class tag and the 16 bytes every element has.
constexpr std::size_t MIN_OBJECT_SIZE = 2 + 16;
// Smallest router interface: two addresses and an empty MAC text.
constexpr std::size_t MIN_INTERFACE_SIZE = 4 + 4 + 1;
constexpr std::size_t ROUTE_SIZE = 20;

constexpr ArchiveClass CLASSES[] = {{ELEMENT_CLASS, ELEMENT_SCHEMA}, {CONNECTION_CLASS, ELEMENT_SCHEMA}};

void storeElement(ArchiveWriter& ar, const CWSElement& e)
{
    ar.writeObjectHeader(ELEMENT_CLASS, ELEMENT_SCHEMA);
    ar.writeUint32(e.number);
    ar.writeInt32(e.kind);
    ar.writeInt32(e.x);
    ar.writeInt32(e.y);
    const DeviceData& d = e.data;
    switch (e.kind) {
    case KIND_HOST:
        ar.writeText(d.name);
        ar.writeIp(d.ip);
        ar.writeIp(d.mask);
        ar.writeIp(d.gateway);
        ar.writeText(d.mac);
        break;
    case KIND_HUB:
    case KIND_SWITCH:
    case KIND_MANAGED_SWITCH:
        ar.writeText(d.name);
        ar.writeText(d.mac);
        break;
    case KIND_ROUTER:
        ar.writeText(d.name);
        ar.writeInt32(std::int32_t(d.interfaces.size()));
        for (const InterfaceData& i : d.interfaces) {
            ar.writeIp(i.ip);
            ar.writeIp(i.mask);
            ar.writeText(i.mac);
        }
        ar.writeInt32(std::int32_t(d.routes.size()));
        for (const SavedRoute& r : d.routes) {
            ar.writeIp(r.network);
            ar.writeIp(r.mask);
            ar.writeIp(r.nextHop);
            ar.writeInt32(r.metric);
            ar.writeInt32(r.interfaceIndex);
        }
        break;
    default:  // the placeholder: the common part only
        break;
    }
}

// A signed count stored as 32 bits, checked against the data left.
std::size_t readSignedCount(ArchiveReader& ar, std::size_t minItemSize, const std::string& what)
{
    const std::int32_t n = ar.readInt32();
    if (n < 0)
        ar.fail(what + " count " + std::to_string(n) + " is negative");
    if (std::size_t(n) > ar.remaining() / minItemSize)
        ar.fail(what + " count " + std::to_string(n) + " exceeds the " + std::to_string(ar.remaining()) +
                " bytes left");
    return std::size_t(n);
}

std::unique_ptr<CWSElement> loadElement(ArchiveReader& ar)
{
    if (ar.readObjectHeader() != std::string_view(ELEMENT_CLASS))
        ar.fail("the element list holds a connection");
    const std::uint32_t number = ar.readUint32();
    const std::int32_t kind = ar.readInt32();
    const std::int32_t x = ar.readInt32();
    const std::int32_t y = ar.readInt32();
    auto e = std::make_unique<CWSElement>(number, kind, x, y);
    DeviceData& d = e->data;
    switch (kind) {
    case KIND_HOST:
        d.name = ar.readText();
        d.ip = ar.readIp();
        d.mask = ar.readIp();
        d.gateway = ar.readIp();
        d.mac = ar.readText();
        break;
    case KIND_HUB:
    case KIND_SWITCH:
    case KIND_MANAGED_SWITCH:
        d.name = ar.readText();
        d.mac = ar.readText();
        break;
    case KIND_ROUTER: {
        d.name = ar.readText();
        const std::size_t n = readSignedCount(ar, MIN_INTERFACE_SIZE, "interface");
        d.interfaces.resize(n);
        for (InterfaceData& i : d.interfaces) {
            i.ip = ar.readIp();
            i.mask = ar.readIp();
            i.mac = ar.readText();
        }
        const std::size_t m = readSignedCount(ar, ROUTE_SIZE, "route");
        d.routes.resize(m);
        for (SavedRoute& r : d.routes) {
            r.network = ar.readIp();
            r.mask = ar.readIp();
            r.nextHop = ar.readIp();
            r.metric = ar.readInt32();
            r.interfaceIndex = ar.readInt32();
        }
        break;
    }
    case KIND_PLACEHOLDER:
        break;
    default:
        ar.fail("element " + std::to_string(number) + " has unknown kind " + std::to_string(kind));
    }
    return e;
}

std::unique_ptr<CWSConnection> loadConnection(ArchiveReader& ar)
{
    if (ar.readObjectHeader() != std::string_view(CONNECTION_CLASS))
        ar.fail("the connection list holds an element");
    const std::uint32_t first = ar.readUint32();
    const std::uint32_t second = ar.readUint32();
    auto c = std::make_unique<CWSConnection>(first, second);
    c->firstPort = ar.readInt32();
    c->secondPort = ar.readInt32();
    return c;
}

// The checks that need the whole document: the placeholder first, unique
// element numbers the counter has handed out, connections between two
// existing elements on router ports that exist.
std::string validate(const CKelvaranDoc& doc)
{
    if (doc.elements.empty() || doc.elements.front()->kind != KIND_PLACEHOLDER)
        return "the element list does not start with the placeholder";
    if (doc.elementCounter < 0)
        return "negative element counter " + std::to_string(doc.elementCounter);
    std::set<std::uint32_t> numbers;
    for (std::size_t i = 1; i < doc.elements.size(); ++i) {
        const CWSElement& e = *doc.elements[i];
        if (e.kind == KIND_PLACEHOLDER)
            return "a second placeholder element in the element list";
        if (e.number == 0 || e.number > std::uint32_t(doc.elementCounter))
            return "element number " + std::to_string(e.number) + " outside 1 to the element counter " +
                   std::to_string(doc.elementCounter);
        if (!numbers.insert(e.number).second)
            return "element number " + std::to_string(e.number) + " appears twice";
    }
    for (const auto& c : doc.connections) {
        const std::string name = "connection " + std::to_string(c->firstNumber) + "-" + std::to_string(c->secondNumber);
        if (c->firstNumber == c->secondNumber)
            return name + " joins an element to itself";
        const std::pair<std::uint32_t, std::int32_t> ends[] = {{c->firstNumber, c->firstPort},
                                                              {c->secondNumber, c->secondPort}};
        for (auto [number, port] : ends) {
            const CWSElement* e = doc.findElement(number);
            if (!e)
                return name + " names missing element " + std::to_string(number);
            if (e->kind == KIND_ROUTER &&
                (port < -1 || port >= std::int32_t(e->data.interfaces.size())))
                return name + ": port " + std::to_string(port) + " out of range for router " + e->data.name +
                       " with " + std::to_string(e->data.interfaces.size()) + " interfaces";
        }
    }
    return {};
}

}  // namespace

std::vector<std::uint8_t> storeContents(const CKelvaranDoc& doc)
{
    ArchiveWriter ar;
    ar.writeInt32(doc.elementCounter);
    ar.writeCount(doc.elements.size());
    for (const auto& e : doc.elements)
        storeElement(ar, *e);
    ar.writeCount(doc.connections.size());
    for (const auto& c : doc.connections) {
        // Only the connection's own fields; its element part is not stored.
        ar.writeObjectHeader(CONNECTION_CLASS, ELEMENT_SCHEMA);
        ar.writeUint32(c->firstNumber);
        ar.writeUint32(c->secondNumber);
        ar.writeInt32(c->firstPort);
        ar.writeInt32(c->secondPort);
    }
    return ar.take();
}

std::string loadContents(std::span<const std::uint8_t> bytes, CKelvaranDoc& out)
{
    CKelvaranDoc fresh;
    fresh.elements.clear();
    ArchiveReader ar(bytes, CLASSES);
    std::string where = "element counter";
    try {
        fresh.elementCounter = ar.readInt32();
        where = "element list";
        const std::size_t n = ar.readCount(MIN_OBJECT_SIZE, "element list");
        for (std::size_t i = 0; i < n; ++i) {
            where = "element " + std::to_string(i + 1) + " of " + std::to_string(n);
            fresh.elements.push_back(loadElement(ar));
        }
        where = "connection list";
        const std::size_t m = ar.readCount(MIN_OBJECT_SIZE, "connection list");
        for (std::size_t i = 0; i < m; ++i) {
            where = "connection " + std::to_string(i + 1) + " of " + std::to_string(m);
            fresh.connections.push_back(loadConnection(ar));
        }
        where = "end of data";
        if (!ar.atEnd())
            ar.fail(std::to_string(ar.remaining()) + " bytes of trailing data after the connection list");
    } catch (const ArchiveError& e) {
        return std::string(e.what()) + " in " + where;
    }
    if (std::string problem = validate(fresh); !problem.empty())
        return problem;
    out.elements = std::move(fresh.elements);
    out.connections = std::move(fresh.connections);
    out.elementCounter = fresh.elementCounter;
    out.selected = nullptr;
    return {};
}

namespace {

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// The system's reason at the end of a writer's message, without the
// writer's file names and the container library's own remarks.
std::string plainReason(std::string message)
{
    if (const std::size_t remark = message.find(" ("); remark != std::string::npos)
        message.resize(remark);
    const std::size_t last = message.rfind(": ");
    return last == std::string::npos ? "the document could not be written" : message.substr(last + 2);
}

// Permissions for a new file: 0666 less the process's umask, read without
// changing it (umask(2) would, for every thread at once).
mode_t newFileMode()
{
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            mask = mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0666 & ~mask;
}

// The user's view of a document that could not be read.
std::string openFailure(const std::string& path, const std::string& readerError)
{
    const std::string prefix = "cannot open " + quoted(path) + ": ";
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return prefix + std::strerror(errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return prefix + "not a regular file";
    if (readerError.find("has no \"Contents\" stream") != std::string::npos)
        return prefix + "not a topology document (no \"Contents\" stream)";
    if (readerError.find("too large") != std::string::npos)
        return prefix + "not a topology document (its \"Contents\" stream is too large)";
    return prefix + "not a topology document (not a compound file, or damaged)";
}

}  // namespace

std::string writeFileSafely(const std::string& path, const std::function<std::string(const std::string&)>& write)
{
    namespace fs = std::filesystem;
    const std::string prefix = "cannot write " + quoted(path) + ": ";
    if (path.empty())
        return "cannot write: no file name";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return prefix + "not a regular file";
    const mode_t mode = fs::exists(status) ? mode_t(status.permissions()) & 07777 : newFileMode();

    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return prefix + std::strerror(errno);
    ::close(fd);
    auto failed = [&](const std::string& reason) {
        ::unlink(temp.c_str());
        return prefix + reason;
    };
    if (std::string error = write(temp); !error.empty())
        return failed(plainReason(error));
    // The writer may have replaced the file: flush what is there now.
    fd = ::open(temp.c_str(), O_WRONLY);
    if (fd < 0)
        return failed(std::strerror(errno));
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(std::strerror(e));
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0)
        return failed(std::strerror(errno));
    // The rename reaches the disk with the directory.
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

std::string saveDocument(const CKelvaranDoc& doc, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = storeContents(doc);
    } catch (const ArchiveError& e) {
        return "cannot write " + quoted(path) + ": " + e.what();
    }
    return writeFileSafely(path, [&](const std::string& temp) { return CompoundFile::writeContents(temp, bytes); });
}

std::string loadDocument(const std::string& path, CKelvaranDoc& out)
{
    std::vector<std::uint8_t> bytes;
    if (std::string error = CompoundFile::readContents(path, bytes); !error.empty())
        return openFailure(path, error);
    if (std::string error = loadContents(bytes, out); !error.empty())
        return "cannot open " + quoted(path) + ": damaged document: " + error;
    return {};
}
