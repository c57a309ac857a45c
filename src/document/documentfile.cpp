#include "document/documentfile.h"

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

std::string saveDocument(const CKelvaranDoc& doc, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = storeContents(doc);
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return CompoundFile::writeContents(path, bytes);
}

std::string loadDocument(const std::string& path, CKelvaranDoc& out)
{
    std::vector<std::uint8_t> bytes;
    if (std::string error = CompoundFile::readContents(path, bytes); !error.empty())
        return error;
    if (std::string error = loadContents(bytes, out); !error.empty())
        return "\"" + path + "\": " + error;
    return {};
}
