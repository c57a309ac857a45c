// Wire forms of the model's frames: golden bytes per protocol. The golden
// frames were made independently of the translator (standard layouts,
// checksums computed separately) and decode cleanly in a packet analyser.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture/c_protocols.h"
#include "capture/c_wireformat.h"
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
#include "protocols/wirebytes.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

using namespace wire_test;

namespace {

// The addresses differ in their last byte, so swapped ends show up at once in the hex text.
constexpr MacAddress MAC_A = "0a0000000001";
constexpr MacAddress MAC_B = "0a0000000002";
const IpAddress IP_A(10, 0, 0, 1);
const IpAddress IP_B(10, 0, 0, 2);
const IpAddress BROADCAST(255, 255, 255, 255);

std::string hex(const Bytes& b)
{
    std::string out;
    // Room for two digits and the closing zero.
    char digits[3];
    for (std::uint8_t v : b) {
        std::snprintf(digits, sizeof digits, "%02x", v);
        out += digits;
    }
    return out;
}

// Model frames, built with the header views as the devices build them, in
// a buffer pre-filled with 0xA5 so that a byte read from a reserved field
// shows up.
using Frame = std::unique_ptr<C_Packet>;
Frame payload(const Bytes& bytes = {})
{
    return Frame(filledPacket(bytes));
}
Frame ethernet(Frame p, MacAddress dst, MacAddress src, int type)
{
    EXPECT_TRUE(C_ProtEthernet::encapsulate(*p, dst, src, type));
    return p;
}
Frame ip(Frame p, IpAddress src, IpAddress dst, int protocol, int ttl, MacAddress dstMac, MacAddress srcMac)
{
    EXPECT_TRUE(C_ProtIp::encapsulate(*p, src, dst, protocol, ttl));
    return ethernet(std::move(p), dstMac, srcMac, ETHERTYPE_IP);
}
Frame icmp(int type, int sequence, IpAddress src, IpAddress dst, int ttl, MacAddress dstMac, MacAddress srcMac)
{
    Frame p = payload();
    EXPECT_TRUE(C_ProtIcmp::encapsulate(*p, type, 0, 0, sequence));
    return ip(std::move(p), src, dst, IP_PROTOCOL_ICMP, ttl, dstMac, srcMac);
}
// An error from the router at 10.0.0.254 to A quoting `datagram` (a model
// IP packet), as the router builds it.
Frame icmpError(int type, Frame datagram)
{
    Frame p = payload();
    EXPECT_TRUE(C_ProtIcmp::buildError(*p, type, *datagram));
    return ip(std::move(p), IpAddress(10, 0, 0, 254), IP_A, IP_PROTOCOL_ICMP, 30, MAC_A, MAC_B);
}
Frame udp(Frame p, int srcPort, int dstPort, IpAddress src, IpAddress dst, MacAddress dstMac, MacAddress srcMac)
{
    EXPECT_TRUE(C_ProtUdp::encapsulate(*p, srcPort, dstPort));
    return ip(std::move(p), src, dst, IP_PROTOCOL_UDP, 127, dstMac, srcMac);
}
Frame tcp(Frame p, int srcPort, int dstPort, int seq, int ack, int flags, IpAddress src, IpAddress dst,
          MacAddress dstMac, MacAddress srcMac)
{
    EXPECT_TRUE(C_ProtTcp::encapsulate(*p, srcPort, dstPort, seq, ack, flags));
    return ip(std::move(p), src, dst, IP_PROTOCOL_TCP, 128, dstMac, srcMac);
}
Frame arp(int operation, MacAddress senderMac, IpAddress senderIp, MacAddress targetMac, IpAddress targetIp,
          MacAddress dstMac)
{
    Frame p = payload();
    C_ProtArp::buildRequestOrReply(*p, senderMac, targetMac, senderIp, targetIp, operation);
    return ethernet(std::move(p), dstMac, senderMac, ETHERTYPE_ARP);
}
Frame dns(const std::string& name, IpAddress address, int found, bool answer)
{
    DnsMessage m{name, address, found};
    return answer ? udp(payload(m.encode()), 53, 54, IP_B, IP_A, MAC_A, MAC_B)
                  : udp(payload(m.encode()), 54, 53, IP_A, IP_B, MAC_B, MAC_A);
}
Frame http(const std::string& path, const std::string& content, int found, bool answer)
{
    HttpMessage m{path, content, found};
    return answer ? tcp(payload(m.encode()), 80, 1080, 10, 6, 6, IP_B, IP_A, MAC_A, MAC_B)
                  : tcp(payload(m.encode()), 1080, 80, 5, 9, 6, IP_A, IP_B, MAC_B, MAC_A);
}
Frame rip(const std::vector<RipEntry>& entries = {{IpAddress(192, 168, 1, 0), 0}, {IpAddress(10, 0, 0, 0), 3}})
{
    Frame p = payload();
    (void)p->setLength(0);
    C_ProtRip::startMessage(*p, RIP_COMMAND_RESPONSE);
    for (const RipEntry& e : entries)
        C_ProtRip::addEntry(*p, e);
    return udp(std::move(p), 520, 520, IP_A, BROADCAST, MAC_BROADCAST, MAC_A);
}
Frame bpdu(bool tcn, int kind = BPDU_KIND_HELLO, int port = 0, int age = 0, bool tc = false)
{
    Frame p = payload();
    if (tcn)
        C_ProtStp::buildTcn(*p);
    else
        C_ProtStp::buildConfig(*p, kind, 32768, MAC_A, 19, 32769, MAC_B, port, age, 20, 2, 15, tc);
    return ethernet(std::move(p), MAC_STP_GROUP, MAC_B, ETHERTYPE_STP);
}
constexpr int DHCP_TRANSACTION = 0x2a3b4c5d;
const IpAddress DHCP_SERVER(192, 168, 1, 1);

Frame dhcpRequest()
{
    DhcpMessage m;
    m.mac = MAC_A;
    m.transactionId = DHCP_TRANSACTION;
    return ethernet(payload(m.encode()), MAC_BROADCAST, MAC_A, ETHERTYPE_DHCP_REQUEST);
}
Frame dhcpAnswer(bool withAddress)
{
    DhcpMessage m;
    m.mac = MAC_A;
    m.transactionId = DHCP_TRANSACTION;
    m.server = DHCP_SERVER;
    m.preferredDns = IpAddress(192, 168, 1, 5);
    m.hasPreferredDns = 1;
    if (withAddress) {
        m.ip = IpAddress(192, 168, 1, 50);
        m.mask = IpAddress(255, 255, 255, 0);
        m.hasAddress = 1;
        m.gateway = DHCP_SERVER;
        m.hasGateway = 1;
        m.alternateDns = IpAddress(8, 8, 8, 8);
        m.hasAlternateDns = 1;
    }
    return ethernet(payload(m.encode()), MAC_A, MAC_B, ETHERTYPE_DHCP_RESPONSE);
}

// A row holds a function that builds its frame, not the frame itself. A Frame has a single owner
// and could not be copied into the parameter list, and the damage test below builds the same
// frames anew.
struct Golden {
    const char* name;
    std::function<Frame()> model;
    const char* wire;  // hex
};
// GoogleTest finds this by argument lookup and prints the row's name in messages in place of its
// raw bytes.
void PrintTo(const Golden& c, std::ostream* os)
{
    *os << c.name;
}

class WireGolden : public testing::TestWithParam<Golden> {};

TEST_P(WireGolden, TranslatesToStandardBytes)
{
    const Golden& g = GetParam();
    Frame frame = g.model();
    // Comparing hex texts makes a failure readable: the differing digits show up in the message.
    EXPECT_EQ(hex(wireFrame(frame->bytes())), g.wire);
}

// Golden frames (Ethernet II unless noted; every frame padded to 60 bytes).
const Golden GOLDENS[] = {
    Golden{"ArpRequest", [] { return arp(ARP_REQUEST, MAC_A, IP_A, MAC_BROADCAST, IP_B, MAC_BROADCAST); },
           "ffffffffffff0a0000000001080600010800060400010a00000000010a000001ffffffffffff0a0000020000000000000000"
           "00000000000000000000"},
    Golden{"ArpReply", [] { return arp(ARP_REPLY, MAC_B, IP_B, MAC_A, IP_A, MAC_A); },
           "0a00000000010a0000000002080600010800060400020a00000000020a0000020a00000000010a0000010000000000000000"
           "00000000000000000000"},
    // the sending device's identification; Don't Fragment on every datagram
    Golden{"IcmpEchoRequest",
           [] {
               Frame p = payload();
               EXPECT_TRUE(C_ProtIcmp::encapsulate(*p, ICMP_ECHO_REQUEST, 0, 0, 1));
               EXPECT_TRUE(C_ProtIp::encapsulate(*p, IP_A, IP_B, IP_PROTOCOL_ICMP, 127));
               C_ProtIp::setIdentification(*p, 0x1234);
               return ethernet(std::move(p), MAC_B, MAC_A, ETHERTYPE_IP);
           },
           "0a00000000020a000000000108004500001c123440007f01d5aa0a0000010a0000020800f7fe000000010000000000000000"
           "00000000000000000000"},
    Golden{"IcmpEchoReply", [] { return icmp(ICMP_ECHO_REPLY, 1, IP_B, IP_A, 127, MAC_A, MAC_B); },
           "0a00000000010a000000000208004500001c000040007f01e7de0a0000020a0000010000fffe000000010000000000000000"
           "00000000000000000000"},
    Golden{"IcmpUnreachable", [] { return icmp(ICMP_DESTINATION_UNREACHABLE, 0, IP_B, IP_A, 64, MAC_A, MAC_B); },
           "0a00000000010a000000000208004500001c00004000400126df0a0000020a0000010300fcff000000000000000000000000"
           "00000000000000000000"},
    Golden{"IcmpTimeExceeded", [] { return icmp(ICMP_TIME_EXCEEDED, 0, IP_B, IP_A, 64, MAC_A, MAC_B); },
           "0a00000000010a000000000208004500001c00004000400126df0a0000020a0000010b00f4ff000000000000000000000000"
           "00000000000000000000"},
    // an error quotes the IPv4 header and first 8 bytes of the datagram it
    // answers: the probe of a trace whose time to live ran out
    Golden{"IcmpTimeExceededQuotesTheProbe",
           [] {
               Frame probe = payload();
               EXPECT_TRUE(C_ProtIcmp::encapsulate(*probe, ICMP_ECHO_REQUEST, 0, 0, 7));
               EXPECT_TRUE(C_ProtIp::encapsulate(*probe, IP_A, IP_B, IP_PROTOCOL_ICMP, 1));
               return icmpError(ICMP_TIME_EXCEEDED, std::move(probe));
           },
           "0a00000000010a0000000002080045000038000040001e0147c70a0000fe0a0000010b00f4ff000000004500001c000040000101"
           "65df0a0000010a0000020800f7f800000007"},
    Golden{"IcmpUnreachableQuotesTheUdpDatagram",
           [] {
               Frame datagram = payload({'a', 'b', 'c'});
               EXPECT_TRUE(C_ProtUdp::encapsulate(*datagram, 1234, 5678));
               EXPECT_TRUE(C_ProtIp::encapsulate(*datagram, IP_A, IP_B, IP_PROTOCOL_UDP, 127));
               return icmpError(ICMP_DESTINATION_UNREACHABLE, std::move(datagram));
           },
           "0a00000000010a0000000002080045000038000040001e0147c70a0000fe0a0000010300d581000000004500001f000040007f11"
           "e7cb0a0000010a00000204d2162e000b0c73"},
    // a payload of no known service stays raw
    Golden{"UdpRaw",
           [] {
               return udp(payload({'a', 'b', 'c'}), 1234, 5678, IP_A, IP_B, MAC_B, MAC_A);
           },
           "0a00000000020a000000000108004500001f000040007f11e7cb0a0000010a00000204d2162e000b0c736162630000000000"
           "00000000000000000000"},
    // RIPv1 response on UDP 520, two entries: a connected network (model
    // metric 0) goes out as 1, a route of 3 hops as 4
    Golden{"Rip", [] { return rip(); },
           "ffffffffffff0a0000000001080045000048000040007f11f1a40a000001ffffffff02080208003423c30201000000020000"
           "c0a80100000000000000000000000001000200000a000000000000000000000000000004"},
    Golden{"TcpSyn", [] { return tcp(payload(), 1080, 80, 0x1234, 0, 1, IP_A, IP_B, MAC_B, MAC_A); },
           "0a00000000020a0000000001080045000028000040008006e6cd0a0000010a00000204380050000012340000000050022000"
           "65240000000000000000"},
    // sequence 0xFFFF stays 16-bit; close is FIN+ACK
    Golden{"TcpClose", [] { return tcp(payload(), 1080, 80, 0xFFFF, 7, 18, IP_A, IP_B, MAC_B, MAC_A); },
           "0a00000000020a0000000001080045000028000040008006e6cd0a0000010a000002043800500000ffff0000000750112000"
           "77420000000000000000"},
    Golden{"HttpRequest", [] { return http("/index.html", "", 0, false); },
           "0a00000000020a0000000001080045000044000040008006e6b10a0000010a00000204380050000000050000000950182000"
           "b55c0000474554202f696e6465782e68746d6c20485454502f312e300d0a0d0a"},
    Golden{"HttpAnswer", [] { return http("/index.html", "Hi", 1, true); },
           "0a00000000010a0000000002080045000069000040008006e68c0a0000020a000001005004380000000a0000000650182000"
           "d7630000485454502f312e3020323030204f4b0d0a436f6e74656e742d547970653a20746578742f68746d6c0d0a436f6e74"
           "656e742d4c656e6774683a20320d0a0d0a4869"},
    Golden{"HttpNotFound", [] { return http("/missing.html", "", 0, true); },
           "0a00000000010a0000000002080045000055000040008006e6a00a0000020a000001005004380000000a0000000650182000"
           "58bb0000485454502f312e3020343034204e6f7420466f756e640d0a436f6e74656e742d4c656e6774683a20300d0a0d0a"},
    Golden{"DnsQuery", [] { return dns("www.kelvaran.sk", IpAddress(), 0, false); },
           "0a00000000020a000000000108004500003d000040007f11e7ad0a0000010a0000020036003500292e9a069d010000010000"
           "0000000003777777086b656c766172616e02736b0000010001"},
    // an authoritative answer, kept for good (TTL 2^31 - 1)
    Golden{"DnsAnswer", [] { return dns("www.kelvaran.sk", IpAddress(192, 168, 1, 5), 1, true); },
           "0a00000000010a000000000208004500004d000040007f11e79d0a0000020a000001003500360039ea76069d850000010001"
           "0000000003777777086b656c766172616e02736b0000010001c00c000100017fffffff0004c0a80105"},
    Golden{"DnsNameError", [] { return dns("www.kelvaran.sk", IpAddress(), 0, true); },
           "0a00000000010a000000000208004500003d000040007f11e7ad0a0000020a000001003500360029aa96069d850300010000"
           "0000000003777777086b656c766172616e02736b0000010001"},
    // BOOTP request 68 -> 67 with Rapid Commit, padded to 300 bytes
    Golden{"DhcpDiscover", [] { return dhcpRequest(); },
           "ffffffffffff0a000000000108004500014800000000401179a600000000ffffffff00440043013482ef010106002a3b4c5d"
           "00000000000000000000000000000000000000000a0000000001000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "000000000000000000000000000000000000000000000000000000006382536335010150003703010306ff00000000000000"
           "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    // BOOTP reply 67 -> 68 from the server to the address it gives: Rapid
    // Commit, server identifier, infinite lease, mask, router, two DNS servers
    Golden{"DhcpAck", [] { return dhcpAnswer(true); },
           "0a00000000010a0000000002080045000148000000004011f621c0a80101c0a801320043004401341209020106002a3b4c5d"
           "0000000000000000c0a8013200000000000000000a0000000001000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "000000000000000000000000000000000000000000000000000000006382536335010550003604c0a801013304ffffffff01"
           "04ffffff000304c0a801010608c0a8010508080808ff0000000000000000000000000000000000000000"},
    // without an address: the settings alone, to the broadcast address
    Golden{"DhcpAckWithoutAddress", [] { return dhcpAnswer(false); },
           "0a00000000010a0000000002080045000148000000004011b7fcc0a80101ffffffff00430044013460c6020106002a3b4c5d"
           "00000000000000000000000000000000000000000a0000000001000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
           "000000000000000000000000000000000000000000000000000000006382536335010550003604c0a801010604c0a80105ff"
           "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    // 802.3/LLC, times in 1/256 s; port 0 of the model is port 1 of
    // priority 0x80; no flag in a plain Hello
    Golden{"BpduConfig", [] { return bpdu(false); },
           "0180c20000000a00000000020026424203000000000080000a00000000010000001380010a00000000028001000014000200"
           "0f000000000000000000"},
    // relayed three hops from the root (message age 3) while the root
    // announces a topology change, from the model's port 2
    Golden{"BpduConfigRelayedDuringTopologyChange", [] { return bpdu(false, BPDU_KIND_HELLO, 2, 3, true); },
           "0180c20000000a00000000020026424203000000000180000a00000000010000001380010a00000000028003030014000200"
           "0f000000000000000000"},
    // the model's Config is a configuration BPDU as its Hello is
    Golden{"BpduConfigWhileListening", [] { return bpdu(false, BPDU_KIND_CONFIG); },
           "0180c20000000a00000000020026424203000000000080000a00000000010000001380010a00000000028001000014000200"
           "0f000000000000000000"},
    Golden{"BpduTcnAck", [] { return bpdu(false, BPDU_KIND_TCN_ACK, 1); },
           "0180c20000000a00000000020026424203000000008080000a00000000010000001380010a00000000028002000014000200"
           "0f000000000000000000"},
    // the root's answer to a notification while it announces the change
    Golden{"BpduTcnAckDuringTopologyChange", [] { return bpdu(false, BPDU_KIND_TCN_ACK, 1, 0, true); },
           "0180c20000000a00000000020026424203000000008180000a00000000010000001380010a00000000028002000014000200"
           "0f000000000000000000"},
    // the root restarting the election answers no notification: the flag of
    // a change, no acknowledgement
    Golden{"BpduElectionRestart", [] { return bpdu(false, BPDU_KIND_RESTART, 1); },
           "0180c20000000a00000000020026424203000000000180000a00000000010000001380010a00000000028002000014000200"
           "0f000000000000000000"},
    Golden{"BpduTcn", [] { return bpdu(true); },
           "0180c20000000a00000000020007424203000000800000000000000000000000000000000000000000000000000000000000"
           "00000000000000000000"}};
// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Protocols, WireGolden, testing::ValuesIn(GOLDENS),
                         [](const auto& row) { return std::string(row.param.name); });

// The RIP metric on the wire is the one the receiver shows: the model's hop
// count of the sender plus one, within 1 to 16.
struct RipMetricCase {
    const char* name;
    std::int32_t model;
    const char* wire;  // hex, the entry's 32-bit metric
};
void PrintTo(const RipMetricCase& c, std::ostream* os)
{
    *os << c.name;
}

class RipWireMetric : public testing::TestWithParam<RipMetricCase> {};

TEST_P(RipWireMetric, IsTheReceiversMetric)
{
    constexpr std::size_t RIP_AT = 14 + 20 + 8;  // Ethernet, IP and UDP headers
    const IpAddress network(172, 16, 0, 0);
    Frame frame = rip({{network, GetParam().model}});
    const std::string wire = hex(wireFrame(frame->bytes()));
    // command 2, version 1; family 2, the network, no mask or next hop
    EXPECT_EQ(wire.substr(2 * RIP_AT, 2 * 24),
              std::string("02010000") + "00020000" + "ac100000" + "00000000" + "00000000" + GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(Rip, RipWireMetric,
                         testing::Values(RipMetricCase{"ConnectedNetwork", 0, "00000001"},
                                         RipMetricCase{"OneHopAway", 1, "00000002"},
                                         RipMetricCase{"FourteenHops", 14, "0000000f"},
                                         RipMetricCase{"FifteenHopsIsUnreachable", 15, "00000010"},
                                         RipMetricCase{"Invalidated", 16, "00000010"},
                                         RipMetricCase{"BeyondInfinity", 40, "00000010"},
                                         RipMetricCase{"Negative", -3, "00000001"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A fetch as the model exchanges it, every frame twice (two cables), then
// a second connection on the same ports: sequence and acknowledgement
// numbers on the wire are byte offsets (opening and close count one), the
// copies keep the numbers of the first, and the new connection starts
// afresh from its own opening.
TEST(WireTcp, SequenceNumbersAreByteOffsetsPerConnection)
{
    struct Segment {
        bool fromClient;
        int seq, ack, flags;
        std::string path;  // data: an HTTP request (client) or answer (server)
        std::uint32_t wireSeq, wireAck;
        int wireFlags, wireLength;
    };
    // Client numbers from 100, server from 500; the request is 28 bytes on
    // the wire, the answer 65 ("Hi").
    const Segment fetch[] = {
        {true, 100, 0, 1, "", 100, 0, 0x02, 0},       // SYN
        {false, 500, 101, 3, "", 500, 101, 0x12, 0},  // SYN ACK
        {true, 100, 501, 2, "", 101, 501, 0x10, 0},   // ACK
        {false, 500, 101, 2, "", 501, 101, 0x10, 0},  // the model's second ACK
        {true, 101, 501, 6, "/index.html", 101, 501, 0x18, 28},
        {true, 101, 501, 6, "/index.html", 101, 501, 0x18, 28},  // a retransmission keeps its number
        {false, 501, 102, 6, "/index.html", 501, 129, 0x18, 65},
        {true, 102, 502, 18, "", 129, 566, 0x11, 0},   // FIN ACK
        {false, 502, 103, 18, "", 566, 130, 0x11, 0},  // FIN ACK
        {true, 102, 503, 2, "", 130, 567, 0x10, 0},    // last ACK
        {true, 7, 0, 1, "", 7, 0, 0x02, 0},            // the same ports again
        {false, 900, 8, 3, "", 900, 8, 0x12, 0},
        {true, 7, 901, 2, "", 8, 901, 0x10, 0},
    };
    C_WireTranslator translator;
    for (const Segment& s : fetch) {
        Frame frame;
        if (s.flags == 6) {
            HttpMessage m{s.path, s.fromClient ? "" : "Hi", s.fromClient ? 0 : 1};
            frame = payload(m.encode());
        } else {
            frame = payload();
            (void)frame->setLength(0);
        }
        frame = s.fromClient ? tcp(std::move(frame), 1080, 80, s.seq, s.ack, s.flags, IP_A, IP_B, MAC_B, MAC_A)
                             : tcp(std::move(frame), 80, 1080, s.seq, s.ack, s.flags, IP_B, IP_A, MAC_A, MAC_B);
        for (int copy = 0; copy < 2; ++copy) {
            std::vector<std::uint8_t> wire;
            translator.append(frame->bytes(), wire);
            ASSERT_GE(wire.size(), 54u);
            auto be32 = [&](std::size_t at) {
                return std::uint32_t(wire[at]) << 24 | std::uint32_t(wire[at + 1]) << 16 |
                       std::uint32_t(wire[at + 2]) << 8 | wire[at + 3];
            };
            const int total = wire[16] << 8 | wire[17];
            EXPECT_EQ(be32(38), s.wireSeq) << "segment " << (&s - fetch) << " copy " << copy;
            EXPECT_EQ(be32(42), s.wireAck) << "segment " << (&s - fetch) << " copy " << copy;
            EXPECT_EQ(wire[47], s.wireFlags) << "segment " << (&s - fetch);
            EXPECT_EQ(total - 40, s.wireLength) << "segment " << (&s - fetch);
        }
    }
}

// Damaged frames of every protocol (cut short, bytes changed) still give a
// whole frame and read nothing outside their bytes (checked under the
// sanitizers).
TEST(WireDamage, CutAndChangedFramesAreNeverDropped)
{
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::uint32_t seed = 12345;
    // The new seed is stored first, then its upper 16 bits are returned; the low bits of such a
    // generator repeat after few steps.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (const Golden& g : GOLDENS) {
        const Bytes model = used(*g.model());
        // Both ends are included: 0 bytes is the empty frame, and the full size is the frame
        // uncut. Every cut between them falls once inside each header field.
        for (std::size_t n = 0; n <= model.size(); ++n) {
            const Bytes cut(model.begin(), model.begin() + std::ptrdiff_t(n));
            EXPECT_GE(wireFrame(cut).size(), std::size_t(WIRE_MIN_FRAME)) << g.name << " cut to " << n;
        }
        // Four random bytes change per round, starting from the intact frame again, so damage does
        // not add up. Length and type fields get hit as well, which sends the translator down
        // paths that a plain cut does not reach.
        for (int round = 0; round < 300; ++round) {
            Bytes changed = model;
            for (int k = 0; k < 4; ++k)
                changed[next() % changed.size()] = std::uint8_t(next());
            const Bytes wire = wireFrame(changed);
            // The content of a damaged frame is left open; what must hold is that a result comes
            // back and has at least the minimum size.
            ASSERT_GE(wire.size(), std::size_t(WIRE_MIN_FRAME)) << g.name;
        }
    }
}

// Frames without a standard form keep their MACs and every byte.
struct Raw {
    const char* name;
    std::function<Frame()> model;
    // The Ethernet type expected on the wire: the frame's own if it can be kept, else
    // WIRE_ETHERTYPE_RAW.
    int wireType;
    bool wholeFrame;  // the whole model frame is the payload, else what follows its header
};
void PrintTo(const Raw& c, std::ostream* os)
{
    *os << c.name;
}

class WireRaw : public testing::TestWithParam<Raw> {};

// Builds the expected frame by hand from the model bytes: two MACs, the type, the kept bytes and
// the padding. The MACs are written out as B and then A, so a row with a full header has to send
// from A to B.
TEST_P(WireRaw, KeepsTheFrameAsRawBytes)
{
    const Raw& r = GetParam();
    Frame frame = r.model();
    const Bytes model = used(*frame);
    Bytes expected;
    if (model.size() >= std::size_t(C_ProtEthernet::HEADER_SIZE))
        expected = cat({{0x0a, 0, 0, 0, 0, 0x02}, {0x0a, 0, 0, 0, 0, 0x01}});
    else
        expected = zeros(12);
    // High byte first: 0x9000 goes out as 90 00.
    expected.push_back(std::uint8_t(r.wireType >> 8));
    expected.push_back(std::uint8_t(r.wireType));
    // With an unknown but valid type, the MACs and type already say all that is expected from the
    // model header, so just the payload follows. In the raw form the whole model frame follows,
    // its header included.
    const std::size_t skip = r.wholeFrame ? 0 : std::size_t(C_ProtEthernet::HEADER_SIZE);
    expected.insert(expected.end(), model.begin() + std::ptrdiff_t(skip), model.end());
    // The max keeps a long frame at its full length; without it, resize would cut the frame down
    // to the minimum.
    expected.resize(std::max<std::size_t>(expected.size(), WIRE_MIN_FRAME), 0);
    EXPECT_EQ(hex(wireFrame(model)), hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, WireRaw,
    testing::Values(
        Raw{"UnknownTypeKeepsItsOwn",
            [] {
                return ethernet(payload({1, 2, 3}), MAC_B, MAC_A, 0x9000);
            },
            0x9000, false},
        Raw{"TypeBelowEthernetRangeIsRaw",
            [] {
                return ethernet(payload({1, 2, 3}), MAC_B, MAC_A, 0x0010);
            },
            WIRE_ETHERTYPE_RAW, true},
        Raw{"UndecodableDhcpIsRaw",
            [] {
                return ethernet(payload({0xFF, 0xFF, 0xFF, 0x7F}), MAC_B, MAC_A, ETHERTYPE_DHCP_REQUEST);
            },
            WIRE_ETHERTYPE_RAW, true},
        Raw{"UnknownIcmpTypeIsRaw", [] { return icmp(5, 0, IP_A, IP_B, 127, MAC_B, MAC_A); }, WIRE_ETHERTYPE_RAW, true},
        Raw{"UnknownBpduKindIsRaw",
            [] {
                Frame p = payload();
                C_ProtStp::buildConfig(*p, BPDU_KIND_HELLO, 1, MAC_A, 0, 1, MAC_A, 0, 0, 20, 2, 15);
                p->data()[C_ProtStp::Layout::FLAGS.offset] = 0x40;
                return ethernet(std::move(p), MAC_B, MAC_A, ETHERTYPE_STP);
            },
            WIRE_ETHERTYPE_RAW, true},
        Raw{"TruncatedArpIsRaw",
            [] {
                return ethernet(payload({1, 0, 0, 0}), MAC_B, MAC_A, ETHERTYPE_ARP);
            },
            WIRE_ETHERTYPE_RAW, true},
        // On port 53 or 80 a name or path without the standard
        // form would read as a malformed message.
        Raw{"DnsNameWithAnEmptyLabelIsRaw", [] { return dns("www..sk", IpAddress(), 0, false); }, WIRE_ETHERTYPE_RAW,
            true},
        Raw{"DnsLabelOf64IsRaw", [] { return dns(std::string(64, 'a') + ".sk", IpAddress(), 0, false); },
            WIRE_ETHERTYPE_RAW, true},
        Raw{"DnsEmptyNameIsRaw", [] { return dns("", IpAddress(), 0, false); }, WIRE_ETHERTYPE_RAW, true},
        Raw{"HttpPathWithABlankIsRaw", [] { return http("/my page.html", "", 0, false); }, WIRE_ETHERTYPE_RAW, true},
        Raw{"ShorterThanTheHeaderIsRaw",
            [] {
                return payload({1, 2, 3, 4, 5});
            },
            WIRE_ETHERTYPE_RAW, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

// Each descriptor's wire form is found by its layer and number: a second row
// with the same key would never be written.
TEST(WireForms, NoDescriptorHidesAnother)
{
    std::vector<std::pair<WireLayer, int>> keys;
    for (const ProtocolDescriptor& d : protocolDescriptors()) {
        if (d.wire.layer == WireLayer::None)
            continue;
        EXPECT_NE(d.wire.write, nullptr) << d.name;
        for (int number : {d.wire.number, d.wire.otherNumber}) {
            if (number < 0)
                continue;
            const std::pair key{d.wire.layer, number};
            EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << d.name << " " << number;
            keys.push_back(key);
        }
    }
}
