// The configuration files of the three servers: round trips, refused files
// that leave the running table alone, and every loader over thousands of
// mutated files.
#include <cstdio>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_servicedhcpserver.h"
#include "services/c_messagecodec.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

using Bytes = std::vector<std::uint8_t>;

// Joins without a separator and so relies on TempDir() ending in one. Names are fixed, so tests
// that may run at the same time need different ones.
std::string tempFile(const char* name)
{
    return ::testing::TempDir() + name;
}

// ASSERT returns from this helper only; after a failed write the calling test carries on.
void writeBytes(const std::string& file, const Bytes& b)
{
    ASSERT_TRUE(writeConfigFile(file, b));
}

// Byte flips, truncations and insertions of `seed`, deterministic.
std::vector<Bytes> mutations(const Bytes& seed, int count)
{
    // The fixed seed gives the same sequence on each run, so a failing mutation can be reproduced.
    std::mt19937 random(12345);
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) {
        Bytes b = seed;
        const int edits = 1 + int(random() % 4);
        // One to four edits are made, but a truncation at position 0 empties the file and ends
        // them, since the modulo below needs a size above zero.
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const std::size_t at = random() % b.size();
            switch (random() % 4) {
            case 0:
                b[at] = std::uint8_t(random());
                break;
            case 1:
                // at is less than the size, so this removes at least one byte, possibly all of
                // them.
                b.resize(at);
                break;
            case 2:
                b.insert(b.begin() + std::ptrdiff_t(at), std::uint8_t(random()));
                break;
            default:
                // Flips the top bit. In the last byte of a little-endian integer that is the sign:
                // a count of 1 becomes a large negative number.
                b[at] ^= 0x80;
                break;
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Every mutation is refused or decodes to a configuration that encodes back
// to itself.
template <class Config>
void survivesMutations(const Config& sample)
{
    // Counts the mutations that still decode. Many may, since a changed letter in a name leaves a
    // valid file.
    int accepted = 0;
    for (const Bytes& b : mutations(sample.encode(), 3000)) {
        Config c;
        if (Config::decode(b, c) != ResultCode::Ok)
            continue;
        ++accepted;
        Config again;
        // The comparison is with c's own encoding, not with the mutated bytes: what was accepted
        // must be stable through another round.
        ASSERT_EQ(Config::decode(c.encode(), again), ResultCode::Ok);
        ASSERT_EQ(again.encode(), c.encode());
    }
    // At least one mutation must be refused, or the decoder would not be checking its input at
    // all.
    EXPECT_LT(accepted, 3000);
}

DnsConfiguration dnsSample()
{
    DnsConfiguration c;
    c.records = {{"www.kelvaran.sk", ip(192, 168, 1, 5)}, {"dns", ip(192, 168, 1, 3)}};
    return c;
}
HttpConfiguration httpSample()
{
    HttpConfiguration c;
    // The empty second page puts a text of length zero into the seed file.
    c.pages = {{"/index.html", "Vitajte"}, {"/a.html", ""}};
    return c;
}
// A consistent state: leases on .50 and .51, with .52 as the next address to hand out.
DhcpConfiguration dhcpSample()
{
    DhcpConfiguration c;
    c.poolNext = ip(192, 168, 1, 52);
    c.poolMask = ip(255, 255, 255, 0);
    c.poolConfigured = 1;
    c.gateway = ip(192, 168, 1, 1);
    c.hasGateway = 1;
    c.leases = {{"00000000000a", ip(192, 168, 1, 50), ip(255, 255, 255, 0), ip(192, 168, 1, 1), {}, {}},
                {"00000000000b", ip(192, 168, 1, 51), ip(255, 255, 255, 0), ip(192, 168, 1, 1), {}, {}}};
    return c;
}

TEST(ConfigLoaders, SurviveMutatedFiles)
{
    survivesMutations(dnsSample());
    survivesMutations(httpSample());
    survivesMutations(dhcpSample());
}

TEST(ConfigLoaders, RefuseCountsAndLengthsThatDoNotMatchTheData)
{
    // Encodes one integer with the codec's own writer, so the rows below can state counts and
    // lengths as numbers.
    const auto le = [](std::int32_t v) {
        C_MessageWriter w;
        w.putInt(v);
        return w.data();
    };
    const auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Bytes text3 = cat({le(3), {'a', 'b', 'c'}});
    const Bytes addr = {1, 2, 3, 4};
    // The layout is count, capacity, then for each record a length-prefixed name and four address
    // bytes. The two Ok rows are the baseline, and most others spoil one field of it: "count above
    // the records" promises two records and supplies one.
    const struct {
        const char* what;
        Bytes bytes;
        ResultCode result;
    } rows[] = {
        {"empty file", {}, ResultCode::FileMalformed},
        {"no records", cat({le(0), le(128)}), ResultCode::Ok},
        {"one record", cat({le(1), le(128), text3, addr}), ResultCode::Ok},
        {"count above the records", cat({le(2), le(128), text3, addr}), ResultCode::FileMalformed},
        {"negative count", cat({le(-1), le(128)}), ResultCode::FileMalformed},
        {"capacity below count", cat({le(1), le(0), text3, addr}), ResultCode::FileMalformed},
        {"absurd capacity", cat({le(0), le(0x7FFFFFFF)}), ResultCode::FileMalformed},
        {"text past the end", cat({le(1), le(128), le(400), {'a'}}), ResultCode::FileMalformed},
        {"negative text length", cat({le(1), le(128), le(-5), addr}), ResultCode::FileMalformed},
        {"trailing bytes", cat({le(0), le(128), {0}}), ResultCode::FileMalformed},
    };
    for (const auto& row : rows) {
        // A fresh object for each row, so nothing decoded earlier can carry over.
        DnsConfiguration c;
        EXPECT_EQ(DnsConfiguration::decode(row.bytes, c), row.result) << row.what;
    }
}

// A host with all three servers, configured.
struct Servers : ::testing::Test {
    // Declared before host, which is created through it.
    NetworkBench bench;
    C_Host& host = bench.add<C_Host>("H", MacAddress("000000000001"));
    Servers()
    {
        EXPECT_EQ(host.createDnsServer(), ResultCode::Ok);
        EXPECT_EQ(host.createHttpServer(), ResultCode::Ok);
        EXPECT_EQ(host.createDhcpServer(), ResultCode::Ok);
        EXPECT_EQ(host.getDnsServer()->addRecord("www", ip(192, 168, 1, 5)), ResultCode::Ok);
        EXPECT_EQ(host.getHttpServer()->addPage("/index.html", "Vitajte"), ResultCode::Ok);
        EXPECT_EQ(host.getDhcpServer()->setPool(ip(192, 168, 1, 50), ip(255, 255, 255, 0)), ResultCode::Ok);
        // Hands the first pool address, .50, to this client. That makes the single lease and moves
        // the pool on to .51, and the tests below count on both.
        host.getDhcpServer()->buildAnswer("00000000000a");
    }
};

TEST_F(Servers, SaveAndLoadRoundTripWithTheirLogLines)
{
    const std::string dnsFile = tempFile("dns.cfg"), httpFile = tempFile("http.cfg"), dhcpFile = tempFile("dhcp.cfg");
    ASSERT_EQ(host.getDnsServer()->saveConfiguration(dnsFile), ResultCode::Ok);
    ASSERT_EQ(host.getHttpServer()->saveConfiguration(httpFile), ResultCode::Ok);
    ASSERT_EQ(host.getDhcpServer()->saveConfiguration(dhcpFile), ResultCode::Ok);

    // The second host's servers start without the records, page and lease of the first, so what
    // they hold afterwards came from the files.
    C_Host& other = bench.add<C_Host>("O", MacAddress("000000000002"));
    ASSERT_EQ(other.createDnsServer(), ResultCode::Ok);
    ASSERT_EQ(other.createHttpServer(), ResultCode::Ok);
    ASSERT_EQ(other.createDhcpServer(), ResultCode::Ok);
    EXPECT_EQ(other.getDnsServer()->loadConfiguration(dnsFile), ResultCode::Ok);
    EXPECT_EQ(other.getHttpServer()->loadConfiguration(httpFile), ResultCode::Ok);
    EXPECT_EQ(other.getDhcpServer()->loadConfiguration(dhcpFile), ResultCode::Ok);
    EXPECT_EQ(other.getDnsServer()->getRecords(), host.getDnsServer()->getRecords());
    EXPECT_EQ(other.getHttpServer()->getPages(), host.getHttpServer()->getPages());
    // Comparing the encodings covers the pool and the options as well as the leases.
    EXPECT_EQ(other.getDhcpServer()->getConfiguration().encode(), host.getDhcpServer()->getConfiguration().encode());
    EXPECT_EQ(other.getDhcpServer()->getConfiguration().poolNext, ip(192, 168, 1, 51));

    EXPECT_TRUE(bench.logged("H: save DNS Server configuration to file (' " + dnsFile + " ')"));
    EXPECT_TRUE(bench.logged("O: load HTTP Server configuration from file (' " + httpFile + " ')"));
    EXPECT_TRUE(bench.logged("O: load DHCP Server configuration from file (' " + dhcpFile + " ')"));
}

TEST_F(Servers, ABadFileIsRefusedAndTheRunningTableStays)
{
    const std::string file = tempFile("bad.cfg");
    // Read as a DNS or HTTP file: count 1, capacity 128, then two bytes, too few for the length of
    // a text. As a DHCP file it ends before the fixed fields do.
    writeBytes(file, {1, 0, 0, 0, 128, 0, 0, 0, 9, 0});
    EXPECT_EQ(host.getDnsServer()->loadConfiguration(file), ResultCode::FileMalformed);
    EXPECT_EQ(host.getHttpServer()->loadConfiguration(file), ResultCode::FileMalformed);
    EXPECT_EQ(host.getDhcpServer()->loadConfiguration(file), ResultCode::FileMalformed);
    // Each table still has the one entry made by the constructor, so a refused load neither clears
    // nor partly fills it.
    EXPECT_EQ(host.getDnsServer()->getRecords().size(), 1u);
    EXPECT_EQ(host.getHttpServer()->getPages().size(), 1u);
    EXPECT_EQ(host.getDhcpServer()->getLeases().size(), 1u);

    // The directory does not exist, so a load finds no file and a save cannot create one.
    const std::string missing = tempFile("no/such/dir/x.cfg");
    EXPECT_EQ(host.getDnsServer()->loadConfiguration(missing), ResultCode::FileNotOpened);
    EXPECT_EQ(host.getHttpServer()->saveConfiguration(missing), ResultCode::FileNotOpened);
    EXPECT_EQ(host.getDnsServer()->getRecords().size(), 1u);
}

TEST_F(Servers, PagesAreSizedToFitOneAnswer)
{
    C_ServiceHttpServer& http = *host.getHttpServer();
    EXPECT_EQ(http.addPage("/index.html", "again"), ResultCode::Exists);
    // The limit applies to path and content together: "/big" takes four characters, so the full
    // length is refused and four fewer fit. The refused page is not stored, otherwise the next
    // call would return Exists.
    EXPECT_EQ(http.addPage("/big", std::string(HttpMessage::MAX_TEXT_LENGTH, 'x')), ResultCode::TextTooLong);
    EXPECT_EQ(http.addPage("/big", std::string(HttpMessage::MAX_TEXT_LENGTH - 4, 'x')), ResultCode::Ok);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(http.addPage("/p" + std::to_string(i), "x"), ResultCode::Ok);
    // /index.html, /big and the 200 pages of the loop make 202.
    EXPECT_GE(http.getCapacity(), 202);
    EXPECT_EQ(host.createHttpServer(), ResultCode::Exists);
    // A client can live beside the server on one host; only a second one of the same kind is
    // refused.
    EXPECT_EQ(host.createHttpClient(), ResultCode::Ok);
    EXPECT_EQ(host.createHttpClient(), ResultCode::Exists);
}

}  // namespace
