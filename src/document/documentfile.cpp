/*
 * Turns a topology document into the bytes of two streams and back, and puts a saved file in place
 * with a single rename. Saving builds both streams in memory, then gives writeFileSafely a
 * function that fills a temporary file beside the target. Loading parses the contents into a fresh
 * document, checks it as a whole, attaches the settings to its elements, and only then changes the
 * caller's document. Contents must come before settings, because a settings record is matched by
 * element number and checked against the router's interface count. The load and save functions
 * report problems as text, empty on success.
 */
#include "document/documentfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "base/servicebits.h"
#include "base/texthelpers.h"
#include "document/archive.h"
#include "document/compoundfile.h"

namespace {

// Smallest stored object: a class tag and the 16 bytes every element has.
constexpr std::size_t MIN_OBJECT_SIZE = 2 + 16;
// Smallest router interface: two addresses and an empty MAC text.
constexpr std::size_t MIN_INTERFACE_SIZE = 4 + 4 + 1;
// Three addresses and two 32-bit integers: 12 + 8 bytes.
constexpr std::size_t ROUTE_SIZE = 20;

constexpr ArchiveClass CLASSES[] = {{ELEMENT_CLASS, ELEMENT_SCHEMA}, {CONNECTION_CLASS, ELEMENT_SCHEMA}};

// The fields carry no names or tags, so loadElement has to read them in exactly this order. A
// field added on one side only would shift everything after it.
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
    // Dividing the bytes left avoids the overflow a multiplication could have. With 30 bytes left
    // and at least 9 per interface, a count of 3 passes and 4 fails. Callers resize their vectors
    // only after this check, so a damaged count cannot ask for memory far beyond what the data
    // could fill. `minItemSize` must not be zero.
    if (std::size_t(n) > ar.remaining() / minItemSize)
        ar.fail(what + " count " + std::to_string(n) + " exceeds the " + std::to_string(ar.remaining()) +
                " bytes left");
    return std::size_t(n);
}

std::unique_ptr<CWSElement> loadElement(ArchiveReader& ar)
{
    // The string_view makes this a comparison of characters, not of pointers.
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

// A connection is a class header and four 32-bit integers, 16 bytes, so MIN_OBJECT_SIZE fits this
// list as well. Number 0 and the connection kind of the element part come from the constructor,
// not from the stream.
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

const char* kindName(std::int32_t kind)
{
    switch (kind) {
    case KIND_HOST:
        return "host";
    case KIND_HUB:
        return "hub";
    case KIND_SWITCH:
        return "switch";
    case KIND_MANAGED_SWITCH:
        return "managed switch";
    case KIND_ROUTER:
        return "router";
    default:
        return "element";
    }
}

// The ports the element's device has.
std::int32_t portCount(const CWSElement& e)
{
    switch (e.kind) {
    case KIND_HOST:
        return 1;
    case KIND_HUB:
    case KIND_SWITCH:
    case KIND_MANAGED_SWITCH:
        return LAYER2_PORT_COUNT;
    case KIND_ROUTER:
        // The interface list read from the contents sets the range, so it must be filled before
        // this is asked. A router without interfaces has 0 ports, and validate then lets only port
        // -1 through.
        return std::int32_t(e.data.interfaces.size());
    default:
        return 0;
    }
}

// The checks that need the whole document: the placeholder first, unique
// element numbers the counter has handed out and room for one more, unique
// device names, connections between two existing elements on ports they
// have, at most one cable per port. A port of -1 (not chosen) is let
// through; such a cable is not made.
std::string validate(const CKelvaranDoc& doc)
{
    // The loop below starts at index 1 and relies on this check having dealt with the first
    // element.
    if (doc.elements.empty() || doc.elements.front()->kind != KIND_PLACEHOLDER)
        return "the element list does not start with the placeholder";
    if (doc.elementCounter < 0)
        return "negative element counter " + std::to_string(doc.elementCounter);
    if (doc.elementCounter == INT32_MAX)
        return "element counter " + std::to_string(doc.elementCounter) + " would overflow with the next element";
    std::set<std::uint32_t> numbers;
    std::set<std::string> names;
    for (std::size_t i = 1; i < doc.elements.size(); ++i) {
        const CWSElement& e = *doc.elements[i];
        if (e.kind == KIND_PLACEHOLDER)
            return "a second placeholder element in the element list";
        // The cast is sound because a negative counter has been refused above. Gaps are fine: with
        // a counter of 5, the numbers 2 and 5 alone are valid, while 0 and 6 are not.
        if (e.number == 0 || e.number > std::uint32_t(doc.elementCounter))
            return "element number " + std::to_string(e.number) + " outside 1 to the element counter " +
                   std::to_string(doc.elementCounter);
        if (!numbers.insert(e.number).second)
            return "element number " + std::to_string(e.number) + " appears twice";
        if (e.isDevice() && !names.insert(e.data.name).second)
            return "two devices are named \"" + e.data.name + "\"";
    }
    // Keyed by element number and port, so port 0 of two different elements does not clash. Both
    // ends of every cable go into the same set.
    std::set<std::pair<std::uint32_t, std::int32_t>> usedPorts;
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
            const std::int32_t ports = portCount(*e);
            // A host has one port, so -1 and 0 pass and 1 fails; a switch with 8 ports accepts up
            // to 7.
            if (port < -1 || port >= ports)
                return name + ": port " + std::to_string(port) + " out of range for " + kindName(e->kind) + " " +
                       e->data.name + " with " + std::to_string(ports) + (ports == 1 ? " interface" : " interfaces");
            // Port -1 is never entered in the set, so several cables without a chosen port may
            // share one element.
            if (port >= 0 && !usedPorts.insert({number, port}).second)
                return name + ": port " + std::to_string(port) + " of " + e->data.name + " has a cable already";
        }
    }
    return {};
}

// --- the "Settings" stream ---------------------------------------------------

constexpr std::uint8_t POOL_FLAG = 1, GATEWAY_FLAG = 2, PREFERRED_DNS_FLAG = 4, ALTERNATE_DNS_FLAG = 8;
// Split horizon came later: a router without it on is stored as before.
constexpr std::uint8_t SHUTDOWN_FLAG = 1, PASSIVE_FLAG = 2, SPLIT_HORIZON_FLAG = 4;
// Smallest DNS record (empty name and an address), page (two empty texts),
// route record.
constexpr std::size_t MIN_RECORD_SIZE = 1 + 4;
constexpr std::size_t MIN_PAGE_SIZE = 1 + 1;
// Three addresses and two 32-bit integers, as storeRouterSettings writes them.
constexpr std::size_t STATIC_ROUTE_SIZE = 20;
// Smallest element record: number, kind and a host's service bits.
constexpr std::size_t MIN_SETTINGS_SIZE = 4 + 4 + 4;

// The service word holds the running services in its low byte and the
// servers whose settings are kept while they are stopped in the next.
constexpr int KEPT_SERVERS_SHIFT = 8;
constexpr std::int32_t SERVER_BITS = DHCP_SERVER | DNS_SERVER | HTTP_SERVER;

void storeHostSettings(ArchiveWriter& ar, const HostSettings& h)
{
    // A server that runs is taken out of the kept set, because loadHostSettings refuses a bit that
    // appears in both halves. With services 9 (DHCP client, DNS server) and keptServers 10 (DHCP
    // and DNS server), kept becomes 2 and the stored word is 9 + 2 * 256 = 521.
    const std::int32_t kept = h.keptServers & SERVER_BITS & ~h.services;
    ar.writeInt32(h.services | (kept << KEPT_SERVERS_SHIFT));
    // Running and kept servers store their tables alike. Which tables follow, and in which order,
    // is told by the service word alone, so the loader must test the same bits in the same order.
    const std::int32_t tables = h.services | kept;
    if (tables & DHCP_SERVER) {
        ar.writeIp(h.poolNext);
        ar.writeIp(h.poolMask);
        ar.writeIp(h.gateway);
        ar.writeIp(h.preferredDns);
        ar.writeIp(h.alternateDns);
        // The five addresses are written whether or not their flags are set, which keeps this
        // block at a fixed 21 bytes. The flags only say which of them count.
        ar.writeUint8(std::uint8_t((h.hasPool ? POOL_FLAG : 0) | (h.hasGateway ? GATEWAY_FLAG : 0) |
                                   (h.hasPreferredDns ? PREFERRED_DNS_FLAG : 0) |
                                   (h.hasAlternateDns ? ALTERNATE_DNS_FLAG : 0)));
    }
    if (tables & DNS_SERVER) {
        ar.writeCount(h.dnsRecords.size());
        for (const auto& [name, address] : h.dnsRecords) {
            ar.writeText(name);
            ar.writeIp(address);
        }
    }
    if (tables & HTTP_SERVER) {
        ar.writeCount(h.httpPages.size());
        for (const auto& [path, text] : h.httpPages) {
            ar.writeText(path);
            ar.writeText(text);
        }
    }
}

// The interface flags go in step with the router's interfaces in
// "Contents" (defaults for any the settings lack).
void storeRouterSettings(ArchiveWriter& ar, const RouterSettings& r, std::size_t interfaceCount)
{
    ar.writeText(r.hostname);
    ar.writeUint8(r.ripEnabled ? 1 : 0);
    ar.writeInt32(std::int32_t(interfaceCount));
    for (std::size_t k = 0; k < interfaceCount; ++k) {
        // An interface without settings gets the defaults, shutdown and passive, stored as 1 + 2 =
        // 3. Settings beyond `interfaceCount` are not written, since the loader demands exactly as
        // many as the router has.
        const RouterSettings::Interface i = k < r.interfaces.size() ? r.interfaces[k] : RouterSettings::Interface{};
        ar.writeUint8(std::uint8_t((i.shutdown ? SHUTDOWN_FLAG : 0) | (i.ripPassive ? PASSIVE_FLAG : 0) |
                                   (i.splitHorizon ? SPLIT_HORIZON_FLAG : 0)));
    }
    ar.writeCount(r.ripNetworks.size());
    for (IpAddress n : r.ripNetworks)
        ar.writeIp(n);
    ar.writeCount(r.staticRoutes.size());
    for (const StaticRoute& s : r.staticRoutes) {
        ar.writeIp(s.network);
        ar.writeIp(s.mask);
        ar.writeIp(s.nextHop);
        ar.writeInt32(s.interfaceIndex);
        ar.writeInt32(s.distance);
    }
}

std::uint8_t readFlags(ArchiveReader& ar, std::uint8_t allowed, const char* what)
{
    const std::uint8_t flags = ar.readUint8();
    // Unknown bits are an error and not dropped, so they cannot vanish unnoticed at the next save.
    // With 7 allowed, a byte of 8 is refused.
    if (flags & ~allowed)
        ar.fail(std::string("unknown ") + what + " flags " + std::to_string(flags));
    return flags;
}

void loadHostSettings(ArchiveReader& ar, HostSettings& h)
{
    const std::int32_t word = ar.readInt32();
    h.services = word & ALL_SERVICE_BITS;
    h.keptServers = word >> KEPT_SERVERS_SHIFT;
    // The word is accepted only if its two halves rebuild it exactly. 521 splits into services 9
    // and kept servers 2 and passes; 64 belongs to neither half, so the rebuilt word is 0 and the
    // check fails. The sign is tested first, so a negative word never reaches the left shift.
    if (word < 0 || (h.keptServers & ~SERVER_BITS) || (h.keptServers & h.services) ||
        (h.keptServers << KEPT_SERVERS_SHIFT | h.services) != word)
        ar.fail("unknown service bits " + std::to_string(word));
    const std::int32_t tables = h.services | h.keptServers;
    if (tables & DHCP_SERVER) {
        h.poolNext = ar.readIp();
        h.poolMask = ar.readIp();
        h.gateway = ar.readIp();
        h.preferredDns = ar.readIp();
        h.alternateDns = ar.readIp();
        const std::uint8_t flags =
            readFlags(ar, POOL_FLAG | GATEWAY_FLAG | PREFERRED_DNS_FLAG | ALTERNATE_DNS_FLAG, "DHCP server");
        h.hasPool = flags & POOL_FLAG;
        h.hasGateway = flags & GATEWAY_FLAG;
        h.hasPreferredDns = flags & PREFERRED_DNS_FLAG;
        h.hasAlternateDns = flags & ALTERNATE_DNS_FLAG;
    }
    if (tables & DNS_SERVER) {
        h.dnsRecords.resize(ar.readCount(MIN_RECORD_SIZE, "DNS record list"));
        for (auto& [name, address] : h.dnsRecords) {
            name = ar.readText();
            address = ar.readIp();
        }
    }
    if (tables & HTTP_SERVER) {
        h.httpPages.resize(ar.readCount(MIN_PAGE_SIZE, "page list"));
        for (auto& [path, text] : h.httpPages) {
            path = ar.readText();
            text = ar.readText();
        }
    }
}

void loadRouterSettings(ArchiveReader& ar, RouterSettings& r, std::size_t interfaceCount)
{
    r.hostname = ar.readText();
    r.ripEnabled = readFlags(ar, 1, "RIP") != 0;
    const std::size_t n = readSignedCount(ar, 1, "interface");
    // The count is stored again here although "Contents" has it, which ties the two streams
    // together. A mismatch would attach flags to the wrong interfaces, so it is an error.
    if (n != interfaceCount)
        ar.fail(std::to_string(n) + " interfaces where the router has " + std::to_string(interfaceCount));
    r.interfaces.resize(n);
    for (RouterSettings::Interface& i : r.interfaces) {
        const std::uint8_t flags = readFlags(ar, SHUTDOWN_FLAG | PASSIVE_FLAG | SPLIT_HORIZON_FLAG, "interface");
        i.shutdown = flags & SHUTDOWN_FLAG;
        i.ripPassive = flags & PASSIVE_FLAG;
        i.splitHorizon = flags & SPLIT_HORIZON_FLAG;
    }
    r.ripNetworks.resize(ar.readCount(4, "RIP network list"));
    for (IpAddress& a : r.ripNetworks)
        a = ar.readIp();
    r.staticRoutes.resize(ar.readCount(STATIC_ROUTE_SIZE, "static route list"));
    for (StaticRoute& s : r.staticRoutes) {
        s.network = ar.readIp();
        s.mask = ar.readIp();
        s.nextHop = ar.readIp();
        s.interfaceIndex = ar.readInt32();
        s.distance = ar.readInt32();
        // With two interfaces, 0 and 1 are accepted. A router without interfaces can therefore
        // carry no static route at all.
        if (s.interfaceIndex < 0 || std::size_t(s.interfaceIndex) >= interfaceCount)
            ar.fail("static route on interface " + std::to_string(s.interfaceIndex) + " the router does not have");
    }
}

bool takesSettings(const CWSElement& e)
{
    // Both directions depend on this test. storeSettings and loadSettings treat whatever passes
    // and is not a host as a router, so a further kind would need its own branch in each.
    return e.kind == KIND_HOST || e.kind == KIND_ROUTER;
}

// Elements whose settings are not known have no record.
bool hasSettings(const CWSElement& e)
{
    return takesSettings(e) && e.settings.known;
}

}  // namespace

std::vector<std::uint8_t> storeSettings(const CKelvaranDoc& doc)
{
    ArchiveWriter ar;
    ar.writeUint16(SETTINGS_VERSION);
    std::size_t count = 0;
    // The count precedes the records in the stream, so the elements are gone through twice. Both
    // passes must use the same test, or the count would not match what follows.
    for (const auto& e : doc.elements)
        count += hasSettings(*e) ? 1 : 0;
    ar.writeCount(count);
    for (const auto& e : doc.elements) {
        if (!hasSettings(*e))
            continue;
        ar.writeUint32(e->number);
        ar.writeInt32(e->kind);
        if (e->kind == KIND_HOST)
            storeHostSettings(ar, e->settings.host);
        else
            storeRouterSettings(ar, e->settings.router, e->data.interfaces.size());
    }
    return ar.take();
}

std::string loadSettings(std::span<const std::uint8_t> bytes, CKelvaranDoc& doc)
{
    ArchiveReader ar(bytes, {});
    // Records are gathered here first and reach the document only after the whole stream has been
    // read, so an error halfway leaves the document's settings as they were.
    std::map<std::uint32_t, DeviceSettings> read;
    // Follows the reading position, so that an error ends with something like "in element 2 of 5".
    std::string where = "version";
    try {
        const std::uint16_t version = ar.readUint16();
        if (version != SETTINGS_VERSION)
            ar.fail("version " + std::to_string(version) + " is not supported (this program reads version " +
                    std::to_string(SETTINGS_VERSION) + ")");
        where = "element list";
        const std::size_t n = ar.readCount(MIN_SETTINGS_SIZE, "element list");
        for (std::size_t i = 0; i < n; ++i) {
            where = "element " + std::to_string(i + 1) + " of " + std::to_string(n);
            const std::uint32_t number = ar.readUint32();
            const std::int32_t kind = ar.readInt32();
            const CWSElement* e = doc.findElement(number);
            // The kind is stored beside the number as a cross-check: a record whose number now
            // belongs to an element of another kind is refused, not misread as that kind.
            if (!e || e->kind != kind || !takesSettings(*e))
                ar.fail("no host or router numbered " + std::to_string(number) + " of kind " + std::to_string(kind));
            // The lookup creates an entry with `known` false when the number is new. An entry that
            // is already known therefore means a second record for the same element.
            DeviceSettings& s = read[number];
            if (s.known)
                ar.fail("element " + std::to_string(number) + " appears twice");
            s.known = true;
            if (kind == KIND_HOST)
                loadHostSettings(ar, s.host);
            else
                loadRouterSettings(ar, s.router, e->data.interfaces.size());
        }
        where = "end of data";
        if (!ar.atEnd())
            ar.fail(std::to_string(ar.remaining()) + " bytes of trailing data");
    } catch (const ArchiveError& e) {
        return std::string("\"Settings\" stream: ") + e.what() + " in " + where;
    }
    // The lookup cannot come back empty, since each number was found in this document during
    // reading. Elements without a record are not touched and, in a fresh document, stay unknown.
    for (auto& [number, settings] : read)
        doc.findElement(number)->settings = std::move(settings);
    return {};
}

std::vector<std::uint8_t> storeContents(const CKelvaranDoc& doc)
{
    ArchiveWriter ar;
    ar.writeInt32(doc.elementCounter);
    // The placeholder is counted and stored as the first element like the others, and validate
    // expects it there on loading.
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
    // A new document already holds a placeholder. The stream brings its own, and keeping both
    // would make validate report a second one.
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
    // Runs once the elements and connections are all there, because a connection can only be
    // checked against the complete element list.
    if (std::string problem = validate(fresh); !problem.empty())
        return problem;
    out.elements = std::move(fresh.elements);
    out.connections = std::move(fresh.connections);
    out.elementCounter = fresh.elementCounter;
    // The old elements are gone after the move, so a selection kept from before would point to
    // freed memory. The current tool is left as it is.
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
    // Takes apart a message such as: cannot write "/d/.net.a1B2c3": No space left on device
    // (remark). The remark is cut at " (", and the text after the last ": " is kept, here "No
    // space left on device". Without a ": " a general sentence takes its place.
    if (const std::size_t remark = message.find(" ("); remark != std::string::npos)
        message.resize(remark);
    const std::size_t last = message.rfind(": ");
    return last == std::string::npos ? "the document could not be written" : message.substr(last + 2);
}

// Permissions for a new file: 0666 less the process's umask, read without
// changing it (umask(2) would, for every thread at once).
mode_t newFileMode()
{
    // The fallback when the status file cannot be read or has no such line. The value is octal: a
    // mask of 022 gives 0666 & ~022 = 0644.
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
    // Opened again only to learn the system's reason, such as a missing file or no permission.
    // That reason takes precedence over what the reader said about the content.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return prefix + std::strerror(errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return prefix + "not a regular file";
    // These searches depend on the wording of the errors in CompoundFile's reader. Rewording them
    // there without changing this would lead to the general message at the end.
    if (readerError.find("has no \"Contents\" stream") != std::string::npos)
        return prefix + "not a topology document (no \"Contents\" stream)";
    if (readerError.find("too large") != std::string::npos)
        return prefix + "not a topology document (its \"Contents\" stream is too large)";
    return prefix + "not a topology document (not a compound file, or damaged)";
}

// True for what a save leaves behind when it is cut short: an empty file,
// or the start of a compound file, of this user.
bool looksLikeTemporary(const std::filesystem::path& file)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so a link with a matching name is not taken for a
    // temporary file.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (st.st_size == 0)
        return true;
    static constexpr unsigned char COMPOUND_MAGIC[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char head[8] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than 8 bytes but not empty makes the read fail, so it does not count as a
    // leftover and is kept.
    return in.read(reinterpret_cast<char*>(head), sizeof head) && std::memcmp(head, COMPOUND_MAGIC, sizeof head) == 0;
}

// The temporary files an interrupted save of `name` left in `dir` (named
// like the save's own: "." name "." and six letters or digits).
void removeStaleTemporaries(const std::filesystem::path& dir, const std::string& name)
{
    namespace fs = std::filesystem;
    const std::string stem = "." + name + ".";
    std::error_code ec;
    // With an error code the scan ends quietly where it would otherwise throw. A folder that
    // cannot be listed just keeps its leftovers.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // For "net.kel" the stem is ".net.kel.", 9 characters, so only names of 15 characters such
        // as ".net.kel.a1B2c3" match. The length is compared first, which keeps the iterator
        // offset below within the name.
        if (entry.size() != stem.size() + 6 || entry.compare(0, stem.size(), stem) != 0 ||
            !std::all_of(entry.begin() + std::ptrdiff_t(stem.size()), entry.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        if (looksLikeTemporary(it->path())) {
            std::error_code removed;
            // A failed removal is ignored, since leftovers must not stop the save.
            fs::remove(it->path(), removed);
        }
    }
}

}  // namespace

// `write` gets the name of an empty temporary file and returns an error text, empty on success.
// Until the final rename the target keeps its old content; on failure the temporary file is
// removed and the reason returned.
std::string writeFileSafely(const std::string& path, const std::function<std::string(const std::string&)>& write)
{
    namespace fs = std::filesystem;
    if (path.empty())
        return "cannot write: no file name";
    if (hasControlCharacter(path))
        return "cannot write: the file name holds a control character";
    const std::string prefix = "cannot write " + quoted(path) + ": ";
    std::error_code ec;
    // The status follows symbolic links, so a link to a regular file is accepted and its target's
    // permissions are the ones looked at.
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return prefix + "not a regular file";
    // A file the user may not write is not replaced either; nor, for the
    // superuser, one that nobody may write.
    if (fs::exists(status) && ::access(path.c_str(), W_OK) != 0)
        return prefix + std::strerror(errno);
    if (fs::exists(status) && (status.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                                       fs::perms::others_write)) == fs::perms::none)
        return prefix + std::strerror(EACCES);
    // The permission bits have to be set explicitly, because mkstemp creates its file for the
    // owner alone. An existing file's bits carry over to its replacement.
    const mode_t mode = fs::exists(status) ? mode_t(status.permissions()) & 07777 : newFileMode();

    // Through a symbolic link the save replaces the file it points to, not the link.
    fs::path target(path);
    // If the link cannot be resolved, `target` stays the path as given.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            target = std::move(resolved);
    }
    // A bare file name has no parent path, so the current folder stands in. The temporary file
    // must be in the target's own folder, because a rename does not work across file systems.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Has to run before mkstemp, as the new temporary file is empty and bears the same kind of
    // name: it would be removed as a leftover.
    removeStaleTemporaries(dir, target.filename().string());
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the six X characters in the string itself, so `temp` holds the real name
    // afterwards. The descriptor is not needed, since the writer opens the file by name.
    int fd = ::mkstemp(temp.data());
    if (fd < 0 && errno == ENOENT && fs::is_directory(dir, ec))
        return prefix + "the folder " + dir.string() + " takes no new files";
    if (fd < 0)
        return prefix + std::strerror(errno);
    ::close(fd);
    // Callers pass strerror(errno) as the argument, so the reason is already copied into a string
    // before unlink can change errno.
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
    // The data must be on disk before the rename. Otherwise a crash could leave the target's name
    // on a file whose content was never written.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        // Kept because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return failed(std::strerror(e));
    }
    // The rename swaps the new file in as one step, so another process opening the target finds
    // either the old document or the complete new one.
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0)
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
    std::vector<std::uint8_t> contents, settings;
    try {
        // Both streams are complete before the disk is touched, so a document that cannot be
        // stored leaves the existing file and its folder alone.
        contents = storeContents(doc);
        settings = storeSettings(doc);
    } catch (const ArchiveError& e) {
        return "cannot write " + quoted(path) + ": " + e.what();
    }
    // The vectors are captured by reference, which works because writeFileSafely calls the
    // function before it returns and does not keep it.
    return writeFileSafely(path, [&](const std::string& temp) {
        return CompoundFile::writeDocument(temp, contents, settings);
    });
}

std::string loadDocument(const std::string& path, CKelvaranDoc& out)
{
    if (hasControlCharacter(path))
        return "cannot open: the file name holds a control character";
    std::vector<std::uint8_t> contents, settings;
    bool withSettings = false;
    if (std::string error = CompoundFile::readDocument(path, contents, settings, withSettings); !error.empty())
        return openFailure(path, error);
    // Both streams go into this separate document. If the contents are fine but the settings are
    // not, the load still fails as a whole and `out` keeps what it had.
    CKelvaranDoc fresh;
    if (std::string error = loadContents(contents, fresh); !error.empty())
        return "cannot open " + quoted(path) + ": damaged document: " + error;
    // A file without a "Settings" stream loads all the same; its elements then keep their settings
    // marked as not known.
    if (withSettings)
        if (std::string error = loadSettings(settings, fresh); !error.empty())
            return "cannot open " + quoted(path) + ": " + error;
    out.elements = std::move(fresh.elements);
    out.connections = std::move(fresh.connections);
    out.elementCounter = fresh.elementCounter;
    out.selected = nullptr;
    return {};
}
