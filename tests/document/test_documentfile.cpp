// Saving and opening documents: the "Contents" bytes of small documents,
// round trips through files, an independent reader of the compound file,
// and refused files that leave the open document alone.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "bytes.h"
#include "document/compoundfile.h"
#include "document/documentfile.h"

namespace {

// An element as the creation code fills it: "Host_%d" and 192.168.1.n.
CWSElement& addHost(CKelvaranDoc& doc, std::int32_t x, std::int32_t y, const char* mac)
{
    // addElement hands out the number, and the name and the last address byte are derived from it,
    // so a host added third becomes Host_3 at 192.168.1.3. The byte cast wraps above 255, which
    // these small documents do not reach. Elements are held by unique_ptr, so the returned
    // reference stays good while later elements are added.
    CWSElement& e = doc.addElement(KIND_HOST, x, y);
    e.data.name = "Host_" + std::to_string(e.number);
    e.data.ip = IpAddress(192, 168, 1, std::uint8_t(e.number));
    e.data.mask = IpAddress(255, 255, 255, 0);
    e.data.gateway = IpAddress(192, 168, 1, 100);
    e.data.mac = mac;
    return e;
}

// Builds the kinds that have only a name and a MAC address, and leaves the other data at its
// defaults. An empty mac is allowed and is stored as a single zero length byte, as the
// ManagedSwitch row shows.
CWSElement& addBox(CKelvaranDoc& doc, std::int32_t kind, const char* prefix, std::int32_t x, std::int32_t y,
                   const char* mac)
{
    CWSElement& e = doc.addElement(kind, x, y);
    e.data.name = prefix + std::to_string(e.number);
    e.data.mac = mac;
    return e;
}

// Gives a router exactly two interfaces and one route. Several refused cases depend on that: ports
// 0 and 1 exist, port 2 is the first that does not, and settings for this router must describe two
// interfaces.
CWSElement& addRouter(CKelvaranDoc& doc, std::int32_t x, std::int32_t y)
{
    CWSElement& e = doc.addElement(KIND_ROUTER, x, y);
    e.data.name = "Router_" + std::to_string(e.number);
    e.data.interfaces = {{{10, 0, 0, 1}, {255, 0, 0, 0}, "0000000000A1"},
                         {{192, 168, 1, 100}, {255, 255, 255, 0}, "0000000000A2"}};
    e.data.routes = {{{172, 16, 0, 0}, {255, 255, 0, 0}, {10, 0, 0, 2}, 1, 0}};
    return e;
}

// a and b are element numbers, not indexes or pointers, and the refused cases pass numbers that no
// element has. The ports are set afterwards on the returned connection.
CWSConnection& connect(CKelvaranDoc& doc, std::uint32_t a, std::uint32_t b, std::int32_t pa, std::int32_t pb)
{
    CWSConnection& c = doc.addConnection(a, b);
    c.firstPort = pa;
    c.secondPort = pb;
    return c;
}

// The placeholder and its class header, common to every document below.
#define PLACEHOLDER "FFFF 6400 0A00 'CWSElement' 00000000 FFFFFFFF 00000000 00000000 "

// One document and its expected bytes. The contents mix hex runs with quoted text, which bytesOf
// turns into raw bytes; the spaces only group the fields for the reader.
struct GoldenCase {
    const char* name;
    std::function<void(CKelvaranDoc&)> build;
    const char* contents;
};
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Integers are little-endian, while addresses are written in reading order. OneHost reads: counter
// 1, a 16-bit count of 2 that includes the placeholder, the tag 0180, number 1, kind 0, x 64000000
// (100), y 32000000 (50), then name, three addresses and MAC, each text behind a length byte, and
// last a connection count of 0. Other tests pick rows by position (0, 2, 3, 4 and 6), so new rows
// belong at the end.
const GoldenCase GOLDEN[] = {
    {"EmptyDocument", [](CKelvaranDoc&) {}, "00000000 0100 " PLACEHOLDER "0000"},
    {"OneHost", [](CKelvaranDoc& d) { addHost(d, 100, 50, "00123456789A"); },
     "01000000 0200 " PLACEHOLDER
     "0180 01000000 00000000 64000000 32000000 06 'Host_1' C0A80101 FFFFFF00 C0A80164 0C '00123456789A' "
     "0000"},
    {"ThirdElementHost",
     [](CKelvaranDoc& d) {
         addBox(d, KIND_HUB, "Hub_", 10, 10, "0000000000B1");
         addBox(d, KIND_SWITCH, "Switch_", 20, 20, "0000000000B2");
         // The hub and the switch have taken numbers 1 and 2, so this host is number 3 and its
         // address ends in 3, seen as C0A80103 in the expected bytes.
         addHost(d, 30, 30, "0000000000B3");
     },
     "03000000 0400 " PLACEHOLDER "0180 01000000 01000000 0A000000 0A000000 05 'Hub_1' 0C '0000000000B1' "
     "0180 02000000 02000000 14000000 14000000 08 'Switch_2' 0C '0000000000B2' "
     "0180 03000000 00000000 1E000000 1E000000 06 'Host_3' C0A80103 FFFFFF00 C0A80164 0C '0000000000B3' "
     "0000"},
    {"RouterTwoInterfacesOneRoute", [](CKelvaranDoc& d) { addRouter(d, 200, 100); },
     "01000000 0200 " PLACEHOLDER "0180 01000000 04000000 C8000000 64000000 08 'Router_1' "
     "02000000 0A000001 FF000000 0C '0000000000A1' C0A80164 FFFFFF00 0C '0000000000A2' "
     "01000000 AC100000 FFFF0000 0A000002 01000000 00000000 "
     "0000"},
    {"Hub", [](CKelvaranDoc& d) { addBox(d, KIND_HUB, "Hub_", -5, 7, "0000000000C1"); },
     "01000000 0200 " PLACEHOLDER "0180 01000000 01000000 FBFFFFFF 07000000 05 'Hub_1' 0C '0000000000C1' 0000"},
    {"ManagedSwitch", [](CKelvaranDoc& d) { addBox(d, KIND_MANAGED_SWITCH, "Managed_switch_", 1, 2, ""); },
     "01000000 0200 " PLACEHOLDER "0180 01000000 03000000 01000000 02000000 10 'Managed_switch_1' 00 0000"},
    // CWSElement is 1 and its objects 2 to 5, so CWSConnection is 6.
    {"Connections",
     [](CKelvaranDoc& d) {
         addHost(d, 0, 0, "0000000000D1");
         addBox(d, KIND_HUB, "Hub_", 0, 0, "0000000000D2");
         addHost(d, 0, 0, "0000000000D3");
         connect(d, 1, 2, 0, 0);
         // The first connection writes the full class header. This second one writes only 0680,
         // the value 0x8006 with the low byte first: the high bit marks a reference and 6 is the
         // class index.
         connect(d, 3, 2, 0, 1);
     },
     "03000000 0400 " PLACEHOLDER
     "0180 01000000 00000000 00000000 00000000 06 'Host_1' C0A80101 FFFFFF00 C0A80164 0C '0000000000D1' "
     "0180 02000000 01000000 00000000 00000000 05 'Hub_2' 0C '0000000000D2' "
     "0180 03000000 00000000 00000000 00000000 06 'Host_3' C0A80103 FFFFFF00 C0A80164 0C '0000000000D3' "
     "0200 FFFF 6400 0D00 'CWSConnection' 01000000 02000000 00000000 00000000 "
     "0680 03000000 02000000 00000000 01000000"},
};

// Compares what the "Contents" bytes carry, position by position, so the order of elements and
// connections counts too. Tool, selection and settings are not looked at; tests that care about
// them check them on their own.
void expectSameDocument(const CKelvaranDoc& a, const CKelvaranDoc& b)
{
    EXPECT_EQ(a.elementCounter, b.elementCounter);
    // The sizes are asserted before the loops because both lists are indexed with the same i. A
    // failed ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(a.elements.size(), b.elements.size());
    for (std::size_t i = 0; i < a.elements.size(); ++i) {
        const CWSElement& x = *a.elements[i];
        const CWSElement& y = *b.elements[i];
        EXPECT_EQ(x.number, y.number);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.data, y.data) << "element " << x.number;
    }
    ASSERT_EQ(a.connections.size(), b.connections.size());
    for (std::size_t i = 0; i < a.connections.size(); ++i) {
        EXPECT_EQ(a.connections[i]->firstNumber, b.connections[i]->firstNumber);
        EXPECT_EQ(a.connections[i]->secondNumber, b.connections[i]->secondNumber);
        EXPECT_EQ(a.connections[i]->firstPort, b.connections[i]->firstPort);
        EXPECT_EQ(a.connections[i]->secondPort, b.connections[i]->secondPort);
    }
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

// Checks both directions against fixed bytes rather than only against each other, so a mistake
// made the same way in storing and loading still shows. An empty string from loadContents means
// success.
TEST_P(Golden, StoresTheLayoutAndLoadsItBack)
{
    CKelvaranDoc doc;
    GetParam().build(doc);
    const auto golden = bytesOf(GetParam().contents);
    EXPECT_EQ(storeContents(doc), golden);

    CKelvaranDoc loaded;
    ASSERT_EQ(loadContents(golden, loaded), "");
    expectSameDocument(loaded, doc);
    // Storing the loaded document again catches fields that loading would alter but
    // expectSameDocument does not compare.
    EXPECT_EQ(storeContents(loaded), golden);
}

INSTANTIATE_TEST_SUITE_P(Document, Golden, ::testing::ValuesIn(GOLDEN),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Document, ClassHeaderAppearsOncePerClass)
{
    const auto b = bytesOf(GOLDEN[2].contents);  // placeholder and three elements
    const std::string text(b.begin(), b.end());
    // Searching from the front and from the back finds the same position only when the name is not
    // repeated, although three more elements of the class follow the placeholder.
    EXPECT_EQ(text.find("CWSElement"), text.rfind("CWSElement"));
    // counter, count, new-class header, placeholder: the second element starts at 38.
    const std::size_t second = 4 + 2 + 16 + 16;
    // The tag 0x8001 is stored low byte first: the high bit says "class seen before" and 1 is the
    // index CWSElement got from the placeholder's header.
    EXPECT_EQ(b[second], 0x01);
    EXPECT_EQ(b[second + 1], 0x80);
}

TEST(Document, ElementWithoutDeviceStillSavesItsData)
{
    CKelvaranDoc doc;
    CWSElement& host = addHost(doc, 0, 0, "0000000000E1");
    // This states the precondition: the element was never given a device, so what is stored has to
    // come from its data. Index 1 below is the host, since the placeholder takes index 0.
    ASSERT_EQ(host.device(), nullptr);
    CKelvaranDoc loaded;
    ASSERT_EQ(loadContents(storeContents(doc), loaded), "");
    EXPECT_EQ(loaded.elements[1]->data, host.data);
}

TEST(Document, LoadKeepsTheCurrentToolAndClearsTheSelection)
{
    CKelvaranDoc source;
    addRouter(source, 0, 0);
    CKelvaranDoc doc;
    doc.currentTool = KIND_ROUTER;
    // The selection is a plain pointer into the element list. Loading replaces that list, so a
    // selection that was kept would point to an element the document no longer has.
    doc.selected = &addHost(doc, 0, 0, "");
    ASSERT_EQ(loadContents(storeContents(source), doc), "");
    EXPECT_EQ(doc.currentTool, KIND_ROUTER);
    EXPECT_EQ(doc.selected, nullptr);
    // The old host must be gone, not merged with the loaded router: counter, element count and
    // elements all have to match the source.
    expectSameDocument(doc, source);
}

// A document with something in it, to show that a refused load changes nothing.
struct OpenDocument {
    // The document gets elements, a connection, a tool and a selection, so that a partly applied
    // load would show in at least one of them. The snapshot is taken after the last change that
    // reaches the stored bytes.
    OpenDocument()
    {
        addHost(doc, 1, 2, "0000000000F1");
        addRouter(doc, 3, 4);
        connect(doc, 1, 2, 0, 1);
        doc.currentTool = KIND_HUB;
        // Index 1 is the first real element, because the placeholder sits at index 0.
        doc.selected = doc.elements[1].get();
        before = storeContents(doc);
        firstElement = doc.elements[1].get();
    }
    void expectUntouched() const
    {
        // The stored bytes cover counter, elements and connections. Tool and selection are not
        // part of that layout and need their own checks.
        EXPECT_EQ(storeContents(doc), before);
        EXPECT_EQ(doc.currentTool, KIND_HUB);
        EXPECT_EQ(doc.selected, firstElement);
        // Comparing addresses rejects a load that rebuilt equal elements: the very same object
        // must still be in place, or pointers held elsewhere would dangle.
        EXPECT_EQ(doc.elements[1].get(), firstElement);
    }
    CKelvaranDoc doc;
    std::vector<std::uint8_t> before;
    // Not owned and only compared, never followed, so the check stays valid even if a load had
    // destroyed the element.
    const CWSElement* firstElement;
};

// Cuts each golden document at every length from 0 to one byte short of complete. No prefix may
// pass as a shorter valid document.
TEST(Document, EveryTruncationIsRefused)
{
    for (const GoldenCase& c : GOLDEN) {
        const auto golden = bytesOf(c.contents);
        for (std::size_t n = 0; n < golden.size(); ++n) {
            // A fresh document for each cut, so that damage from one load cannot hide in or spill
            // into the next check.
            OpenDocument open;
            const std::string error = loadContents(std::span(golden).first(n), open.doc);
            // Two messages are possible: a fixed-size field that runs out gives "truncated data",
            // while a count or text length that promises more than is left gives "exceeds".
            EXPECT_TRUE(error.find("truncated data") != std::string::npos || error.find("exceeds") != std::string::npos)
                << c.name << " cut at " << n << ": " << error;
            open.expectUntouched();
        }
    }
}

// The golden bytes of a case with one hex run replaced (the run must occur once).
std::vector<std::uint8_t> patched(const char* contents, const char* from, const char* to)
{
    // Works on a copy of the golden bytes. Both runs use the bytesOf notation and may differ in
    // length, so a patch can also lengthen or shorten the data.
    auto b = bytesOf(contents);
    const auto f = bytesOf(from);
    const auto t = bytesOf(to);
    auto it = std::search(b.begin(), b.end(), f.begin(), f.end());
    // The second search starts one byte after the first hit, so it also finds an overlapping
    // repeat. A run that is missing or ambiguous would change the wrong field, or none, and the
    // case would then test something else. It throws because a gtest ASSERT cannot be used in a
    // function that returns a value.
    if (it == b.end() || std::search(it + 1, b.end(), f.begin(), f.end()) != b.end())
        throw std::invalid_argument(std::string("patch not unique: ") + from);
    // erase returns the position where the removed run began, which is where the new bytes go in.
    it = b.erase(it, it + std::ptrdiff_t(f.size()));
    b.insert(it, t.begin(), t.end());
    return b;
}

// Used for faults that are easier to build in a document than to patch in bytes. Storing writes
// the document as the builder left it, so the rule is tested when the bytes are loaded.
std::vector<std::uint8_t> stored(const std::function<void(CKelvaranDoc&)>& build)
{
    CKelvaranDoc doc;
    build(doc);
    return storeContents(doc);
}

// The bytes come from a function so that they are made inside the test. A patch that throws then
// fails its own case instead of stopping the program while the table is being initialized.
struct BadContents {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* error;  // part of the message
};
void PrintTo(const BadContents& c, std::ostream* os)
{
    *os << c.name;
}

// Short names for rows of GOLDEN, taken by position. They must stay below GOLDEN in this file,
// because they are read from it during initialization.
const char* const EMPTY = GOLDEN[0].contents;
const char* const ROUTER = GOLDEN[3].contents;
const char* const HUB = GOLDEN[4].contents;
const char* const CONNECTIONS = GOLDEN[6].contents;

// Counts and lengths have an escape to a wider form: a 16-bit count of FFFF is followed by a
// 32-bit one, so FFFF FFFFFF7F means 2147483647, and a text length byte FF is followed by 16 bits,
// so FF 0001 means 256. RouteCountExceedsData claims 2 routes with 22 bytes left: the one route of
// 20 bytes and the 2-byte connection count. The patched runs include neighbouring bytes to be
// unique; 01000000 FBFF hits the hub's kind because its x of -5 follows.
const BadContents BAD_CONTENTS[] = {
    {"TrailingByte", [] { return patched(CONNECTIONS, "00000000 01000000", "00000000 01000000 00"); },
     "1 bytes of trailing data after the connection list"},
    {"ElementCountExceedsData", [] { return patched(EMPTY, "0100 FFFF", "FFFF FFFFFF7F FFFF"); },
     "element list count 2147483647 exceeds"},
    {"ConnectionCountExceedsData", [] { return patched(HUB, "'0000000000C1' 0000", "'0000000000C1' 0500"); },
     "connection list count 5 exceeds the 0 bytes left"},
    {"InterfaceCountExceedsData", [] { return patched(ROUTER, "'Router_1' 02000000", "'Router_1' FFFFFF7F"); },
     "interface count 2147483647 exceeds"},
    {"NegativeInterfaceCount", [] { return patched(ROUTER, "'Router_1' 02000000", "'Router_1' FEFFFFFF"); },
     "interface count -2 is negative"},
    {"NegativeRouteCount", [] { return patched(ROUTER, "01000000 AC10", "FFFFFFFF AC10"); },
     "route count -1 is negative"},
    {"RouteCountExceedsData", [] { return patched(ROUTER, "01000000 AC10", "02000000 AC10"); },
     "route count 2 exceeds the 22 bytes left"},
    {"TextLengthExceedsData", [] { return patched(HUB, "05 'Hub_1'", "FF 0001 'Hub_1'"); }, "text length 256 exceeds"},
    {"UnknownClassName", [] { return patched(EMPTY, "'CWSElement'", "'CWSElemenX'"); },
     "unknown class name \"CWSElemenX\""},
    {"WrongSchema", [] { return patched(EMPTY, "6400", "6300"); }, "schema 99, expected 100"},
    {"ConnectionInElementList",
     [] { return bytesOf("00000000 0100 FFFF 6400 0D00 'CWSConnection' 00000000 00000000 00000000 00000000 0000"); },
     "the element list holds a connection"},
    {"ElementInConnectionList", [] { return patched(CONNECTIONS, "FFFF 6400 0D00 'CWSConnection'", "0180"); },
     "the connection list holds an element"},
    {"UnknownKind", [] { return patched(HUB, "01000000 FBFF", "07000000 FBFF"); }, "has unknown kind 7"},
    {"EmptyElementList", [] { return bytesOf("00000000 0000 0000"); }, "does not start with the placeholder"},
    {"PlaceholderNotFirst",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // Puts the host first and the placeholder second. Both are still present, so only
             // their order can be the reason for the refusal.
             std::swap(d.elements[0], d.elements[1]);
         });
     },
     "does not start with the placeholder"},
    {"SecondPlaceholder",
     [] {
         return stored(
             [](CKelvaranDoc& d) { d.elements.push_back(std::make_unique<CWSElement>(0, KIND_PLACEHOLDER)); });
     },
     "a second placeholder"},
    {"DuplicateNumber",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // addHost has already named this one Host_2 before the number is overwritten, so the
             // numbers clash and the names do not.
             addHost(d, 0, 0, "").number = 1;
         });
     },
     "element number 1 appears twice"},
    {"NumberAboveCounter",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // The host keeps number 1 while the counter falls to 0. With such a counter the next
             // new element would be given a number already in use.
             d.elementCounter = 0;
         });
     },
     "element number 1 outside 1 to the element counter 0"},
    {"NegativeCounter", [] { return patched(EMPTY, "00000000 0100", "FFFFFFFF 0100"); }, "negative element counter"},
    {"MissingElement",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // The stored connection is well formed; only the lookup of number 9 among the loaded
             // elements can reject it.
             connect(d, 1, 9, 0, 0);
         });
     },
     "connection 1-9 names missing element 9"},
    {"ConnectionToPlaceholder",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // Number 0 does exist, as the placeholder, but it is no device and cannot be the end
             // of a cable.
             connect(d, 0, 1, 0, 0);
         });
     },
     "names missing element 0"},
    {"SelfConnection",
     [] {
         return stored([](CKelvaranDoc& d) {
             addBox(d, KIND_HUB, "Hub_", 0, 0, "");
             // The two ends use different ports, so the case is refused for joining the hub to
             // itself and not for using one port twice.
             connect(d, 1, 1, 0, 1);
         });
     },
     "joins an element to itself"},
    {"RouterPortTooHigh",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             addRouter(d, 0, 0);
             // Two interfaces allow ports 0 and 1, which makes 2 the first value that is too high.
             connect(d, 1, 2, 0, 2);
         });
     },
     "port 2 out of range for router Router_2 with 2 interfaces"},
    {"RouterPortBelowMinusOne",
     [] {
         return stored([](CKelvaranDoc& d) {
             addRouter(d, 0, 0);
             addHost(d, 0, 0, "");
             // On a router -1 means that the port is not set yet, and that is accepted, as
             // UnsetRouterPortIsAccepted shows. So -2 is the first value that is too low.
             connect(d, 1, 2, -2, 0);
         });
     },
     "port -2 out of range"},
    {"HostPortTooHigh",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             addBox(d, KIND_HUB, "Hub_", 0, 0, "");
             // A host has a single interface, so port 0 is its only valid port.
             connect(d, 1, 2, 1, 0);
         });
     },
     "port 1 out of range for host Host_1 with 1 interface"},
    {"SwitchPortTooHigh",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             addBox(d, KIND_SWITCH, "Switch_", 0, 0, "");
             // Eight interfaces are numbered 0 to 7, so 8 is one past the last.
             connect(d, 1, 2, 0, 8);
         });
     },
     "port 8 out of range for switch Switch_2 with 8 interfaces"},
    {"ManagedSwitchPortNegative",
     [] {
         return stored([](CKelvaranDoc& d) {
             addBox(d, KIND_MANAGED_SWITCH, "Managed_switch_", 0, 0, "");
             addHost(d, 0, 0, "");
             connect(d, 1, 2, -5, 0);
         });
     },
     "port -5 out of range for managed switch Managed_switch_1"},
    {"TwoCablesOnAHostPort",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             addBox(d, KIND_HUB, "Hub_", 0, 0, "");
             connect(d, 1, 2, 0, 0);
             // The second cable names the host as its second end and uses another hub port. Only
             // host port 0 is shared, so the check has to look at both ends of every connection.
             connect(d, 2, 1, 1, 0);
         });
     },
     "port 0 of Host_1 has a cable already"},
    {"TwoCablesOnARouterPort",
     [] {
         return stored([](CKelvaranDoc& d) {
             addRouter(d, 0, 0);
             addHost(d, 0, 0, "");
             addHost(d, 0, 0, "");
             connect(d, 1, 2, 1, 0);
             // The same rule for a router: the cables come from two hosts and list their ends in
             // opposite order, and both land on router port 1.
             connect(d, 3, 1, 0, 1);
         });
     },
     "port 1 of Router_1 has a cable already"},
    {"CounterWouldOverflow",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // This is the largest 32-bit signed value, so numbering one more element would
             // overflow. HighestCounterThatLeavesRoomIsAccepted covers the value just below.
             d.elementCounter = 2147483647;
         });
     },
     "element counter 2147483647 would overflow"},
    {"DuplicateNames",
     [] {
         return stored([](CKelvaranDoc& d) {
             addHost(d, 0, 0, "");
             // The switch was created as Switch_2 and is then renamed to match the host. Kinds and
             // numbers differ, which shows that names must be unique across kinds.
             addBox(d, KIND_SWITCH, "Switch_", 0, 0, "").data.name = "Host_1";
         });
     },
     "two devices are named \"Host_1\""},
};

class BadContentsTest : public ::testing::TestWithParam<BadContents> {};

// Each case must fail with its own message, so a file refused for some other reason does not
// count. The open document must also survive the refusal.
TEST_P(BadContentsTest, IsRefusedAndLeavesTheDocument)
{
    OpenDocument open;
    const std::string error = loadContents(GetParam().bytes(), open.doc);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    open.expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Document, BadContentsTest, ::testing::ValuesIn(BAD_CONTENTS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Document, HighestCounterThatLeavesRoomIsAccepted)
{
    const auto b = stored([](CKelvaranDoc& d) {
        addHost(d, 0, 0, "");
        // One below the limit: the next element can still be given number 2147483647.
        d.elementCounter = 2147483646;
    });
    CKelvaranDoc doc;
    EXPECT_EQ(loadContents(b, doc), "");
}

TEST(Document, UnsetRouterPortIsAccepted)
{
    const auto b = stored([](CKelvaranDoc& d) {
        addRouter(d, 0, 0);
        addHost(d, 0, 0, "");
        // Port -1 on the router end says that no interface has been chosen yet, and such a
        // document has to open.
        connect(d, 1, 2, -1, 0);
    });
    CKelvaranDoc doc;
    EXPECT_EQ(loadContents(b, doc), "");
}

// --- the "Settings" stream -----------------------------------------------------

HostSettings everyService()
{
    HostSettings h;
    // All six service bits: 1 DHCP client, 2 DHCP server, 4 DNS client, 8 DNS server, 16 HTTP
    // client and 32 HTTP server add up to 63.
    h.services = 63;
    h.poolNext = {192, 168, 1, 50};
    h.poolMask = {255, 255, 255, 0};
    h.gateway = {192, 168, 1, 100};
    h.preferredDns = {192, 168, 1, 5};
    h.alternateDns = {192, 168, 1, 6};
    // Whether an address counts as set is kept in these flags, apart from the address itself, so
    // both have to survive the round trip.
    h.hasPool = h.hasGateway = h.hasPreferredDns = h.hasAlternateDns = true;
    h.dnsRecords = {{"www.kelvaran.sk", {192, 168, 1, 5}}, {"mail.kelvaran.sk", {192, 168, 1, 7}}};
    // The page of 300 characters does not fit a one-byte length, so this setting also exercises
    // the longer form that starts with FF.
    h.httpPages = {{"/index.html", "Welcome"}, {"/long.html", std::string(300, 'x')}};
    return h;
}

RouterSettings everyRouterSetting()
{
    RouterSettings r;
    r.hostname = "R1";
    // Two entries, matching the two interfaces addRouter creates; loading refuses any other count.
    // The entries have opposite values, so swapped flags or swapped interfaces would be noticed.
    r.interfaces = {{false, true}, {true, false}};
    r.ripEnabled = true;
    r.ripNetworks = {{10, 0, 0, 0}, {192, 168, 1, 0}};
    // The fourth value of a route is the interface it leaves by. The two routes use 0 and 1, the
    // only ones the router has.
    r.staticRoutes = {{{172, 16, 0, 0}, {255, 255, 0, 0}, {10, 0, 0, 2}, 0, 5},
                      {{0, 0, 0, 0}, {0, 0, 0, 0}, {192, 168, 1, 1}, 1, 1}};
    return r;
}

// Gives the first host and the first router of the document known settings.
void configure(CKelvaranDoc& doc, const HostSettings& host = everyService(),
               const RouterSettings& router = everyRouterSetting())
{
    // The flags make sure only the first device of each kind is configured. Later hosts and
    // routers, like hubs, stay without known settings and so get no record when stored.
    bool hostDone = false, routerDone = false;
    for (auto& e : doc.elements) {
        if (e->kind == KIND_HOST && !hostDone) {
            e->settings.known = hostDone = true;
            e->settings.host = host;
        } else if (e->kind == KIND_ROUTER && !routerDone) {
            e->settings.known = routerDone = true;
            e->settings.router = router;
        }
    }
}

// A host (1), a hub (2) and a router (3).
void threeDevices(CKelvaranDoc& d)
{
    // The order matters: with the placeholder at index 0, an element's index here equals its
    // number, which the tests use as elements[1] to elements[3] and which the settings bytes name.
    addHost(d, 0, 0, "0000000000E1");
    addBox(d, KIND_HUB, "Hub_", 0, 0, "0000000000E2");
    addRouter(d, 0, 0);
}

// The stream starts with version 1 and a count of 2 records, each headed by element number and
// kind. The host's 2A000000 is 42, that is 2 + 8 + 32. The DHCP fields and the two tables are
// there because those servers run. The unset alternate DNS address is still written as zeros, and
// 07 marks the three addresses that are set. For the router, the interface bytes 02 and 01 are the
// flags of {false, true} and {true, false}.
const char* const SETTINGS_GOLDEN =
    "0100 0200 "
    // host 1: DHCP, DNS and HTTP server
    "01000000 00000000 2A000000 "
    "C0A80132 FFFFFF00 C0A80164 C0A80105 00000000 07 "
    "0100 0F 'www.kelvaran.sk' C0A80105 "
    "0100 0B '/index.html' 07 'Welcome' "
    // router 3
    "03000000 04000000 02 'R1' 01 02000000 02 01 "
    "0100 0A000000 "
    "0100 AC100000 FFFF0000 0A000002 00000000 05000000";

// Builds the document that SETTINGS_GOLDEN describes. A change here must be matched in those
// bytes, and the other way round.
void goldenSettings(CKelvaranDoc& d)
{
    threeDevices(d);
    HostSettings h;
    h.services = 42;
    h.poolNext = {192, 168, 1, 50};
    h.poolMask = {255, 255, 255, 0};
    h.gateway = {192, 168, 1, 100};
    // No alternate DNS address follows, and its flag stays off, which gives the 00000000 in the
    // expected bytes.
    h.preferredDns = {192, 168, 1, 5};
    h.hasPool = h.hasGateway = h.hasPreferredDns = true;
    h.dnsRecords = {{"www.kelvaran.sk", {192, 168, 1, 5}}};
    h.httpPages = {{"/index.html", "Welcome"}};
    RouterSettings r;
    r.hostname = "R1";
    r.interfaces = {{false, true}, {true, false}};
    r.ripEnabled = true;
    r.ripNetworks = {{10, 0, 0, 0}};
    r.staticRoutes = {{{172, 16, 0, 0}, {255, 255, 0, 0}, {10, 0, 0, 2}, 0, 5}};
    configure(d, h, r);
}

TEST(Settings, StoresTheLayoutAndLoadsItBack)
{
    CKelvaranDoc doc;
    goldenSettings(doc);
    const auto golden = bytesOf(SETTINGS_GOLDEN);
    EXPECT_EQ(storeSettings(doc), golden);
    CKelvaranDoc loaded;
    // The stream names devices only by number and does not create them, so the receiving document
    // must already hold the same host, hub and router.
    threeDevices(loaded);
    ASSERT_EQ(loadSettings(golden, loaded), "");
    // The loop includes the placeholder and the hub, which have to remain without settings on both
    // sides.
    for (std::size_t i = 0; i < doc.elements.size(); ++i)
        EXPECT_EQ(loaded.elements[i]->settings, doc.elements[i]->settings) << "element " << i;
}

TEST(Settings, ElementsWithoutKnownSettingsHaveNoRecord)
{
    CKelvaranDoc doc;
    threeDevices(doc);
    // Version 1 and a count of 0: devices whose settings are not known are left out altogether,
    // not written as defaults.
    EXPECT_EQ(storeSettings(doc), bytesOf("0100 0000"));
}

// The settings for the one host and the one router of threeDevices; configure gives them to the
// document.
struct SettingsCase {
    const char* name;
    HostSettings host;
    RouterSettings router;
};
void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts from full settings and removes what the chosen services would not store. Without this the
// loaded settings could not equal the original, since that data never reaches the bytes.
HostSettings withServices(std::int32_t bits, HostSettings h = everyService())
{
    h.services = bits;
    // What a service that does not run has no room for.
    if (!(bits & 2)) {
        h.poolNext = h.poolMask = h.gateway = h.preferredDns = h.alternateDns = {};
        h.hasPool = h.hasGateway = h.hasPreferredDns = h.hasAlternateDns = false;
    }
    if (!(bits & 8))
        h.dnsRecords.clear();
    if (!(bits & 32))
        h.httpPages.clear();
    return h;
}

// Changes one thing in the full router settings, so that a failing case points to that field.
RouterSettings routerWith(const std::function<void(RouterSettings&)>& change)
{
    RouterSettings r = everyRouterSetting();
    change(r);
    return r;
}

// Each row must come back equal after storing and loading. NoService still lists two default
// interfaces, because their number has to agree with the router even when nothing is configured.
const SettingsCase SETTINGS_CASES[] = {
    {"EveryService", everyService(), everyRouterSetting()},
    {"NoService", withServices(0), RouterSettings{"", {{}, {}}, false, {}, {}}},
    {"DhcpClient", withServices(1), everyRouterSetting()},
    {"DhcpServer", withServices(2), everyRouterSetting()},
    {"DnsClient", withServices(4), everyRouterSetting()},
    {"DnsServer", withServices(8), everyRouterSetting()},
    {"HttpClient", withServices(16), everyRouterSetting()},
    {"HttpServer", withServices(32), everyRouterSetting()},
    {"DhcpServerWithoutGatewayOrDns",
     [] {
         HostSettings h = withServices(2);
         // The addresses stay filled in while their flags go off, so loading has to take "set"
         // from the flags and not from an address that is not zero.
         h.hasGateway = h.hasPreferredDns = h.hasAlternateDns = false;
         return h;
     }(),
     everyRouterSetting()},
    {"EmptyServerTables",
     [] {
         // The service bits stay on, so the server tables are written with no entries, which is
         // different from leaving them out.
         HostSettings h = everyService();
         h.dnsRecords.clear();
         h.httpPages.clear();
         return h;
     }(),
     everyRouterSetting()},
    // Stopped servers keep their tables, each alone and all three.
    {"StoppedServersKeepTheirTables",
     [] {
         HostSettings h = everyService();
         // Only the client bits run (21), while keptServers names the three servers (42). That is
         // what lets the pool, the records and the pages be stored although their servers are
         // stopped.
         h.services = 1 | 4 | 16;
         h.keptServers = 2 | 8 | 32;
         return h;
     }(),
     everyRouterSetting()},
    {"StoppedDnsServerBesideARunningWebServer",
     [] {
         HostSettings h = withServices(32 | 16);
         // withServices(48) cleared the DNS records because bit 8 is off. They are put back and
         // marked as kept, next to an HTTP server whose pages are stored because it runs.
         h.dnsRecords = everyService().dnsRecords;
         h.keptServers = 8;
         return h;
     }(),
     everyRouterSetting()},
    {"RipOffWithNetworks", everyService(), routerWith([](RouterSettings& r) { r.ripEnabled = false; })},
    {"AllShutAndPassive", everyService(), routerWith([](RouterSettings& r) {
         r.interfaces = {{true, true}, {true, true}};
     })},
    {"AllUpAndActive", everyService(), routerWith([](RouterSettings& r) {
         r.interfaces = {{false, false}, {false, false}};
     })},
    {"DefaultHostname", everyService(), routerWith([](RouterSettings& r) { r.hostname.clear(); })},
    {"NoStaticRoutes", everyService(), routerWith([](RouterSettings& r) { r.staticRoutes.clear(); })},
};

class SettingsRoundTrip : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsRoundTrip, LoadsBackWhatWasStored)
{
    CKelvaranDoc doc;
    threeDevices(doc);
    configure(doc, GetParam().host, GetParam().router);
    const auto bytes = storeSettings(doc);
    CKelvaranDoc loaded;
    threeDevices(loaded);
    ASSERT_EQ(loadSettings(bytes, loaded), "");
    EXPECT_EQ(loaded.elements[1]->settings, doc.elements[1]->settings);
    // The hub between the two configured devices must not pick up settings, which would happen if
    // records were matched by position instead of by number.
    EXPECT_FALSE(loaded.elements[2]->settings.known);
    EXPECT_EQ(loaded.elements[3]->settings, doc.elements[3]->settings);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsRoundTrip, ::testing::ValuesIn(SETTINGS_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// from and to are runs for patched, applied to SETTINGS_GOLDEN. from must occur there exactly
// once, so it often includes neighbouring fields.
struct BadSettings {
    const char* name;
    const char* from;
    const char* to;
    const char* error;
};
void PrintTo(const BadSettings& c, std::ostream* os)
{
    *os << c.name;
}

// The kept servers sit eight bits above the running ones. 2A010000 is 298 = 42 + 256 and would
// keep a client, bit 1; 2A020000 is 554 = 42 + 512 and would keep the DHCP server, bit 2, while it
// runs. Other flag fields are tested with an extra bit as well: 6A is 42 + 64, 17 is 7 + 16, and
// 0A is 2 + 8. The count 00FF is read low byte first as 65280.
const BadSettings BAD_SETTINGS[] = {
    {"NewerVersion", "0100 0200 01000000", "0200 0200 01000000", "version 2 is not supported"},
    {"CountExceedsData", "0100 0200 01000000", "0100 00FF 01000000", "element list count 65280 exceeds"},
    {"UnknownElement", "01000000 00000000 2A000000", "09000000 00000000 2A000000", "no host or router numbered 9"},
    {"RecordForAHub", "01000000 00000000 2A000000", "02000000 01000000 2A000000", "numbered 2 of kind 1"},
    {"KindDiffers", "03000000 04000000", "03000000 00000000", "numbered 3 of kind 0"},
    {"SameElementTwice", "03000000 04000000", "01000000 00000000", "element 1 appears twice"},
    {"UnknownServiceBits", "2A000000", "6A000000", "unknown service bits 106"},
    // Only a server's settings are kept, and only while it does not run.
    {"KeptClientSettings", "2A000000", "2A010000", "unknown service bits 298"},
    {"KeptSettingsOfARunningServer", "2A000000", "2A020000", "unknown service bits 554"},
    {"BitsAboveTheKeptServers", "2A000000", "2A004000", "unknown service bits 4194346"},
    {"UnknownDhcpFlags", "00000000 07", "00000000 17", "unknown DHCP server flags 23"},
    {"InterfaceCountDiffers", "01 02000000 02 01", "01 01000000 02 01", "1 interfaces where the router has 2"},
    {"UnknownInterfaceFlags", "02000000 02 01", "02000000 0A 01", "unknown interface flags 10"},
    {"UnknownRipState", "'R1' 01", "'R1' 02", "unknown RIP flags 2"},
    {"RouteOnMissingInterface", "0A000002 00000000 05000000", "0A000002 02000000 05000000",
     "static route on interface 2 the router does not have"},
    {"TrailingByte", "00000000 05000000", "00000000 05000000 00", "1 bytes of trailing data"},
};

class BadSettingsTest : public ::testing::TestWithParam<BadSettings> {};

TEST_P(BadSettingsTest, IsRefusedAndLeavesTheSettings)
{
    const auto bytes = patched(SETTINGS_GOLDEN, GetParam().from, GetParam().to);
    CKelvaranDoc doc;
    threeDevices(doc);
    const std::string error = loadSettings(bytes, doc);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    // rfind with position 0 is a test for a prefix: the message has to begin with the name of the
    // stream at fault.
    EXPECT_EQ(error.rfind("\"Settings\" stream: ", 0), 0u) << error;
    // In several cases the host's record is valid and the fault comes later, in the router's
    // record. The host must still have no settings, so nothing may be applied until the whole
    // stream has been accepted.
    for (const auto& e : doc.elements)
        EXPECT_FALSE(e->settings.known) << e->data.name;
}

INSTANTIATE_TEST_SUITE_P(Settings, BadSettingsTest, ::testing::ValuesIn(BAD_SETTINGS),
                         [](const auto& row) { return std::string(row.param.name); });

// The counterpart of the "Contents" test: no proper prefix of the stream may load, and none may
// leave settings behind, even when the cut falls after the complete host record.
TEST(Settings, EveryTruncationIsRefused)
{
    const auto golden = bytesOf(SETTINGS_GOLDEN);
    for (std::size_t n = 0; n < golden.size(); ++n) {
        CKelvaranDoc doc;
        threeDevices(doc);
        const std::string error = loadSettings(std::span(golden).first(n), doc);
        EXPECT_TRUE(error.find("truncated data") != std::string::npos || error.find("exceeds") != std::string::npos)
            << "cut at " << n << ": " << error;
        for (const auto& e : doc.elements)
            EXPECT_FALSE(e->settings.known);
    }
}

// Files in a directory of their own, removed afterwards.
class DocumentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs and tests apart. The name of a parameterized
        // test contains a slash, so the path can be more than one level deep, which
        // create_directories handles.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("kelvaran_doc_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Returns an empty vector when the file cannot be opened, so a missing file shows up in a
    // comparison and not as an error here.
    static std::vector<std::uint8_t> readFile(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& p, const std::vector<std::uint8_t>& b)
    {
        // The stream is a temporary, destroyed at the end of the statement, so the bytes are
        // written out and the file is closed before the caller goes on. An existing file is
        // truncated.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }

    // Three elements and two connections from the golden case, plus a router as number 4, so the
    // document has both a host and a router for configure to fill.
    static void build(CKelvaranDoc& doc)
    {
        GOLDEN[6].build(doc);
        addRouter(doc, 5, 5);
    }

    std::filesystem::path dir_;
};

TEST_F(DocumentFile, SaveOpenSaveGivesIdenticalFiles)
{
    CKelvaranDoc doc;
    build(doc);
    ASSERT_EQ(saveDocument(doc, path("a.ntw")), "");
    CKelvaranDoc opened;
    ASSERT_EQ(loadDocument(path("a.ntw"), opened), "");
    expectSameDocument(opened, doc);
    ASSERT_EQ(saveDocument(opened, path("b.ntw")), "");
    // Equal bytes over the whole file mean that nothing which varies between saves, such as a time
    // stamp, gets into it.
    EXPECT_EQ(readFile(path("a.ntw")), readFile(path("b.ntw")));

    std::vector<std::uint8_t> contents;
    ASSERT_EQ(CompoundFile::readContents(path("b.ntw"), contents), "");
    EXPECT_EQ(contents, storeContents(doc));
}

TEST_F(DocumentFile, SaveReplacesAnExistingFile)
{
    CKelvaranDoc doc;
    // The old file is no compound file at all; saving must not depend on being able to read what
    // it replaces.
    writeFile(path("a.ntw"), bytesOf("'old contents'"));
    ASSERT_EQ(saveDocument(doc, path("a.ntw")), "");
    CKelvaranDoc opened;
    EXPECT_EQ(loadDocument(path("a.ntw"), opened), "");
}

TEST_F(DocumentFile, SaveIntoMissingDirectoryFails)
{
    CKelvaranDoc doc;
    EXPECT_NE(saveDocument(doc, path("no/such/dir.ntw")).find("cannot write"), std::string::npos);
}

// A save that fails leaves the old file as it was and no temporary file;
// its message names the user's file and a plain reason.
TEST_F(DocumentFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    namespace fs = std::filesystem;
    const std::vector<std::uint8_t> old = bytesOf("'the old document'");
    // A row without a write function goes through saveDocument. The others hand their own writer
    // to writeFileSafely, which gives it the temporary path and reads an empty return as success.
    // That way a failure can be produced at a chosen step.
    const struct {
        const char* name;
        const char* file;  // under the test directory
        std::function<std::string(const std::string& file, const std::string& temp)> write;
        const char* reason;
    } rows[] = {
        {"MissingDirectory", "no/such/lab.ntw", nullptr, "No such file or directory"},
        {"ParentIsAFile", "lab.ntw/inner.ntw", nullptr, "Not a directory"},
        {"TargetIsADirectory", "folder.ntw", nullptr, "not a regular file"},
        {"WriterFails", "lab.ntw",
         [](const std::string&, const std::string& temp) {
             // Leaves a partial file and reports an error that holds the temporary path and a
             // library text. The message expected in the end has neither, only the user's path and
             // the plain reason.
             std::ofstream(temp) << "half a docu";
             return "cannot write \"" + temp + "\": No space left on device (libgsf: assertion 'x' failed)";
         },
         "No space left on device"},
        {"WriterRemovesItsFile", "lab.ntw",
         [](const std::string&, const std::string& temp) {
             // The writer claims success but its file is gone, so the failure comes only when the
             // temporary file is to be put in place.
             fs::remove(temp);
             return std::string();
         },
         "No such file or directory"},
        {"RenameFails", "lab.ntw",
         [](const std::string& file, const std::string& temp) {
             std::ofstream(temp) << "new";
             fs::remove(file);
             // The target was a regular file when the save began, unlike in TargetIsADirectory,
             // and becomes a directory while the writer runs. So the early check passes and the
             // final rename is what fails.
             fs::create_directories(file + "/busy");  // the target turns into a directory
             return std::string();
         },
         "Is a directory"},
    };
    for (const auto& row : rows) {
        // Every row starts from the same two entries, whatever the row before it did to them.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder.ntw");
        writeFile(path("lab.ntw"), old);
        const std::string file = path(row.file);
        const std::string error =
            row.write ? writeFileSafely(file, [&](const std::string& temp) { return row.write(file, temp); })
                      : saveDocument(CKelvaranDoc{}, file);
        // The whole message is compared, not a part of it, so a temporary path or a library text
        // left in it fails the row.
        EXPECT_EQ(error, "cannot write \"" + file + "\": " + row.reason) << row.name;
        // In RenameFails the writer itself has replaced lab.ntw with a directory, so there is no
        // old file left to compare.
        if (std::string(row.name) != "RenameFails") {
            EXPECT_EQ(readFile(path("lab.ntw")), old) << row.name;
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir_))
            left.push_back(entry.path().filename().string());
        // The order of directory entries is unspecified, so the names are sorted first. Exactly
        // the two starting names may remain, which rules out a leftover temporary file under any
        // name.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"folder.ntw", "lab.ntw"})) << row.name;
    }
}

TEST_F(DocumentFile, ASaveReplacesTheFileWholeAndKeepsItsPermissions)
{
    namespace fs = std::filesystem;
    writeFile(path("lab.ntw"), bytesOf("'old'"));
    fs::permissions(path("lab.ntw"), fs::perms(0640));
    CKelvaranDoc doc;
    build(doc);
    ASSERT_EQ(saveDocument(doc, path("lab.ntw")), "");
    // Saving puts a new file in place of the old one, and a new file would get default permissions
    // unless the old ones were carried over.
    EXPECT_EQ(fs::status(path("lab.ntw")).permissions(), fs::perms(0640));
    std::vector<std::uint8_t> contents;
    ASSERT_EQ(CompoundFile::readContents(path("lab.ntw"), contents), "");
    EXPECT_EQ(contents, storeContents(doc));
    // The saved document is the only entry, so the temporary file has gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DocumentFile, ASaveThroughASymbolicLinkReplacesTheFileItPointsTo)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "real");
    writeFile(path("real/lab.ntw"), bytesOf("'old'"));
    // The link's target is relative and is resolved from the link's own directory, not from the
    // working directory of the process.
    fs::create_symlink("real/lab.ntw", dir_ / "link.ntw");
    CKelvaranDoc doc;
    build(doc);
    ASSERT_EQ(saveDocument(doc, path("link.ntw")), "");
    // symlink_status looks at the link itself. Renaming a new file onto the link's path would have
    // replaced the link and left the real file old.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link.ntw")));
    std::vector<std::uint8_t> contents;
    ASSERT_EQ(CompoundFile::readContents(path("real/lab.ntw"), contents), "");
    EXPECT_EQ(contents, storeContents(doc));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
}

// Debian's python3-olefile, which knows nothing of our code, reads the file:
// "Contents" as before, "Settings" beside it.
TEST_F(DocumentFile, IndependentReaderSeesBothStreams)
{
    const char* python = "/usr/bin/python3";
    // Both the interpreter and the module have to be there; otherwise the test is skipped, since
    // their absence says nothing about the saved file.
    if (::access(python, X_OK) != 0 || std::system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-olefile is not installed";
    CKelvaranDoc doc;
    build(doc);
    configure(doc);
    ASSERT_EQ(saveDocument(doc, path("a.ntw")), "");

    // The script prints three lines: the list of streams, then each stream in hex. The file's path
    // reaches it as sys.argv[1].
    const std::string command = std::string(python) +
                                " -c 'import olefile, sys\n"
                                "o = olefile.OleFileIO(sys.argv[1])\n"
                                "print(o.listdir(streams=True, storages=True))\n"
                                "print(o.openstream(\"Contents\").read().hex())\n"
                                "print(o.openstream(\"Settings\").read().hex())' " +
                                path("a.ntw");
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // fread returns 0 at the end of the output, which ends the loop; shorter reads before that are
    // simply appended.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // The exit status is checked before the text, so an exception in the script is reported as
    // such and not as a confusing difference in output.
    ASSERT_EQ(::pclose(pipe), 0) << out;

    // Has to match Python's bytes.hex(): two lowercase digits for each byte and no separators. The
    // buffer of three holds the digits and the terminating zero.
    auto hex = [](const std::vector<std::uint8_t>& bytes) {
        std::string text;
        for (std::uint8_t b : bytes) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            text += two;
        }
        return text;
    };
    EXPECT_EQ(out, "[['Contents'], ['Settings']]\n" + hex(storeContents(doc)) + "\n" + hex(storeSettings(doc)) + "\n");
}

TEST_F(DocumentFile, SettingsSurviveAFile)
{
    CKelvaranDoc doc;
    build(doc);
    configure(doc);
    ASSERT_EQ(saveDocument(doc, path("a.ntw")), "");
    CKelvaranDoc opened;
    ASSERT_EQ(loadDocument(path("a.ntw"), opened), "");
    expectSameDocument(opened, doc);
    for (std::size_t i = 0; i < doc.elements.size(); ++i)
        EXPECT_EQ(opened.elements[i]->settings, doc.elements[i]->settings) << "element " << i;
    std::vector<std::uint8_t> contents;
    ASSERT_EQ(CompoundFile::readContents(path("a.ntw"), contents), "");
    EXPECT_EQ(contents, storeContents(doc));
}

// A file of the previous version holds "Contents" only.
TEST_F(DocumentFile, FileWithoutSettingsOpensAsBefore)
{
    CKelvaranDoc doc;
    build(doc);
    // writeContents stores the one stream directly, where saveDocument would add "Settings" beside
    // it.
    ASSERT_EQ(CompoundFile::writeContents(path("old.ntw"), storeContents(doc)), "");
    CKelvaranDoc opened;
    ASSERT_EQ(loadDocument(path("old.ntw"), opened), "");
    expectSameDocument(opened, doc);
    // A missing stream is no error: the document opens, and every element simply has no known
    // settings.
    for (const auto& e : opened.elements)
        EXPECT_FALSE(e->settings.known) << e->data.name;
}

TEST_F(DocumentFile, MalformedSettingsAreRefusedAndLeaveTheDocument)
{
    CKelvaranDoc doc;
    build(doc);
    configure(doc);
    auto settings = storeSettings(doc);
    // The version is a 16-bit number, low byte first, so changing 01 00 to 09 00 makes it 9.
    settings[0] = 9;  // version 9
    ASSERT_EQ(CompoundFile::writeDocument(path("bad.ntw"), storeContents(doc), settings), "");
    OpenDocument open;
    const std::string error = loadDocument(path("bad.ntw"), open.doc);
    EXPECT_NE(error.find("\"Settings\" stream: version 9 is not supported"), std::string::npos) << error;
    // "Contents" is valid in this file and only "Settings" is bad. The open document may therefore
    // not be replaced before both streams have been accepted.
    open.expectUntouched();
}

struct BadFile {
    const char* name;
    std::function<void(DocumentFile&, const std::string&)> make;  // nothing made: no file
    const char* error;
};
void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.name;
}

// DocumentFile already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadFileTest : public DocumentFile, public ::testing::WithParamInterface<BadFile> {
public:
    using DocumentFile::path;
    using DocumentFile::readFile;
    using DocumentFile::writeFile;
};

TEST_P(BadFileTest, IsRefusedQuietlyAndLeavesTheDocument)
{
    const std::string p = path("bad.ntw");
    if (GetParam().make)
        GetParam().make(*this, p);
    OpenDocument open;
    ::testing::internal::CaptureStderr();
    const std::string error = loadDocument(p, open.doc);
    // This ends the capture, which covers only the load, so anything a library prints while
    // reading the bad file lands in stderrText.
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    // The user's file name and a plain reason: no library texts.
    EXPECT_EQ(error.rfind("cannot open \"" + p + "\": ", 0), 0u) << error;
    for (const char* library : {"gsf", "assertion", "OLE2", "GLib"})
        EXPECT_EQ(error.find(library), std::string::npos) << error;
    EXPECT_EQ(stderrText, "");
    open.expectUntouched();
}

// Starts from a properly saved empty document and changes its raw bytes, so a case differs from a
// good file only by its edit. It returns void because it uses ASSERT.
void saveThenEdit(const std::string& p, const std::function<void(std::vector<std::uint8_t>&)>& edit)
{
    CKelvaranDoc doc;
    ASSERT_EQ(saveDocument(doc, p), "");
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Closed before the same path is opened again for writing. Truncating then matters for edits
    // that shorten the file, since old bytes would otherwise remain at its end.
    in.close();
    edit(b);
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// NoFile has no make function, so nothing exists at the path. CutCompoundFile expects only the
// file name in the message, leaving the exact reason open.
INSTANTIATE_TEST_SUITE_P(
    Document, BadFileTest,
    ::testing::Values(
        BadFile{"NoFile", nullptr, "No such file or directory"},
        BadFile{"EmptyFile", [](DocumentFile&, const std::string& p) { std::ofstream{p}; }, "not a topology document"},
        BadFile{"TextFile",
                [](DocumentFile&, const std::string& p) { std::ofstream(p) << "counter 0, one placeholder\n"; },
                "not a topology document"},
        BadFile{"Directory", [](DocumentFile&, const std::string& p) { std::filesystem::create_directory(p); },
                "not a regular file"},
        BadFile{"NoContentsStream",
                [](DocumentFile&, const std::string& p) {
                    saveThenEdit(p, [](std::vector<std::uint8_t>& b) {
                        // The directory entry's UTF-16 name: "Contents" becomes "Contentz".
                        const auto name = bytesOf("43006F006E00740065006E0074007300");
                        auto it = std::search(b.begin(), b.end(), name.begin(), name.end());
                        ASSERT_NE(it, b.end());
                        // In UTF-16 each letter takes two bytes, so the eighth letter, the final
                        // "s", is at offset 14. The name keeps its length and the rest of the
                        // directory entry stays consistent.
                        it[14] = 'z';
                    });
                },
                "no \"Contents\" stream"},
        BadFile{"CutCompoundFile",
                [](DocumentFile&, const std::string& p) { saveThenEdit(p, [](auto& b) { b.resize(b.size() / 2); }); },
                "bad.ntw"},
        BadFile{"TruncatedContents",
                [](DocumentFile&, const std::string& p) {
                    // The compound file itself is sound, but its stream ends inside the
                    // placeholder, after number, kind and x. The refusal has to come from reading
                    // the contents, not from opening the file.
                    ASSERT_EQ(CompoundFile::writeContents(
                                  p, bytesOf("00000000 0100 FFFF 6400 0A00 'CWSElement' 00000000 FFFFFFFF 00000000")),
                              "");
                },
                "truncated data"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
