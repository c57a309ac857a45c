// The application messages and configuration files against bytes written
// out by hand from their documented layouts: encoding gives exactly these
// bytes, decoding them gives the same values back, and a message cut
// short is refused.
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "devices/c_servicedhcpserver.h"
#include "services/c_messagecodec.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Builds the bytes by shifting rather than with the codec's writer, so the expected data is
// independent of the code under test. The lowest byte comes first: 0x12345678 gives 78 56 34 12.
Bytes le(std::int32_t v)
{
    const auto u = std::uint32_t(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}
// A four-byte length and the characters, with no terminator: "ab" becomes 02 00 00 00 61 62.
Bytes text(const std::string& s)
{
    return cat({le(std::int32_t(s.size())), Bytes(s.begin(), s.end())});
}

DnsMessage dnsMessage()
{
    DnsMessage m;
    m.name = "ab";
    m.address = IpAddress(1, 2, 3, 4);
    m.found = 1;
    return m;
}

HttpMessage httpMessage()
{
    HttpMessage m;
    m.path = "/x";
    m.content = "hi";
    m.found = 1;
    return m;
}

// The addresses differ from field to field, so two fields written in the wrong order would show.
// The alternate DNS stays unset and must appear as four zero bytes and a zero flag.
DhcpMessage dhcpMessage()
{
    DhcpMessage m;
    m.mac = "00000000000a";
    m.ip = IpAddress(10, 0, 0, 5);
    m.mask = IpAddress(255, 255, 255, 0);
    m.hasAddress = 1;
    m.gateway = IpAddress(10, 0, 0, 1);
    m.hasGateway = 1;
    m.preferredDns = IpAddress(10, 0, 0, 3);
    m.hasPreferredDns = 1;
    m.transactionId = 0x12345678;
    m.server = IpAddress(10, 0, 0, 4);
    return m;
}

// Sets the alternate DNS but neither gateway nor preferred DNS, the reverse of dhcpMessage(), so a
// flag tied to the wrong address would be noticed.
DhcpConfiguration dhcpConfiguration()
{
    DhcpConfiguration c;
    c.poolNext = IpAddress(10, 0, 0, 50);
    c.poolMask = IpAddress(255, 255, 255, 0);
    c.poolConfigured = 1;
    c.alternateDns = IpAddress(10, 0, 0, 4);
    c.hasAlternateDns = 1;
    c.capacity = 8;
    DhcpLease l;
    l.mac = "0b";
    l.ip = IpAddress(10, 0, 0, 50);
    l.mask = IpAddress(255, 255, 255, 0);
    // This flag has no place in the encoded lease, which is the MAC text and five addresses;
    // decoding has to work it out again.
    l.hasAddress = 1;
    c.leases.push_back(l);
    return c;
}

// One row of the table. The std::function hides the concrete type, so messages and configurations
// can share one loop.
struct Golden {
    const char* name;
    Bytes encoded;                                   // what encode() gives
    Bytes expected;                                  // written from the layout
    std::function<bool(const Bytes&, Bytes&)> redo;  // decode, then encode again
    bool message;                                    // a message: cut short it is refused
};

// For types whose decode() returns bool. On a refusal out is left untouched.
template <class T>
std::function<bool(const Bytes&, Bytes&)> messageRedo()
{
    return [](const Bytes& in, Bytes& out) {
        T m;
        if (!T::decode(in, m))
            return false;
        out = m.encode();
        return true;
    };
}

// The same for configuration files, whose decode() returns a ResultCode instead.
template <class T>
std::function<bool(const Bytes&, Bytes&)> fileRedo()
{
    return [](const Bytes& in, Bytes& out) {
        T c;
        if (T::decode(in, c) != ResultCode::Ok)
            return false;
        out = c.encode();
        return true;
    };
}

TEST(MessageFields, EncodeToTheLayoutAndDecodeBack)
{
    // The twelve bytes between content and found in an HttpMessage, which stay zero because
    // httpMessage() sets nothing there.
    const Bytes zeros12(12, 0);
    DnsConfiguration dns;
    dns.records.push_back({"a", IpAddress(1, 2, 3, 4)});
    HttpConfiguration http;
    // Set explicitly, whereas dns keeps its default and must encode SERVER_TABLE_CAPACITY.
    http.capacity = 2;
    http.pages.push_back({"/", "ok"});
    const Golden rows[] = {
        {"DnsMessage", dnsMessage().encode(), cat({text("ab"), {1, 2, 3, 4}, le(1)}), messageRedo<DnsMessage>(), true},
        {"HttpMessage", httpMessage().encode(), cat({text("/x"), text("hi"), zeros12, le(1)}),
         messageRedo<HttpMessage>(), true},
        {"DhcpMessage", dhcpMessage().encode(),
         cat({text("00000000000a"),
              {10, 0, 0, 5},
              {255, 255, 255, 0},
              le(1),
              {10, 0, 0, 1},
              le(1),
              {10, 0, 0, 3},
              le(1),
              {0, 0, 0, 0},
              le(0),
              le(0x12345678),
              {10, 0, 0, 4}}),
         messageRedo<DhcpMessage>(), true},
        {"DnsConfiguration", dns.encode(), cat({le(1), le(SERVER_TABLE_CAPACITY), text("a"), {1, 2, 3, 4}}),
         fileRedo<DnsConfiguration>(), false},
        {"HttpConfiguration", http.encode(), cat({le(1), le(2), text("/"), text("ok")}), fileRedo<HttpConfiguration>(),
         false},
        {"DhcpConfiguration", dhcpConfiguration().encode(),
         cat({{10, 0, 0, 50},
              {255, 255, 255, 0},
              le(1),
              {0, 0, 0, 0},
              le(0),
              {0, 0, 0, 0},
              le(0),
              {10, 0, 0, 4},
              le(1),
              le(1),
              le(8),
              text("0b"),
              {10, 0, 0, 50},
              {255, 255, 255, 0},
              {0, 0, 0, 0},
              {0, 0, 0, 0},
              {0, 0, 0, 0}}),
         fileRedo<DhcpConfiguration>(), false},
    };
    for (const Golden& row : rows) {
        EXPECT_EQ(row.encoded, row.expected) << row.name;
        Bytes again;
        // Decodes the handwritten bytes, not the encoder's output, so an error made alike in both
        // directions cannot cancel out.
        ASSERT_TRUE(row.redo(row.expected, again)) << row.name;
        EXPECT_EQ(again, row.expected) << row.name;
        Bytes cut = row.expected;
        // One missing byte is enough: it shortens the last field of each layout.
        cut.pop_back();
        EXPECT_FALSE(row.redo(cut, again)) << row.name;
        // Extra bytes are checked for files only; the test makes no claim about messages with a
        // tail.
        if (!row.message) {
            Bytes longer = row.expected;
            longer.push_back(0);
            EXPECT_FALSE(row.redo(longer, again)) << row.name << ": a file with trailing bytes";
        }
    }
}

TEST(MessageFields, DecodedDhcpLeaseTakesItsFlagsFromTheValues)
{
    DhcpConfiguration c;
    ASSERT_EQ(DhcpConfiguration::decode(dhcpConfiguration().encode(), c), ResultCode::Ok);
    ASSERT_EQ(c.leases.size(), 1u);
    // Compares the whole lease, including hasAddress, which the bytes do not carry.
    EXPECT_EQ(c.leases[0], dhcpConfiguration().leases[0]);
    // The stored capacity is kept as it was, not recomputed from the single lease.
    EXPECT_EQ(c.capacity, 8);
    EXPECT_EQ(c.alternateDns, IpAddress(10, 0, 0, 4));
}

}  // namespace
