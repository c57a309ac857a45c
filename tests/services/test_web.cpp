// Web fetches across a switch: a DNS server, an HTTP server and a client
// host, run unpaced.
#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "services/c_httpresultlistener.h"
#include "services/c_servicednsclient.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpclient.h"
#include "services/c_servicehttpserver.h"
#include "services/c_servicetcp.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Runs whole fetches from name lookup to page over a small switched network and checks the order
// of statuses the client reports. The Web constructor addresses the hosts, cables them and starts
// both servers; fetch then issues a request and advances time far enough for it to finish or time
// out. Recorder collects the statuses, while log lines show which route a result took, such as a
// cache hit or one of two different timeouts. Codes and log both accumulate during a test, so a
// second fetch is judged either after clearing or by the full list.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);
const IpAddress IP_DNS = ip(192, 168, 1, 3), IP_WEB = ip(192, 168, 1, 5), IP_CLIENT = ip(192, 168, 1, 10);
const std::string WEB_NAME = "www.kelvaran.sk";
const std::string PAGE_TEXT = "Vitajte na stranke servera WEB.";

struct Recorder : C_HttpResultListener {
    // Keeps the order of arrival, since the tests compare the whole sequence and an extra or
    // repeated status would fail them. The page text comes in pageContent, inherited from the
    // listener.
    void onHttpStatus(HttpStatus status) override { codes.push_back(status); }
    std::vector<HttpStatus> codes;
};

// Client C, DNS server D and web server W on one switch; both servers run.
struct Web : ::testing::Test {
    // Must come first, as the hosts and the switch below are created through it.
    NetworkBench bench;
    C_Host& client = bench.add<C_Host>("C", MacAddress("00000000000c"));
    C_Host& dns = bench.add<C_Host>("D", MacAddress("00000000000d"));
    C_Host& web = bench.add<C_Host>("W", MacAddress("00000000000e"));
    C_Switch& sw = bench.add<C_Switch>("S");
    Recorder recorder;

    Web()
    {
        client.getInterface(0)->setIpMask(IP_CLIENT, MASK_24);
        dns.getInterface(0)->setIpMask(IP_DNS, MASK_24);
        web.getInterface(0)->setIpMask(IP_WEB, MASK_24);
        // One interface more than the three hosts need; the last stays unconnected.
        sw.addInterfaces("0000000000f0", 4);
        bench.connect(client.getInterface(0), sw.getInterface(0));
        bench.connect(dns.getInterface(0), sw.getInterface(1));
        bench.connect(web.getInterface(0), sw.getInterface(2));
        client.setPreferredDns(IP_DNS);
        // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(client.createDnsClient(), ResultCode::Ok);
        EXPECT_EQ(client.createHttpClient(), ResultCode::Ok);
        EXPECT_EQ(dns.createDnsServer(), ResultCode::Ok);
        dns.getDnsServer()->start();
        EXPECT_EQ(dns.getDnsServer()->addRecord(WEB_NAME, IP_WEB), ResultCode::Ok);
        EXPECT_EQ(web.createHttpServer(), ResultCode::Ok);
        web.getHttpServer()->start();
        EXPECT_EQ(web.getHttpServer()->addPage("/index.html", PAGE_TEXT), ResultCode::Ok);
        // Lets the start-up of devices and servers pass, so the first fetch meets servers that are
        // already running.
        bench.runUntil(1e6);
    }
    C_ServiceHttpClient& http() { return *client.getHttpClient(); }
    void fetch(const std::string& name, const std::string& path)
    {
        // The recorder is handed over by address and called while time runs, so it has to outlive
        // the fetch; as a fixture member it does.
        http().fetchByName(name, path, &recorder);
        bench.runUntil(bench.now() + 1e9);
    }
};

TEST_F(Web, FetchByNameReportsAddressThenPage)
{
    fetch(WEB_NAME, "/index.html");
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::PageReceived}));
    EXPECT_EQ(recorder.pageContent, PAGE_TEXT);
    EXPECT_EQ(http().getState(), HttpClientState::Idle);
    // Exactly one line each: a repeated request, a second session or a double release would raise
    // a count even if the page arrived. The trailing space in the two session lines belongs to the
    // message.
    for (const char* line : {"C DNS klient uspesne ziskal odpoved na ziadost", "W PROCESS HTTP Server Service STARTED",
                             "W HTTP server dostal ziadost", "W HTTP server poslal odpoved na ziadost",
                             "<C>: Session ESTABLISHED na porte [1080] s dst portom [80] na IP [192.168.1.5] ",
                             "<W>: Session ESTABLISHED na porte [80] s dst portom [1080] na IP [192.168.1.10] ",
                             "C uvolnil session", "W uvolnil session"})
        EXPECT_EQ(bench.count(line), 1) << line;
    // Both ends released their sessions after the close.
    EXPECT_EQ(client.getTcpService()->getSessionCount(), 0);
    EXPECT_EQ(web.getTcpService()->getSessionCount(), 0);
}

TEST_F(Web, SecondFetchByNameComesFromTheCache)
{
    fetch(WEB_NAME, "/index.html");
    // Leaves only the second fetch's statuses in the list. AddressKnown is expected again, so the
    // caller cannot tell a cached address from a fresh one.
    recorder.codes.clear();
    fetch(WEB_NAME, "/index.html");
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::PageReceived}));
    EXPECT_EQ(bench.count("C DNS zaznam ziskany z DNS cache klienta"), 1);
    // One request for two fetches: the second never went to the DNS server.
    EXPECT_EQ(bench.count("C DNS klient poslal ziadost"), 1);
}

TEST_F(Web, MissingPageReportsNotFound)
{
    fetch(WEB_NAME, "/missing.html");
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::PageNotFound}));
    // The answer did arrive, so this is not a timeout, but the listener's text stays empty.
    EXPECT_EQ(recorder.pageContent, "");
    EXPECT_EQ(http().getState(), HttpClientState::Idle);
}

TEST_F(Web, UnresolvableNameReportsNameNotResolved)
{
    fetch("nobody.sk", "/index.html");
    // The failed lookup is the only status: without an address no connection is tried and no
    // timeout follows.
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::NameNotResolved}));
    EXPECT_EQ(bench.count("C DNS klient poslal ziadost"), DNS_ATTEMPTS);
    EXPECT_EQ(bench.count("C DNS klient neziskal udaje !"), 3);  // the preferred server, three times
    EXPECT_TRUE(bench.logged("Error - DNS resolving error(for HTTP) on device: C"));
}

TEST_F(Web, StoppedServerTimesOut)
{
    // Only the HTTP service stops; name lookup still works, so the client gets as far as waiting
    // for an answer.
    web.getHttpServer()->stop();
    fetch(WEB_NAME, "/index.html");
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::Timeout}));
    EXPECT_TRUE(bench.logged("W HTTP server je ZASTAVENY !"));
    // Both timeout cases report the same status. This line, about the first packet, separates a
    // silent server from the failed connection in the next test.
    EXPECT_TRUE(bench.logged("C :: HTTP Client vyprsal timeout na ziskanie prveho paketu"));
    EXPECT_EQ(http().getState(), HttpClientState::Idle);
}

TEST_F(Web, NoServerAtTheAddressTimesOutOnConnection)
{
    // No host on the switch has this address. AddressKnown is still reported first, although
    // nothing had to be looked up.
    http().fetchByAddress(ip(192, 168, 1, 99), "/index.html", &recorder);
    bench.runUntil(bench.now() + 1e9);
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::Timeout}));
    EXPECT_TRUE(bench.logged("C :: HTTP Client vyprsal timeout na connection"));
    // Giving up must also free the half-open session, or repeated failures would use up the slots.
    EXPECT_EQ(client.getTcpService()->getSessionCount(), 0);
}

TEST_F(Web, FetchByAddressNeedsNoDns)
{
    http().fetchByAddress(IP_WEB, "/index.html", &recorder);
    bench.runUntil(bench.now() + 1e9);
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::PageReceived}));
    EXPECT_EQ(recorder.pageContent, PAGE_TEXT);
    EXPECT_FALSE(bench.logged("C DNS klient poslal ziadost"));
}

TEST_F(Web, TheLargestPageTravelsInOneAnswer)
{
    // A page at the limit for one message, made of a single repeated letter; the full comparison
    // below would show any cut or lost byte.
    const std::string big(HttpMessage::MAX_TEXT_LENGTH - 4, 'x');
    ASSERT_EQ(web.getHttpServer()->addPage("/big", big), ResultCode::Ok);
    http().fetchByAddress(IP_WEB, "/big", &recorder);
    bench.runUntil(bench.now() + 1e9);
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::PageReceived}));
    EXPECT_EQ(recorder.pageContent, big);
}

TEST_F(Web, SecondFetchWhileOneIsActiveStartsAfresh)
{
    // The first fetch waits for a connection that nobody answers.
    http().fetchByAddress(ip(192, 168, 1, 99), "/index.html", &recorder);
    // Short enough that the first fetch is still waiting; the assertion on the session count
    // proves it before the second one starts.
    bench.runUntil(bench.now() + 5000);
    ASSERT_EQ(client.getTcpService()->getSessionCount(), 1);
    http().fetchByAddress(IP_WEB, "/index.html", &recorder);
    bench.runUntil(bench.now() + 1e9);
    // The abandoned fetch leaves its AddressKnown but reports no Timeout later. A leftover timer
    // from it would show up here as a fourth status.
    EXPECT_EQ(recorder.codes,
              (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::AddressKnown, HttpStatus::PageReceived}));
    EXPECT_EQ(recorder.pageContent, PAGE_TEXT);
    EXPECT_EQ(client.getTcpService()->getSessionCount(), 0);
}

TEST_F(Web, NoDnsClientReportsAtOnce)
{
    // W is used because the fixture gives it no DNS client; setting a preferred server does not
    // create one.
    web.setPreferredDns(IP_DNS);
    ASSERT_EQ(web.createHttpClient(), ResultCode::Ok);
    web.getHttpClient()->fetchByName(WEB_NAME, "/index.html", &recorder);
    // No time has run since the call, so the status was delivered from within fetchByName itself.
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::NoDnsClient}));
    EXPECT_TRUE(bench.logged("Error - DNS client not exist on device: W"));
    EXPECT_EQ(web.getHttpClient()->getState(), HttpClientState::Idle);
    EXPECT_FALSE(web.getHttpClient()->isActive());
    // The client is free for the next fetch.
    web.getHttpClient()->fetchByAddress(IP_WEB, "/index.html", &recorder);
    // W fetches from its own server here, which shows that the failed attempt left the client
    // usable.
    bench.runUntil(bench.now() + 1e9);
    EXPECT_EQ(recorder.codes,
              (std::vector<HttpStatus>{HttpStatus::NoDnsClient, HttpStatus::AddressKnown, HttpStatus::PageReceived}));
}

// Someone else's query in progress on the DNS client.
struct OtherQuery : C_DnsResultListener {
    // Records results for a caller other than the HTTP client, so the two queries can be told
    // apart.
    void onNameResolved(DnsResult result) override { codes.push_back(result); }
    std::vector<DnsResult> codes;
};

TEST_F(Web, FetchWhileTheDnsClientIsBusyWaitsForIt)
{
    ASSERT_EQ(dns.getDnsServer()->addRecord("other", ip(192, 168, 1, 77)), ResultCode::Ok);
    OtherQuery other;
    // Starts the lookup without running time, so it is still in progress when fetch asks the same
    // DNS client for another name.
    static_cast<C_ServiceDnsClient*>(client.getDnsClient())->resolve("other", &other);
    fetch(WEB_NAME, "/index.html");
    // The first query ends with its own answer, neither cancelled nor replaced by the address of
    // the web server.
    EXPECT_EQ(other.codes, (std::vector<DnsResult>{DnsResult::Resolved}));
    EXPECT_EQ(other.resolvedIp, ip(192, 168, 1, 77));
    EXPECT_EQ(recorder.codes, (std::vector<HttpStatus>{HttpStatus::AddressKnown, HttpStatus::PageReceived}));
    EXPECT_EQ(recorder.pageContent, PAGE_TEXT);
}

}  // namespace
