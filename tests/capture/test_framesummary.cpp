// One-line summaries of frames, every protocol the network speaks.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "base/language.h"
#include "capture/c_framelayers.h"
#include "capture/c_framesummary.h"
#include "devices/c_servicedhcpserver.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protrip.h"
#include "protocols/c_protstp.h"
#include "protocols/c_prottcp.h"
#include "protocols/c_protudp.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

namespace {

// The expected texts below spell these addresses out, so a change here means changing them too.
const IpAddress A(192, 168, 1, 1), B(192, 168, 1, 2);
constexpr MacAddress MAC_A = "00a0c9000001";
constexpr MacAddress MAC_B = "00a0c9000002";

// Wraps what the packet already holds into an IP packet from A to B and then into an Ethernet
// frame, so the transport must be in place before the call. It yields false as soon as one layer
// fails. The default TTL of 127 appears in the expected ICMP texts.
bool ip(C_Packet& p, int protocol, int ttl = 127)
{
    return C_ProtIp::encapsulate(p, A, B, protocol, ttl) && C_ProtEthernet::encapsulate(p, MAC_B, MAC_A, ETHERTYPE_IP);
}

// One frame and what its summary must say. build fills an empty packet from the innermost layer
// outwards and returns false when a layer does not fit. The decode tests further down look rows up
// by name and build the same frames again.
struct Row {
    const char* name;
    std::function<bool(C_Packet&)> build;
    const char* protocol;
    const char* summary;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Failure messages then show the name of the row.
void PrintTo(const Row& c, std::ostream* os)
{
    *os << c.name;
}

class FrameSummaryTest : public ::testing::TestWithParam<Row> {};

TEST_P(FrameSummaryTest, NamesTheProtocolAndItsKeyFields)
{
    const Row& row = GetParam();
    C_Packet p;
    // The builders wrap whatever the packet holds, and rows such as TcpSyn add no payload and
    // expect "len 0", so the packet has to start empty.
    ASSERT_TRUE(p.setLength(0));
    ASSERT_TRUE(row.build(p));
    const int length = p.length();
    std::string protocol;
    // The short protocol name comes back through the pointer, the summary line as the return
    // value.
    EXPECT_EQ(frameSummary(p, &protocol), row.summary);
    EXPECT_EQ(protocol, row.protocol);
    EXPECT_EQ(p.length(), length);  // the frame is not changed
}

// Names must be unique and made of letters and digits, because they become parts of test names and
// serve as keys for the decode table. In each TCP row the last encapsulate argument holds the
// flags: by the expected texts 1 is SYN, 2 is ACK, 4 is PSH and 16 is FIN, so 3 reads SYN ACK and
// 18 reads FIN ACK.
const Row rows[] = {
    {"ArpRequest",
     [](C_Packet& p) {
         // The last argument, 1, makes this a request. The target MAC is all zeros, since it is
         // what the request asks for.
         C_ProtArp::buildRequestOrReply(p, MAC_A, "000000000000", A, B, 1);
         return C_ProtEthernet::encapsulate(p, "ffffffffffff", MAC_A, ETHERTYPE_ARP);
     },
     "ARP", "ARP Who has 192.168.1.2? Tell 192.168.1.1"},
    {"ArpReply",
     [](C_Packet& p) {
         // A reply (2) swaps the roles: B is now the sender, and its address pair is the one the
         // summary reports.
         C_ProtArp::buildRequestOrReply(p, MAC_B, MAC_A, B, A, 2);
         return C_ProtEthernet::encapsulate(p, MAC_A, MAC_B, ETHERTYPE_ARP);
     },
     "ARP", "ARP 192.168.1.2 is at 00:a0:c9:00:00:02"},
    {"EchoRequest",
     [](C_Packet& p) { return C_ProtIcmp::encapsulate(p, ICMP_ECHO_REQUEST, 0, 1, 1) && ip(p, IP_PROTOCOL_ICMP); },
     "ICMP", "ICMP Echo request (type 8) id 1 seq 1 192.168.1.1 > 192.168.1.2 TTL 127"},
    {"EchoReply",
     [](C_Packet& p) { return C_ProtIcmp::encapsulate(p, ICMP_ECHO_REPLY, 0, 7, 9) && ip(p, IP_PROTOCOL_ICMP, 3); },
     "ICMP", "ICMP Echo reply (type 0) id 7 seq 9 192.168.1.1 > 192.168.1.2 TTL 3"},
    {"TimeExceeded",
     [](C_Packet& p) { return C_ProtIcmp::encapsulate(p, ICMP_TIME_EXCEEDED, 0, 0, 0) && ip(p, IP_PROTOCOL_ICMP); },
     "ICMP", "ICMP Time exceeded (type 11) 192.168.1.1 > 192.168.1.2 TTL 127"},
    {"Rip",
     [](C_Packet& p) {
         C_ProtRip::startMessage(p, RIP_COMMAND_RESPONSE);
         // Each entry is appended to the message, and the summary counts the entries: two calls,
         // "2 routes".
         C_ProtRip::addEntry(p, {IpAddress(10, 0, 0, 0), 1});
         C_ProtRip::addEntry(p, {IpAddress(10, 1, 0, 0), 2});
         return C_ProtUdp::encapsulate(p, 520, 520) && ip(p, IP_PROTOCOL_UDP);
     },
     "RIP", "RIP Response 192.168.1.1 > 192.168.1.2, 2 routes"},
    {"DnsQuery",
     [](C_Packet& p) { return p.setLength(8) && C_ProtUdp::encapsulate(p, 54, 53) && ip(p, IP_PROTOCOL_UDP); }, "DNS",
     "DNS Query 192.168.1.1 > 192.168.1.2"},
    {"DnsAnswer",
     [](C_Packet& p) { return p.setLength(8) && C_ProtUdp::encapsulate(p, 53, 54) && ip(p, IP_PROTOCOL_UDP); }, "DNS",
     "DNS Answer 192.168.1.1 > 192.168.1.2"},
    {"OtherUdp",
     [](C_Packet& p) { return p.setLength(8) && C_ProtUdp::encapsulate(p, 7000, 7001) && ip(p, IP_PROTOCOL_UDP); },
     "UDP", "UDP 192.168.1.1:7000 > 192.168.1.2:7001"},
    {"TcpSyn", [](C_Packet& p) { return C_ProtTcp::encapsulate(p, 1080, 80, 5, 0, 1) && ip(p, IP_PROTOCOL_TCP); },
     "TCP", "TCP 192.168.1.1:1080 > 192.168.1.2:80 SYN len 0"},
    {"TcpSynAck", [](C_Packet& p) { return C_ProtTcp::encapsulate(p, 80, 1080, 5, 6, 3) && ip(p, IP_PROTOCOL_TCP); },
     "TCP", "TCP 192.168.1.1:80 > 192.168.1.2:1080 SYN ACK len 0"},
    {"TcpAck", [](C_Packet& p) { return C_ProtTcp::encapsulate(p, 1080, 80, 5, 6, 2) && ip(p, IP_PROTOCOL_TCP); },
     "TCP", "TCP 192.168.1.1:1080 > 192.168.1.2:80 ACK len 0"},
    {"TcpFin", [](C_Packet& p) { return C_ProtTcp::encapsulate(p, 1080, 80, 5, 6, 18) && ip(p, IP_PROTOCOL_TCP); },
     "TCP", "TCP 192.168.1.1:1080 > 192.168.1.2:80 FIN ACK len 0"},
    // the length of the standard form: "GET /index.html HTTP/1.0\r\n\r\n"
    {"HttpRequest",
     [](C_Packet& p) {
         // The payload goes in first, then TCP with flags 6, which is PSH (4) plus ACK (2).
         // Destination port 80 makes the summary read the payload as a request. Its "len 28" is 3
         // + 1 + 11 + 1 + 8 characters and two line ends of 2 each.
         const auto m = HttpMessage{"/index.html", "", 0}.encode();
         // setLength comes before the copy so that the packet covers the bytes written. The comma
         // expression turns the copy into true, which lets the chain go on to the next layer.
         return p.setLength(int(m.size())) && (std::copy(m.begin(), m.end(), p.data()), true) &&
                C_ProtTcp::encapsulate(p, 1080, 80, 5, 6, 6) && ip(p, IP_PROTOCOL_TCP);
     },
     "TCP", "TCP 192.168.1.1:1080 > 192.168.1.2:80 PSH ACK len 28 HTTP GET /index.html"},
    {"HttpNotFound",
     [](C_Packet& p) {
         // The message has the same shape as in the request, but source port 80 marks it as the
         // server's answer, and the 0 in its last field reads as 404.
         const auto m = HttpMessage{"/x.html", "", 0}.encode();
         return p.setLength(int(m.size())) && (std::copy(m.begin(), m.end(), p.data()), true) &&
                C_ProtTcp::encapsulate(p, 80, 1080, 5, 6, 6) && ip(p, IP_PROTOCOL_TCP);
     },
     "TCP", "TCP 192.168.1.1:80 > 192.168.1.2:1080 PSH ACK len 45 HTTP 404 Not Found"},
    {"DnsQueryName",
     [](C_Packet& p) {
         // With a whole message as payload the summary can name the host. The DnsQuery row above,
         // with only eight bytes, expects the addresses alone.
         const auto m = DnsMessage{"www.kelvaran.sk", IpAddress(), 0}.encode();
         return p.setLength(int(m.size())) && (std::copy(m.begin(), m.end(), p.data()), true) &&
                C_ProtUdp::encapsulate(p, 54, 53) && ip(p, IP_PROTOCOL_UDP);
     },
     "DNS", "DNS Query www.kelvaran.sk 192.168.1.1 > 192.168.1.2"},
    {"DnsAnswerAddress",
     [](C_Packet& p) {
         // Source port 53 makes it an answer, and the 1 in the last field says that the address is
         // valid.
         const auto m = DnsMessage{"www.kelvaran.sk", IpAddress(192, 168, 1, 5), 1}.encode();
         return p.setLength(int(m.size())) && (std::copy(m.begin(), m.end(), p.data()), true) &&
                C_ProtUdp::encapsulate(p, 53, 54) && ip(p, IP_PROTOCOL_UDP);
     },
     "DNS", "DNS Answer www.kelvaran.sk is 192.168.1.5 192.168.1.1 > 192.168.1.2"},
    {"DnsAnswerNotFound",
     [](C_Packet& p) {
         // The 0 in the last field turns the answer into "not found", and no address is shown.
         const auto m = DnsMessage{"nowhere.sk", IpAddress(), 0}.encode();
         return p.setLength(int(m.size())) && (std::copy(m.begin(), m.end(), p.data()), true) &&
                C_ProtUdp::encapsulate(p, 53, 54) && ip(p, IP_PROTOCOL_UDP);
     },
     "DNS", "DNS Answer nowhere.sk not found 192.168.1.1 > 192.168.1.2"},
    {"DhcpOffer",
     [](C_Packet& p) {
         // DHCP travels directly in an Ethernet frame here, without IP or UDP, so the EtherType
         // alone tells a response from a request. With hasAddress set, the summary adds the
         // offered address and mask.
         DhcpMessage d;
         d.mac = MAC_A;
         d.ip = IpAddress(192, 168, 1, 50);
         d.mask = IpAddress(255, 255, 255, 0);
         d.hasAddress = 1;
         const auto m = d.encode();
         return p.setLength(int(m.size())) && (std::copy(m.begin(), m.end(), p.data()), true) &&
                C_ProtEthernet::encapsulate(p, MAC_A, MAC_B, ETHERTYPE_DHCP_RESPONSE);
     },
     "DHCP", "DHCP ACK to 00:a0:c9:00:00:01 offers 192.168.1.50 mask 255.255.255.0"},
    {"DhcpRequest",
     [](C_Packet& p) {
         // The payload is a bare eight bytes, so the MAC in the expected text is the source
         // address of the frame.
         return p.setLength(8) && C_ProtEthernet::encapsulate(p, "ffffffffffff", MAC_A, ETHERTYPE_DHCP_REQUEST);
     },
     "DHCP", "DHCP Discover from 00:a0:c9:00:00:01"},
    {"DhcpResponse",
     [](C_Packet& p) {
         // Too short for an offer, the response is summarised by its destination MAC only.
         return p.setLength(8) && C_ProtEthernet::encapsulate(p, MAC_A, MAC_B, ETHERTYPE_DHCP_RESPONSE);
     },
     "DHCP", "DHCP ACK to 00:a0:c9:00:00:01"},
    {"StpConfig",
     [](C_Packet& p) {
         // The final argument sets the topology change flag, shown as the closing "TC". The next
         // row makes the same call without it and must lose just that word.
         C_ProtStp::buildConfig(p, BPDU_KIND_HELLO, 32768, MAC_A, 19, 32768, MAC_B, 1, 0, 20, 2, 15, true);
         return C_ProtEthernet::encapsulate(p, "0180c2000000", MAC_B, ETHERTYPE_STP);
     },
     "STP", "STP BPDU root 32768/00:a0:c9:00:00:01 cost 19 bridge 00:a0:c9:00:00:02 TC"},
    {"StpHelloWithoutAChange",
     [](C_Packet& p) {
         C_ProtStp::buildConfig(p, BPDU_KIND_HELLO, 32768, MAC_A, 19, 32768, MAC_B, 1, 0, 20, 2, 15);
         return C_ProtEthernet::encapsulate(p, "0180c2000000", MAC_B, ETHERTYPE_STP);
     },
     "STP", "STP BPDU root 32768/00:a0:c9:00:00:01 cost 19 bridge 00:a0:c9:00:00:02"},
    {"StpTcn",
     [](C_Packet& p) {
         // This kind of BPDU is built without root, cost or bridge, so its summary is a fixed
         // text.
         C_ProtStp::buildTcn(p);
         return C_ProtEthernet::encapsulate(p, "0180c2000000", MAC_B, ETHERTYPE_STP);
     },
     "STP", "STP Topology change notification"},
    {"UnknownType", [](C_Packet& p) { return p.setLength(8) && C_ProtEthernet::encapsulate(p, MAC_B, MAC_A, 0x1234); },
     "ETH", "ETH type 0x1234 00:a0:c9:00:00:01 > 00:a0:c9:00:00:02"},
};

// The generator replaces the running index in the test names by the name of the row, so one
// protocol can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Protocols, FrameSummaryTest, ::testing::ValuesIn(rows),
                         [](const auto& row) { return std::string(row.param.name); });

// What the decode writes behind the IP layer: the transport and the
// protocol it carries, each found by its number or port.
TEST(FrameLayersTest, TransportsCarryTheProtocolOfTheirPort)
{
    // row is the name of an entry in rows, and layers is the complete decode expected after the IP
    // layer.
    struct Tail {
        const char* row;
        const char* layers;
    };
    // The UDP length shown is that of the payload: OtherUdp carries 8 bytes and shows 8. For DNS
    // it follows the name, 27 for one of 15 characters and 22 for one of 10, and the query is as
    // long as the answer.
    const Tail tails[] = {
        {"Rip",
         "UDP\n  Source port: 520\n  Destination port: 520\n  Length: 208\n"
         "RIP\n  Command: response\n  Route: 10.0.0.0 metric 1\n  Route: 10.1.0.0 metric 2"},
        {"OtherUdp", "UDP\n  Source port: 7000\n  Destination port: 7001\n  Length: 8"},
        {"DnsQueryName",
         "UDP\n  Source port: 54\n  Destination port: 53\n  Length: 27\n"
         "DNS query\n  Name: www.kelvaran.sk"},
        {"DnsAnswerAddress",
         "UDP\n  Source port: 53\n  Destination port: 54\n  Length: 27\n"
         "DNS answer\n  Name: www.kelvaran.sk\n  Address: 192.168.1.5"},
        {"DnsAnswerNotFound",
         "UDP\n  Source port: 53\n  Destination port: 54\n  Length: 22\n"
         "DNS answer\n  Name: nowhere.sk\n  Address: not found"},
        {"TcpSyn",
         "TCP\n  Source port: 1080\n  Destination port: 80\n  Segment number: 5\n  Acknowledges: 0\n"
         "  Flags: SYN"},
        {"HttpRequest",
         "TCP\n  Source port: 1080\n  Destination port: 80\n  Segment number: 5\n"
         "  Acknowledges: 6\n  Flags: PSH ACK\nHTTP request\n  Request: GET /index.html"},
        {"HttpNotFound",
         "TCP\n  Source port: 80\n  Destination port: 1080\n  Segment number: 5\n"
         "  Acknowledges: 6\n  Flags: PSH ACK\nHTTP answer\n  Status: 404 Not Found"},
    };
    for (const Tail& t : tails) {
        // The names are wrapped in std::string because comparing two char pointers would compare
        // addresses, not texts.
        const Row* row =
            std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return std::string(r.name) == t.row; });
        // A misspelt row name stops the test here, before the end iterator would be dereferenced.
        ASSERT_NE(row, std::end(rows)) << t.row;
        C_Packet p;
        ASSERT_TRUE(p.setLength(0));
        ASSERT_TRUE(row->build(p));
        const std::string text = frameLayersText(p);
        // The IP layer's "Protocol: " line closes with the type name in parentheses. The search
        // starts at that line, so an earlier parenthesis cannot match, and + 2 below steps over
        // the ")" and the line break. If the line is absent, the inner find gives npos, the outer
        // one does too, and the assertion reports it.
        const std::size_t at = text.find(")\n", text.find("Protocol: "));
        ASSERT_NE(at, std::string::npos) << t.row;
        EXPECT_EQ(text.substr(at + 2), t.layers) << t.row;
    }
}

// The names the decode and the sniffer give a type follow the language.
TEST(FrameLayersTest, TypeNamesFollowTheLanguage)
{
    // A TCP frame suits this test because its decode names two types, one for Ethernet and one for
    // IP.
    const Row* row =
        std::find_if(std::begin(rows), std::end(rows), [](const Row& r) { return std::string(r.name) == "TcpSyn"; });
    ASSERT_NE(row, std::end(rows));
    C_Packet p;
    ASSERT_TRUE(p.setLength(0));
    ASSERT_TRUE(row->build(p));
    // Taken before any switch, so the test counts on Slovak being the active language when it
    // starts.
    const std::string slovak = frameLayersText(p);
    setActiveLanguage(Language::English);
    const std::string english = frameLayersText(p);
    // Stored as a std::string while English is active, to be compared after the language has
    // changed back.
    const std::string arp = ethernetTypeName(0x0806);
    // The active language is shared by everything in the process, so it is restored before the
    // checks. The last check needs it too, as it asks for the Slovak name again.
    setActiveLanguage(Language::Slovak);
    EXPECT_NE(slovak.find("(IP protokol)"), std::string::npos) << slovak;
    EXPECT_NE(slovak.find("(TCP protokol)"), std::string::npos) << slovak;
    EXPECT_NE(english.find("(IP protocol)"), std::string::npos) << english;
    EXPECT_NE(english.find("(TCP protocol)"), std::string::npos) << english;
    EXPECT_EQ(arp, "ARP protocol");
    EXPECT_STREQ(ethernetTypeName(0x0806), "ARP protokol");
}

}  // namespace
