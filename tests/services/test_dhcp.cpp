// DHCP leases over a switch: the pool walk, renewals, a host that is both
// server and client, and the server's table operations.
#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_servicedhcpclient.h"
#include "devices/c_servicedhcpserver.h"
#include "devices/c_switch.h"
#include "protocols/c_protethernet.h"
#include "services/c_messagecodec.h"
#include "support/macsupport.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Takes ints so that callers can write plain literals; each value is cut to its low eight bits.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);
const IpAddress POOL = ip(192, 168, 1, 50);

// Server host S (192.168.1.1, pool from .50) and client hosts A and B on a switch.
struct Dhcp : ::testing::Test {
    // Has to stay the first member: the references below are initialised from it, and members are
    // initialised in order of declaration.
    NetworkBench bench;
    C_Host& server = bench.add<C_Host>("S", MacAddress("000000000001"));
    C_Host& a = bench.add<C_Host>("A", MacAddress("00000000000a"));
    C_Host& b = bench.add<C_Host>("B", MacAddress("00000000000b"));
    C_Switch& sw = bench.add<C_Switch>("SW");

    Dhcp()
    {
        server.getInterface(0)->setIpMask(ip(192, 168, 1, 1), MASK_24);
        // Ports 0 to 2 take S, A and B. Port 3 stays free for the second server that DhcpRenewal
        // connects.
        sw.addInterfaces("0000000000f0", 4);
        bench.connect(server.getInterface(0), sw.getInterface(0));
        bench.connect(a.getInterface(0), sw.getInterface(1));
        bench.connect(b.getInterface(0), sw.getInterface(2));
        // EXPECT is used because the ASSERT macros return from the enclosing function in a way a
        // constructor does not allow.
        EXPECT_EQ(server.createDhcpServer(), ResultCode::Ok);
        // dhcp() dereferences the host's server pointer, so it can be called only after
        // createDhcpServer().
        dhcp().start();
        EXPECT_EQ(dhcp().setPool(POOL, MASK_24), ResultCode::Ok);
        bench.runUntil(1e6);
    }
    C_ServiceDhcpServer& dhcp() { return *server.getDhcpServer(); }
    // Gets or renews a lease. The first call for a host creates its client, which sends a request
    // without being told to; later calls renew. Either way the simulation then runs on for 1e6,
    // long enough for the exchange to finish. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void lease(C_Host& h)
    {
        if (h.hasDhcpClient())
            h.getDhcpClient()->renew();
        else
            ASSERT_EQ(h.createDhcpClient(), ResultCode::Ok);
        // runUntil() takes an absolute time, hence the addition to now().
        bench.runUntil(bench.now() + 1e6);
    }
};

TEST_F(Dhcp, TwoClientsGetConsecutiveAddressesAndARenewKeepsTheFirst)
{
    lease(a);
    lease(b);
    EXPECT_EQ(a.getInterface(0)->getIp(), ip(192, 168, 1, 50));
    EXPECT_EQ(b.getInterface(0)->getIp(), ip(192, 168, 1, 51));
    lease(a);
    EXPECT_EQ(a.getInterface(0)->getIp(), ip(192, 168, 1, 50));
    // The renewal reuses A's lease, so three exchanges leave two entries.
    EXPECT_EQ(dhcp().getLeases().size(), 2u);
    // The log texts are Slovak. The server's line says it sent an answer to a request, once for
    // each of the three exchanges; the client's line says it processed one, twice for A.
    EXPECT_EQ(bench.count("S DHCP server poslal odpoved na ziadost"), 3);
    EXPECT_EQ(bench.count("A DHCP klient spracoval ziadost"), 2);
    EXPECT_TRUE(bench.logged("<A> nastavil IP na: [192.168.1.50] s maskou [255.255.255.0] "));
}

// The DHCP messages the cables carry, in order.
struct DhcpFrames : C_FrameFollower {
    void framePut(C_Connection&, int, const C_Packet& frame) override
    {
        // Works on a copy, because the frame is const and decapsulate() strips the Ethernet header
        // from the packet it is given.
        C_Packet inner(frame.data(), frame.length());
        // The type has to be read before decapsulate() runs, as it belongs to the header that call
        // removes.
        const int type = C_ProtEthernet::getType(inner);
        DhcpMessage m;
        // The order of the conditions matters: only DHCP types are decapsulated, and decode()
        // needs the bare message that leaves.
        if ((type == ETHERTYPE_DHCP_REQUEST || type == ETHERTYPE_DHCP_RESPONSE) && C_ProtEthernet::decapsulate(inner) &&
            DhcpMessage::decode(inner.bytes(), m))
            messages.push_back({type == ETHERTYPE_DHCP_RESPONSE, m});
    }
    std::vector<std::pair<bool, DhcpMessage>> messages;  // {answer, message}
};

// Every exchange has its own transaction id, which the answer repeats with
// the server's own address; two clients never share one.
TEST_F(Dhcp, EachExchangeHasItsOwnTransactionId)
{
    DhcpFrames frames;
    // The bench keeps a plain pointer to a local object, so the list is cleared again before the
    // test ends.
    bench.events().followers.push_back(&frames);
    lease(a);
    lease(a);
    lease(b);
    bench.events().followers.clear();
    std::vector<int> requests;
    // A message is recorded on each cable it crosses, so the same request appears several times in
    // a row. Comparing its id with the message before reduces those to one entry for each
    // exchange.
    for (std::size_t i = 0; i < frames.messages.size(); ++i) {
        const auto& [answer, m] = frames.messages[i];
        if (answer) {
            // An answer cannot come first. As the first message must then be a request,
            // requests.back() below has an element to return.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(m.transactionId, requests.back());
            EXPECT_EQ(m.server, ip(192, 168, 1, 1));
        } else if (requests.empty() || frames.messages[i - 1].second.transactionId != m.transactionId) {
            requests.push_back(m.transactionId);  // a request, not its copy beyond the switch
        }
    }
    // Three exchanges: A's first lease, A's renewal and B's first lease.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0], requests[1]);
    EXPECT_NE(requests[1], requests[2]);
    EXPECT_NE(requests[0], requests[2]);
}

// An answer with another exchange's id is stale: dropped with its log line,
// nothing applied.
TEST_F(Dhcp, AnAnswerToAnotherExchangeIsNotApplied)
{
    ASSERT_EQ(a.createDhcpClient(), ResultCode::Ok);
    // Runs for a short time only, so that the client is still waiting when the foreign answer
    // arrives.
    bench.runUntil(bench.now() + 10.0);  // the request is out, the client waits
    ASSERT_TRUE(a.getDhcpClient()->isWaiting());
    // A real answer for A's own MAC with nothing but the id changed, so the id is the one reason
    // to turn it down.
    DhcpMessage foreign = dhcp().buildAnswer(a.getInterface(0)->getMac());
    foreign.transactionId = 12345;
    const std::vector<std::uint8_t> bytes = foreign.encode();
    // Hands the encoded message straight to the client, with no Ethernet header and no cable in
    // between.
    a.getDhcpClient()->deliverIncoming(std::make_unique<C_Packet>(bytes.data(), int(bytes.size())));
    bench.runUntil(bench.now() + 1e6);
    EXPECT_EQ(bench.count("A odstranil neocakavany DHCP response paket"), 1);
    EXPECT_EQ(bench.count("A DHCP klient spracoval ziadost"), 0);
}

TEST_F(Dhcp, GatewayAndDnsServersAreAppliedWhenSet)
{
    dhcp().setGateway(ip(192, 168, 1, 1));
    dhcp().setPreferredDnsServer(ip(192, 168, 1, 3));
    dhcp().setAlternateDnsServer(ip(192, 168, 1, 4));
    lease(a);
    // getDefaultGateway() reports through its argument, while the DNS getters return their value.
    IpAddress gateway;
    a.getDefaultGateway(gateway);
    EXPECT_EQ(gateway, ip(192, 168, 1, 1));
    EXPECT_EQ(a.getPreferredDns(), ip(192, 168, 1, 3));
    EXPECT_EQ(a.getAlternateDns(), ip(192, 168, 1, 4));
}

TEST_F(Dhcp, StoppedServerLeavesTheClientAsItWas)
{
    dhcp().stop();
    // Taken before the client exists, so that the comparison covers the whole failed exchange.
    const IpAddress before = a.getInterface(0)->getIp();
    lease(a);
    EXPECT_EQ(a.getInterface(0)->getIp(), before);
    EXPECT_TRUE(bench.logged("S DHCP server je ZASTAVENY !"));
    EXPECT_FALSE(bench.logged("A DHCP klient spracoval ziadost"));
}

TEST_F(Dhcp, HostThatIsBothGetsItsAnswerDirectly)
{
    ASSERT_EQ(server.createDhcpClient(), ResultCode::Ok);
    bench.runUntil(bench.now() + 1e6);
    EXPECT_EQ(server.getInterface(0)->getIp(), POOL);
    EXPECT_TRUE(bench.logged("S DHCP klient poslal ziadost"));
    EXPECT_TRUE(bench.logged("S DHCP klient spracoval ziadost"));
    // Answered without the wire, so without the server's line.
    EXPECT_FALSE(bench.logged("S DHCP server poslal odpoved na ziadost"));
}

TEST_F(Dhcp, ClientWithoutLinkSendsNothing)
{
    // This host is never connected, so its interface is down. Creating the client still succeeds;
    // only the request is held back, with a log line to say so.
    C_Host& lone = bench.add<C_Host>("L", MacAddress("000000000002"));
    ASSERT_EQ(lone.createDhcpClient(), ResultCode::Ok);
    bench.runUntil(bench.now() + 1e6);
    EXPECT_TRUE(bench.logged("L DHCP klient nemohol poslat ziadost, lebo interface je DOWN"));
    EXPECT_FALSE(bench.logged("L DHCP klient poslal ziadost"));
}

TEST_F(Dhcp, CreatorsRefuseASecondService)
{
    EXPECT_EQ(server.createDhcpServer(), ResultCode::Exists);
    ASSERT_EQ(a.createDhcpClient(), ResultCode::Ok);
    EXPECT_EQ(a.createDhcpClient(), ResultCode::Exists);
}

// What the server has configured besides the pool.
struct RenewalCase {
    const char* name;
    // Each flag says whether that value is configured. With pool false the test needs another
    // server, since the fixture has already given its own a pool.
    bool gateway, preferred, alternate, pool;
};
void PrintTo(const RenewalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Dhcp already derives from testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DhcpRenewal : public Dhcp, public ::testing::WithParamInterface<RenewalCase> {};

// The client's own settings stand wherever the server has nothing to give,
// after the first answer and after every renewal alike.
TEST_P(DhcpRenewal, CarriesExactlyWhatTheFirstAnswerCarried)
{
    const RenewalCase& c = GetParam();
    const IpAddress ownIp = ip(192, 168, 1, 9), ownGateway = ip(192, 168, 1, 254), ownPreferred = ip(192, 168, 1, 7),
                    ownAlternate = ip(192, 168, 1, 8);
    const IpAddress gateway = ip(192, 168, 1, 1), preferred = ip(192, 168, 1, 3), alternate = ip(192, 168, 1, 4);
    // Points to whichever server is to answer, so the configuration below reaches the right one.
    C_ServiceDhcpServer* answering = &dhcp();
    if (!c.pool) {
        // A fresh server that has no pool answers instead.
        dhcp().stop();
        C_Host& other = bench.add<C_Host>("T", MacAddress("000000000003"));
        other.getInterface(0)->setIpMask(ip(192, 168, 1, 2), MASK_24);
        // Uses the switch port the fixture left free. The first server has been stopped by now, so
        // T's answer is the one that counts.
        bench.connect(other.getInterface(0), sw.getInterface(3));
        ASSERT_EQ(other.createDhcpServer(), ResultCode::Ok);
        answering = other.getDhcpServer();
        answering->start();
    }
    C_ServiceDhcpServer& s = *answering;
    if (c.gateway)
        s.setGateway(gateway);
    if (c.preferred)
        s.setPreferredDnsServer(preferred);
    if (c.alternate)
        s.setAlternateDnsServer(alternate);
    // Apart from the mask, the client's own values differ from those the server hands out, so each
    // check can tell a value that was kept from one that was applied.
    a.getInterface(0)->setIpMask(ownIp, MASK_24);
    a.setDefaultGateway(ownGateway);
    a.setPreferredDns(ownPreferred);
    a.setAlternateDns(ownAlternate);
    // Round 0 creates the client; rounds 1 and 2 renew, and have to end with the same settings.
    for (int round = 0; round < 3; ++round) {
        lease(a);
        IpAddress gw;
        a.getDefaultGateway(gw);
        EXPECT_EQ(a.getInterface(0)->getIp(), c.pool ? POOL : ownIp) << round;
        EXPECT_EQ(a.getInterface(0)->getIpMask(), MASK_24) << round;
        EXPECT_EQ(gw, c.gateway ? gateway : ownGateway) << round;
        EXPECT_EQ(a.getPreferredDns(), c.preferred ? preferred : ownPreferred) << round;
        EXPECT_EQ(a.getAlternateDns(), c.alternate ? alternate : ownAlternate) << round;
    }
    // Rows without a pool count three as well: an answer that carries no address is still
    // processed.
    EXPECT_EQ(bench.count("A DHCP klient spracoval ziadost"), 3);
    // Byte for byte the same answer again.
    const DhcpMessage first = s.buildAnswer("0000000000aa");
    EXPECT_EQ(s.buildAnswer("0000000000aa").encode(), first.encode());
}

INSTANTIATE_TEST_SUITE_P(Dhcp, DhcpRenewal,
                         ::testing::Values(RenewalCase{"PoolOnly", false, false, false, true},
                                           RenewalCase{"Gateway", true, false, false, true},
                                           RenewalCase{"PreferredDns", false, true, false, true},
                                           RenewalCase{"Everything", true, true, true, true},
                                           RenewalCase{"NoPool", false, false, false, false},
                                           RenewalCase{"NoPoolButGateway", true, false, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Dhcp, ZeroServerValuesAreNoValues)
{
    // A default-constructed address counts as not configured, so the client's own gateway and DNS
    // server must stay, both after the first answer and after the renewal.
    dhcp().setGateway(IpAddress());
    dhcp().setPreferredDnsServer(IpAddress());
    a.getInterface(0)->setIpMask(ip(192, 168, 1, 9), MASK_24);
    a.setDefaultGateway(ip(192, 168, 1, 254));
    a.setPreferredDns(ip(192, 168, 1, 7));
    lease(a);
    lease(a);
    IpAddress gw;
    a.getDefaultGateway(gw);
    EXPECT_EQ(gw, ip(192, 168, 1, 254));
    EXPECT_EQ(a.getPreferredDns(), ip(192, 168, 1, 7));
}

struct PoolCase {
    const char* name;
    IpAddress first, mask;
    ResultCode result;
    // Stays empty for rows whose pool is refused.
    std::vector<IpAddress> given;  // the addresses of the next answers, then none
};
void PrintTo(const PoolCase& c, std::ostream* os)
{
    *os << c.name;
}

class DhcpPoolRange : public ::testing::TestWithParam<PoolCase> {};

// Calls buildAnswer() directly, so no cable, running server or simulated time is involved.
TEST_P(DhcpPoolRange, GivesHostAddressesOfItsNetworkOnly)
{
    const PoolCase& c = GetParam();
    NetworkBench bench;
    C_Host& h = bench.add<C_Host>("S", MacAddress("000000000001"));
    ASSERT_EQ(h.createDhcpServer(), ResultCode::Ok);
    C_ServiceDhcpServer& server = *h.getDhcpServer();
    EXPECT_EQ(server.setPool(c.first, c.mask), c.result);
    int n = 0;
    for (IpAddress expected : c.given) {
        // Each request needs a new MAC, because a known one gets its old lease back. Starting at
        // 10 keeps the suffix at two digits, which makes twelve in all.
        const DhcpMessage m = server.buildAnswer(macOf("0000000001" + std::to_string(10 + n++)));
        EXPECT_EQ(m.hasAddress, 1);
        EXPECT_EQ(m.ip, expected);
    }
    // Exhausted (or never configured): answers without an address, again and again.
    for (int i = 0; i < 2; ++i) {
        // Another prefix keeps these clients apart from those that already hold a lease.
        const DhcpMessage m = server.buildAnswer(macOf("0000000002" + std::to_string(10 + i)));
        EXPECT_EQ(m.hasAddress, 0);
        EXPECT_EQ(m.ip, IpAddress());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dhcp, DhcpPoolRange,
    ::testing::Values(
        PoolCase{
            "EndOfA24", ip(192, 168, 1, 253), MASK_24, ResultCode::Ok, {ip(192, 168, 1, 253), ip(192, 168, 1, 254)}},
        PoolCase{"EndOfA25",
                 ip(192, 168, 1, 125),
                 ip(255, 255, 255, 128),
                 ResultCode::Ok,
                 {ip(192, 168, 1, 125), ip(192, 168, 1, 126)}},
        PoolCase{
            "EndOfA30", ip(10, 0, 0, 5), ip(255, 255, 255, 252), ResultCode::Ok, {ip(10, 0, 0, 5), ip(10, 0, 0, 6)}},
        // The carry after .254.254 would leave 10.1.0.0/16.
        PoolCase{"EndOfA16",
                 ip(10, 1, 254, 253),
                 ip(255, 255, 0, 0),
                 ResultCode::Ok,
                 {ip(10, 1, 254, 253), ip(10, 1, 254, 254)}},
        PoolCase{"NetworkAddress", ip(192, 168, 1, 0), MASK_24, ResultCode::RefusedAddress, {}},
        PoolCase{"BroadcastAddress", ip(192, 168, 1, 255), MASK_24, ResultCode::RefusedAddress, {}},
        PoolCase{"BroadcastOfA25", ip(192, 168, 1, 127), ip(255, 255, 255, 128), ResultCode::RefusedAddress, {}},
        PoolCase{"NoHostBits", ip(192, 168, 1, 5), ip(255, 255, 255, 255), ResultCode::RefusedAddress, {}},
        PoolCase{"A31", ip(192, 168, 1, 5), ip(255, 255, 255, 254), ResultCode::RefusedAddress, {}},
        PoolCase{"NonContiguousMask", ip(192, 168, 1, 5), ip(255, 0, 255, 0), ResultCode::RefusedAddress, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DhcpPool, AddressesWalkPastTheCarries)
{
    const struct {
        IpAddress from, to;
        bool advanced;
    } rows[] = {
        {ip(192, 168, 1, 50), ip(192, 168, 1, 51), true},
        {ip(192, 168, 1, 254), ip(192, 168, 2, 2), true},
        {ip(10, 0, 254, 254), ip(10, 1, 2, 2), true},
        {ip(10, 254, 254, 254), ip(11, 2, 2, 2), true},
        {ip(254, 254, 254, 254), ip(254, 254, 254, 254), false},
    };
    for (const auto& row : rows) {
        IpAddress a = row.from;
        EXPECT_EQ(advancePoolAddress(a), row.advanced);
        EXPECT_EQ(a, row.to);
    }
}

TEST(DhcpServerTable, LeasesGrowPast128AndAnExhaustedPoolGivesNoAddress)
{
    NetworkBench bench;
    C_Host& s = bench.add<C_Host>("S", MacAddress("000000000001"));
    ASSERT_EQ(s.createDhcpServer(), ResultCode::Ok);
    C_ServiceDhcpServer& server = *s.getDhcpServer();
    ASSERT_EQ(server.setPool(ip(10, 0, 0, 2), MASK_24), ResultCode::Ok);
    // The suffix runs from 100 to 299, so each text has twelve digits and each client is new.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(server.buildAnswer(macOf("000000000" + std::to_string(100 + i))).hasAddress, 1);
    EXPECT_EQ(server.getLeases().size(), 200u);
    EXPECT_GE(server.getConfiguration().capacity, 200);
    EXPECT_EQ(server.getLeases()[199].ip, ip(10, 0, 0, 201));
    // A leased address cannot start the pool again.
    EXPECT_EQ(server.setPool(ip(10, 0, 0, 2), MASK_24), ResultCode::Exists);

    // A pool of a single address: .254 is the last host of its network, so the first client below
    // takes it and the second gets none.
    ASSERT_EQ(server.setPool(ip(254, 254, 254, 254), MASK_24), ResultCode::Ok);
    EXPECT_EQ(server.buildAnswer("0000000000aa").hasAddress, 1);
    const DhcpMessage after = server.buildAnswer("0000000000bb");
    EXPECT_EQ(after.hasAddress, 0);
    EXPECT_EQ(after.ip, IpAddress());
}

// The client MAC of a message is an address: a text of any other form does
// not decode, and an address comes back in the case it was written.
TEST(DhcpMessage, ClientMacIsTwelveHexDigits)
{
    // The rows are a valid address in mixed case, one digit too few, an empty text and a character
    // that is not a hex digit.
    const struct {
        const char* mac;
        bool decodes;
    } rows[] = {{"0200000000aB", true}, {"0200000000a", false}, {"", false}, {"0200000000ag", false}};
    for (const auto& row : rows) {
        // Writes the message field by field, since the rejected texts are not valid MAC addresses.
        // The fields must follow the order of encode(), whose result is compared with these bytes
        // below.
        C_MessageWriter w;
        w.putText(row.mac);
        w.putIp(ip(10, 0, 0, 9));  // address, mask and flag
        w.putIp(ip(255, 0, 0, 0));
        w.putInt(1);
        for (int i = 1; i <= 3; ++i) {  // gateway, preferred and alternate DNS with their flags
            w.putIp(ip(10, 0, 0, i));
            w.putInt(1);
        }
        w.putInt(0x5eed);  // transaction id and server address
        w.putIp(ip(10, 0, 0, 4));
        DhcpMessage m;
        EXPECT_EQ(DhcpMessage::decode(w.data(), m), row.decodes) << row.mac;
        if (row.decodes) {
            EXPECT_EQ(m.mac.text(), row.mac);
            // Encoding the decoded message must give the same bytes, so no field may be lost,
            // reordered or changed in case.
            EXPECT_EQ(m.encode(), w.data());
        }
    }
}

}  // namespace
