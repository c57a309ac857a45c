// The named codes keep the numbers that consoles, dialogs and files carry,
// and a host's service bits follow the services it has.
#include <gtest/gtest.h>

#include "base/resultcode.h"
#include "devices/c_host.h"
#include "kernel/process.h"
#include "net/c_dnsresultlistener.h"
#include "services/c_httpresultlistener.h"
#include "services/c_servicehttpclient.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// The expected numbers are written out as literals, not taken from the enums, so renumbering an
// enumerator fails here even when all the code that uses it still compiles.
TEST(NamedCodes, KeepTheirNumbers)
{
    // Both columns are plain ints: a ResultCode goes through resultNumber, while the other enums
    // are cast directly. That lets one table hold five different enum types.
    const struct {
        const char* name;
        int value, expected;
    } rows[] = {
        {"Ok", resultNumber(ResultCode::Ok), 0},
        {"MissingService", resultNumber(ResultCode::MissingService), -2},
        {"Exists", resultNumber(ResultCode::Exists), -11},
        {"FileNotOpened", resultNumber(ResultCode::FileNotOpened), -21},
        {"FileMalformed", resultNumber(ResultCode::FileMalformed), -22},
        {"TextTooLong", resultNumber(ResultCode::TextTooLong), -23},
        {"RefusedAddress", resultNumber(ResultCode::RefusedAddress), -101},
        {"DnsResolved", int(DnsResult::Resolved), 0},
        {"DnsNotResolved", int(DnsResult::NotResolved), -1},
        {"DnsNoServer", int(DnsResult::NoServer), -1101},
        {"HttpPageReceived", int(HttpStatus::PageReceived), 0},
        {"HttpAddressKnown", int(HttpStatus::AddressKnown), 5},
        {"HttpConnected", int(HttpStatus::Connected), 8},
        {"HttpTimeout", int(HttpStatus::Timeout), -1001},
        {"HttpNameNotResolved", int(HttpStatus::NameNotResolved), -1103},
        {"HttpNoDnsClient", int(HttpStatus::NoDnsClient), -1104},
        {"HttpPageNotFound", int(HttpStatus::PageNotFound), -1201},
        {"HttpClientIdle", int(HttpClientState::Idle), 1},
        {"HttpClientNameGiven", int(HttpClientState::NameGiven), 2},
        {"HttpClientResolving", int(HttpClientState::Resolving), 3},
        {"HttpClientAddressKnown", int(HttpClientState::AddressKnown), 5},
        {"HttpClientConnected", int(HttpClientState::Connected), 7},
        {"HttpClientFinished", int(HttpClientState::Finished), 9},
        {"ActivateDirect", int(ActivationMode::Direct), 0},
        {"ActivateDelay", int(ActivationMode::Delay), 1},
        {"ActivateAt", int(ActivationMode::At), 2},
        {"ActivateAfter", int(ActivationMode::After), 3},
        {"ActivateBefore", int(ActivationMode::Before), 4},
    };
    // EXPECT keeps the loop going after a mismatch, so a single run names every row whose number
    // moved.
    for (const auto& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.name;
}

// The bits are checked after each creation rather than once at the end, so a service that sets the
// wrong bit is caught at its own row.
TEST(NamedCodes, ServiceBitsFollowTheCreatedServices)
{
    NetworkBench bench;
    C_Host& host = bench.add<C_Host>("H", MacAddress("000000000001"));
    EXPECT_EQ(host.serviceBits(), 0);
    const struct {
        const char* name;
        // A pointer to member lets one loop call six differently named creators on the same host.
        ResultCode (C_Host::*create)();
        int bit;
    } rows[] = {
        {"DnsServer", &C_Host::createDnsServer, DNS_SERVER},    {"HttpClient", &C_Host::createHttpClient, HTTP_CLIENT},
        {"DhcpServer", &C_Host::createDhcpServer, DHCP_SERVER}, {"DnsClient", &C_Host::createDnsClient, DNS_CLIENT},
        {"HttpServer", &C_Host::createHttpServer, HTTP_SERVER}, {"DhcpClient", &C_Host::createDhcpClient, DHCP_CLIENT},
    };
    int expected = 0;
    for (const auto& row : rows) {
        ASSERT_EQ((host.*row.create)(), ResultCode::Ok) << row.name;
        // The mask accumulates: after the second row it is DNS_SERVER | HTTP_CLIENT, and the host
        // must report exactly those two bits.
        expected |= row.bit;
        EXPECT_EQ(host.serviceBits(), expected) << row.name;
        // A refused second creation must not disturb the bits either, which the next row's
        // comparison would show.
        EXPECT_EQ((host.*row.create)(), ResultCode::Exists) << row.name;
    }
    // The rows together must cover the whole mask, so a bit added to ALL_SERVICE_BITS needs a row
    // here as well.
    EXPECT_EQ(expected, ALL_SERVICE_BITS);
}

}  // namespace
