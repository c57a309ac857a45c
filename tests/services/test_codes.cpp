// A host's service bits follow the services it has (the numbers of the
// named codes are static_asserts beside them).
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

TEST(NamedCodes, ServiceBitsFollowTheCreatedServices)
{
    NetworkBench bench;
    C_Host& host = bench.add<C_Host>("H", MacAddress("000000000001"));
    EXPECT_EQ(host.serviceBits(), 0);
    // Member function pointers let one loop call all six creators.
    const struct {
        const char* name;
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
        // Bits add up from row to row, so the comparison also shows that creating one service
        // leaves the bits of earlier ones set.
        expected |= row.bit;
        EXPECT_EQ(host.serviceBits(), expected) << row.name;
        // A second call is refused, and the next row's comparison would reveal a bit changed by
        // it.
        EXPECT_EQ((host.*row.create)(), ResultCode::Exists) << row.name;
    }
    // Ties the table to the mask: a bit in ALL_SERVICE_BITS without a row here makes this fail.
    EXPECT_EQ(expected, ALL_SERVICE_BITS);
}

}  // namespace
