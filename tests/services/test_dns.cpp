// Name resolution across a switch: the client's attempts and cache, the
// server's table, and ping by name.
#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "services/c_ping.h"
#include "services/c_server.h"
#include "services/c_servicednsclient.h"
#include "services/c_servicednsserver.h"
#include "support/captureconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Takes plain ints so that computed octets such as 100 + i can be passed; each is cut to its low
// eight bits.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);
const IpAddress IP_DNS = ip(192, 168, 1, 3), IP_CLIENT = ip(192, 168, 1, 10);

// Copies the inherited resolvedIp in each callback, so codes[i] and addresses[i] belong to the
// same answer. A failed lookup adds an address too, which is why tests that expect failures look
// at codes.
struct Results : C_DnsResultListener {
    void onNameResolved(DnsResult result) override
    {
        codes.push_back(result);
        addresses.push_back(resolvedIp);
    }
    std::vector<DnsResult> codes;
    std::vector<IpAddress> addresses;
};

// Client C and DNS server D on a switch; D knows host1..host6.
struct Dns : ::testing::Test {
    // Must stay the first member: the references below are initialised by calls on it, in
    // declaration order.
    NetworkBench bench;
    C_Host& client = bench.add<C_Host>("C", MacAddress("00000000000c"));
    C_Host& dns = bench.add<C_Host>("D", MacAddress("00000000000d"));
    C_Switch& sw = bench.add<C_Switch>("S");
    Results results;

    // Gives the client no DNS address, so each test picks a preferred server, an alternate one or
    // none. The checks are EXPECT because a constructor cannot use ASSERT, which returns from the
    // function.
    Dns()
    {
        client.getInterface(0)->setIpMask(IP_CLIENT, MASK_24);
        dns.getInterface(0)->setIpMask(IP_DNS, MASK_24);
        sw.addInterfaces("0000000000f0", 3);
        bench.connect(client.getInterface(0), sw.getInterface(0));
        bench.connect(dns.getInterface(0), sw.getInterface(1));
        EXPECT_EQ(client.createDnsClient(), ResultCode::Ok);
        EXPECT_EQ(dns.createDnsServer(), ResultCode::Ok);
        server().start();
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(server().addRecord("host" + std::to_string(i), ip(192, 168, 1, 100 + i)), ResultCode::Ok);
        // Bench time is in nanoseconds, so this is one simulated millisecond.
        bench.runUntil(1e6);
    }
    C_ServiceDnsServer& server() { return *dns.getDnsServer(); }
    // The cast is unchecked and relies on createDnsClient() having run in the constructor.
    C_ServiceDnsClient& resolver() { return *static_cast<C_ServiceDnsClient*>(client.getDnsClient()); }
    // Asks, then runs the clock one millisecond beyond the present time. That covers all retries,
    // so a test can read results as soon as this returns.
    void resolve(const std::string& name)
    {
        resolver().resolve(name, &results);
        bench.runUntil(bench.now() + 1e6);
    }
};

TEST_F(Dns, WithoutServerAddressesTheClientReportsAtOnce)
{
    resolve("host1");
    // Comparing the whole vector also proves that the listener was called exactly once.
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::NoServer}));
    EXPECT_TRUE(bench.logged("C DNS klient nedisponuje IP adresami DNS serverov"));
    EXPECT_FALSE(bench.logged("C DNS klient poslal ziadost"));
}

TEST_F(Dns, AKnownNameIsResolvedAndThenServedFromTheCache)
{
    client.setPreferredDns(IP_DNS);
    resolve("host2");
    resolve("host2");
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::Resolved, DnsResult::Resolved}));
    EXPECT_EQ(results.addresses, (std::vector<IpAddress>{ip(192, 168, 1, 102), ip(192, 168, 1, 102)}));
    // Two lookups but one query on the wire: the second answer comes from the cache.
    EXPECT_EQ(bench.count("C DNS klient poslal ziadost"), 1);
    EXPECT_EQ(bench.count("C DNS zaznam ziskany z DNS cache klienta"), 1);
}

TEST_F(Dns, OnlyTheAlternateServerIsReachedOnTheSecondAttempt)
{
    client.setAlternateDns(IP_DNS);
    resolve("host1");
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::Resolved}));
    // The first attempt has no preferred server to answer it, the second goes to the alternate
    // one; both are logged, and only one result is reported.
    EXPECT_EQ(bench.count("C DNS klient poslal ziadost"), 2);
}

TEST_F(Dns, AStoppedServerLeavesFiveAttemptsUnanswered)
{
    client.setPreferredDns(IP_DNS);
    server().stop();
    resolve("host1");
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::NotResolved}));
    EXPECT_EQ(bench.count("C DNS klient poslal ziadost"), DNS_ATTEMPTS);
    // Attempts take turns between the preferred and the alternate address. Of the five, numbers 1,
    // 3 and 5 reach D, while 2 and 4 go to the alternate that was never set.
    EXPECT_EQ(bench.count("D DNS server je ZASTAVENY !"), 3);
}

TEST_F(Dns, QueriesAskedWhileBusyWaitForTheirTurn)
{
    client.setPreferredDns(IP_DNS);
    // Each pending name needs its own listener, since a second question from the same one replaces
    // its first. They are passed by pointer, so the run below has to finish all three lookups
    // while these locals exist.
    Results second, third;
    resolver().resolve("host1", &results);
    resolver().resolve("host2", &second);
    resolver().resolve("nobody", &third);
    bench.runUntil(bench.now() + 1e6);
    EXPECT_EQ(results.addresses, (std::vector<IpAddress>{ip(192, 168, 1, 101)}));
    EXPECT_EQ(second.codes, (std::vector<DnsResult>{DnsResult::Resolved}));
    EXPECT_EQ(second.addresses, (std::vector<IpAddress>{ip(192, 168, 1, 102)}));
    EXPECT_EQ(third.codes, (std::vector<DnsResult>{DnsResult::NotResolved}));
    EXPECT_FALSE(resolver().isBusy());
}

TEST_F(Dns, AskingAgainReplacesTheListenersEarlierName)
{
    client.setPreferredDns(IP_DNS);
    resolver().resolve("host1", &results);  // in progress
    resolver().resolve("host2", &results);
    bench.runUntil(bench.now() + 1e6);
    // A single result shows that host1 is dropped without a callback, although its query was
    // already under way.
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::Resolved}));
    EXPECT_EQ(results.addresses, (std::vector<IpAddress>{ip(192, 168, 1, 102)}));
}

// The cache holds five names: after six lookups host1 has made room for host6, and host2 to host6
// remain.
TEST_F(Dns, AFullCacheOverwritesItsOldestEntry)
{
    client.setPreferredDns(IP_DNS);
    for (int i = 1; i <= 6; ++i)
        resolve("host" + std::to_string(i));
    IpAddress out;
    EXPECT_FALSE(resolver().lookupCache("host1", out));
    for (int i = 2; i <= 6; ++i)
        EXPECT_TRUE(resolver().lookupCache("host" + std::to_string(i), out)) << i;
    // Each hit overwrites out, so it now holds the address of the last name, host6.
    EXPECT_EQ(out, ip(192, 168, 1, 106));
}

TEST_F(Dns, PingResolvesItsTargetThroughTheClient)
{
    client.setPreferredDns(IP_DNS);
    ASSERT_EQ(server().addRecord("dns", IP_DNS), ResultCode::Ok);
    CaptureConsole console;
    bench.attachConsole(client, &console);
    console.setBusy(true);
    ASSERT_TRUE(client.getPing().setTargetName("dns"));
    ASSERT_TRUE(client.getPing().start());
    // Five simulated seconds, far longer than a lookup needs, because the name is resolved first
    // and three echoes follow.
    bench.runUntil(bench.now() + 5e9);
    EXPECT_EQ(client.getPing().getTargetIp(), IP_DNS);
    EXPECT_EQ(console.results.size(), 3u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(console.results[0].rfind("Odpoved od 192.168.1.3", 0), 0u) << console.results[0];
}

TEST_F(Dns, AddRecordResults)
{
    // The rows run in order against one table and depend on each other: the second "other" is
    // refused because the row before it stored that name. Uniqueness is by name, not by address.
    const struct {
        std::string name;
        IpAddress address;
        ResultCode result;
    } rows[] = {
        {"host1", ip(10, 0, 0, 1), ResultCode::Exists},                 // name exists
        {"other", ip(192, 168, 1, 101), ResultCode::Ok},                // a second name for host1's address
        {"other", ip(192, 168, 1, 102), ResultCode::Exists},            // but a name has one record
        {"bcast", ip(255, 255, 255, 255), ResultCode::RefusedAddress},  // broadcast refused
        {std::string(DnsMessage::MAX_NAME_LENGTH + 1, 'x'), ip(10, 0, 0, 2), ResultCode::TextTooLong},
        {std::string(DnsMessage::MAX_NAME_LENGTH, 'x'), ip(10, 0, 0, 3), ResultCode::Ok},  // the longest that fits
    };
    for (const auto& row : rows)
        EXPECT_EQ(server().addRecord(row.name, row.address), row.result) << row.name.substr(0, 10);
}

// www and mail on one server, and the server's own name beside them: every
// name resolves to the one address.
TEST_F(Dns, SeveralNamesResolveToOneAddress)
{
    client.setPreferredDns(IP_DNS);
    const char* names[] = {"www.lab", "mail.lab", "dns.lab"};
    for (const char* name : names)
        ASSERT_EQ(server().addRecord(name, IP_DNS), ResultCode::Ok) << name;
    for (const char* name : names)
        resolve(name);
    // Round brackets select the count-and-value constructor: three copies of Resolved.
    EXPECT_EQ(results.codes, std::vector<DnsResult>(3, DnsResult::Resolved));
    EXPECT_EQ(results.addresses, std::vector<IpAddress>(3, IP_DNS));
}

TEST_F(Dns, TheLongestNameStillTravelsInOneMessage)
{
    const std::string longest(DnsMessage::MAX_NAME_LENGTH, 'n');
    ASSERT_EQ(server().addRecord(longest, ip(10, 1, 1, 1)), ResultCode::Ok);
    client.setPreferredDns(IP_DNS);
    resolve(longest);
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::Resolved}));
    resolve(longest + "n");
    // results keeps growing within a test, so the first lookup's code is listed again before that
    // of the name one character too long.
    EXPECT_EQ(results.codes, (std::vector<DnsResult>{DnsResult::Resolved, DnsResult::NotResolved}));
}

TEST_F(Dns, TheTableGrowsPast128Records)
{
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(server().addRecord("n" + std::to_string(i), IpAddress::fromInt(0x0A000000u + std::uint32_t(i) + 1)),
                  ResultCode::Ok);
    // The 300 names added here and the six from the fixture.
    EXPECT_EQ(server().getRecords().size(), 306u);
    // Only a lower bound, so the test does not depend on the step by which the table grows.
    EXPECT_GE(server().getCapacity(), 306);
}

TEST_F(Dns, CreatorsRefuseASecondService)
{
    EXPECT_EQ(client.createDnsClient(), ResultCode::Exists);
    EXPECT_EQ(dns.createDnsServer(), ResultCode::Exists);
}

}  // namespace
