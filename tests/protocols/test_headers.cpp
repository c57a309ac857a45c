/*
 * Checks the packet headers byte by byte, from the text form of MAC addresses up to complete
 * stacks. An encapsulate call puts its header in front of what the packet holds, and decapsulate
 * takes it off again, so the outermost header always starts at offset 0 and the getters read from
 * there. Golden rows fix the exact layout, the getter tests read written values back, and the
 * Layer rows run one set of size checks over five protocols. Layers must come off in the reverse
 * order of their adding.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protrip.h"
#include "protocols/c_prottcp.h"
#include "protocols/c_protudp.h"
#include "support/macsupport.h"
#include "wirebytes.h"

using namespace wire_test;

namespace {

const IpAddress HOST_A(192, 168, 1, 1);
const IpAddress HOST_B(192, 168, 1, 2);
const Bytes PAYLOAD{0x11, 0x22, 0x33};

// One row is a starting content, one operation and the complete content it must leave, so stray
// bytes in unused fields fail the test too.
struct Golden {
    const char* name;
    Bytes input;  // packet content before the operation
    // Returns false when the operation refuses, which stops the test before the bytes are
    // compared.
    std::function<bool(C_Packet&)> emit;
    Bytes expected;  // packet content after it
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of its raw bytes.
void PrintTo(const Golden& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderGolden : public testing::TestWithParam<Golden> {};

TEST_P(HeaderGolden, EmitsExactBytes)
{
    const Golden& g = GetParam();
    std::unique_ptr<C_Packet> p(filledPacket(g.input));
    ASSERT_TRUE(g.emit(*p));
    EXPECT_EQ(used(*p), g.expected);
}

// Numbers are stored low byte first: port 520 is 0x0208 and becomes 08 02, port 1025 is 0x0401 and
// becomes 01 04. The zeros() pieces are gaps of the layout and must really be zero. Changing an
// expected row means changing the format on the wire.
INSTANTIATE_TEST_SUITE_P(
    Views, HeaderGolden,
    testing::Values(
        Golden{"Ethernet", PAYLOAD,
               [](C_Packet& p) {
                   // The header is two 13-byte MAC fields, 2 bytes of gap, 4 of type, 4 of length
                   // and 4 more zeros, 40 in all. The stored length counts header and payload: 40
                   // + 3 = 43.
                   return C_ProtEthernet::encapsulate(p, "ffffffffffff", "00a0c9123456", ETHERTYPE_ARP);
               },
               cat({mac("ffffffffffff"),
                    mac("00a0c9123456"),
                    {0, 0},
                    {0x06, 0x08, 0, 0},
                    {43, 0, 0, 0},
                    zeros(4),
                    PAYLOAD})},
        Golden{
            "Arp",
            {},
            [](C_Packet& p) {
                // The message is built whole in an empty packet: 4 + 13 + 4 + 13 + 4 + 2 = 40
                // bytes, with each MAC as text of 12 characters and a NUL.
                C_ProtArp::buildRequestOrReply(p, "00a0c9123456", "ffffffffffff", HOST_A, HOST_B, ARP_REQUEST);
                return true;
            },
            cat({{1, 0, 0, 0}, mac("00a0c9123456"), {192, 168, 1, 1}, mac("ffffffffffff"), {192, 168, 1, 2}, {0, 0}})},
        Golden{"Ip", PAYLOAD,
               [](C_Packet& p) {
                   // The length field again includes the header, 28 + 3 = 31. This differs from
                   // UDP below, where it holds the payload's 3 bytes alone.
                   return C_ProtIp::encapsulate(p, HOST_B, IpAddress(10, 0, 0, 1), IP_PROTOCOL_UDP, 127);
               },
               cat({zeros(4),
                    {127},
                    zeros(3),
                    {17, 0, 0, 0},
                    {31, 0},
                    {192, 168, 1, 2},
                    {10, 0, 0, 1},
                    zeros(2),
                    zeros(4),
                    PAYLOAD})},
        Golden{"Icmp",
               {},
               [](C_Packet& p) { return C_ProtIcmp::encapsulate(p, ICMP_ECHO_REQUEST, 7, -2, 0x0304); },
               cat({{8, 0, 0, 0}, {7}, {0}, {0xFE, 0xFF}, {0x04, 0x03}, zeros(2), zeros(4)})},
        Golden{"Udp", PAYLOAD, [](C_Packet& p) { return C_ProtUdp::encapsulate(p, 520, 53); },
               cat({{0x08, 0x02}, {53, 0}, {3, 0}, zeros(2), zeros(4), PAYLOAD})},
        Golden{"Tcp", PAYLOAD, [](C_Packet& p) { return C_ProtTcp::encapsulate(p, 80, 1025, 0xFFFF, 0x1234, 6); },
               cat({{80, 0},
                    {0x01, 0x04},
                    {0xFF, 0xFF, 0xFF, 0xFF},
                    {0x34, 0x12, 0, 0},
                    {6},
                    zeros(3),
                    zeros(4),
                    PAYLOAD})},
        Golden{"Rip",
               {},
               [](C_Packet& p) {
                   // The message has a fixed size of 208 bytes whatever the number of entries.
                   // Each addEntry() returns 0 on success and raises the count at offset 4; here 8
                   // bytes of head and two entries of 8 use 24, and the rest stays zero.
                   C_ProtRip::startMessage(p, RIP_COMMAND_RESPONSE);
                   return C_ProtRip::addEntry(p, {IpAddress(10, 0, 0, 0), 1}) == 0 &&
                          C_ProtRip::addEntry(p, {IpAddress(192, 168, 2, 0), 16}) == 0;
               },
               cat({{2},
                    zeros(3),
                    {2, 0, 0, 0},
                    {10, 0, 0, 0, 1, 0, 0, 0},
                    {192, 168, 2, 0, 16, 0, 0, 0},
                    zeros(208 - 24)})}),
    [](const testing::TestParamInfo<Golden>& row) { return std::string(row.param.name); });

TEST(Headers, GettersReadTheGoldenFields)
{
    std::unique_ptr<C_Packet> p(filledPacket(PAYLOAD));
    // 0x7FFF is the largest 16-bit value that sign extension leaves alone, and 0xFFFF is one that
    // it changes, so the two numbers show both cases.
    ASSERT_TRUE(C_ProtTcp::encapsulate(*p, 80, 1025, 0x7FFF, 0xFFFF, 6));
    EXPECT_EQ(C_ProtTcp::getSrcPort(*p), 80);
    EXPECT_EQ(C_ProtTcp::getDstPort(*p), 1025);
    EXPECT_EQ(C_ProtTcp::getSeq(*p), 0x7FFF);
    EXPECT_EQ(C_ProtTcp::getAck(*p), 0xFFFF);
    EXPECT_EQ(C_ProtTcp::getFlags(*p), 6);
    // A TTL of 200 is over 127, so reading the byte as signed would give a negative number.
    ASSERT_TRUE(C_ProtIp::encapsulate(*p, HOST_A, HOST_B, IP_PROTOCOL_TCP, 200));
    EXPECT_EQ(C_ProtIp::getSrcIp(*p), HOST_A);
    EXPECT_EQ(C_ProtIp::getDstIp(*p), HOST_B);
    EXPECT_EQ(C_ProtIp::getProtocol(*p), IP_PROTOCOL_TCP);
    EXPECT_EQ(C_ProtIp::getTtl(*p), 200);
    // The 3 payload bytes have grown by 20 for TCP and 28 for IP; the Ethernet header below adds
    // 40 and makes 91.
    EXPECT_EQ(C_ProtIp::getTotalLength(*p), 51);
    // The IP getters look past their own 28 bytes into the TCP header, so they need IP to be the
    // outermost layer. They return the sequence as the signed 32-bit value, whereas
    // C_ProtTcp::getAck() gives the low 16 bits.
    EXPECT_EQ(C_ProtIp::getSrcPort(*p), 80);
    EXPECT_EQ(C_ProtIp::getDstPort(*p), 1025);
    EXPECT_EQ(C_ProtIp::getTcpSeq(*p), 0x7FFF);
    EXPECT_EQ(C_ProtIp::getTcpAck(*p), -1);  // sign-extended 0xFFFF
    EXPECT_EQ(C_ProtIp::getTcpFlags(*p), 6);
    C_ProtIp::setTtl(*p, 0);
    EXPECT_EQ(C_ProtIp::getTtl(*p), 0);
    ASSERT_TRUE(C_ProtEthernet::encapsulate(*p, "0180c2000000", "00a0c9123456", ETHERTYPE_IP));
    EXPECT_EQ(C_ProtEthernet::getDstMac(*p), MacAddress("0180c2000000"));
    EXPECT_EQ(C_ProtEthernet::getSrcMac(*p), MacAddress("00a0c9123456"));
    EXPECT_EQ(C_ProtEthernet::getType(*p), ETHERTYPE_IP);
    EXPECT_EQ(C_ProtEthernet::getFrameLength(*p), 91);
}

TEST(Headers, IcmpAndArpGetters)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    ASSERT_TRUE(C_ProtIcmp::encapsulate(*p, ICMP_TIME_EXCEEDED, 3, -2, 300));
    EXPECT_EQ(C_ProtIcmp::getType(*p), ICMP_TIME_EXCEEDED);
    EXPECT_EQ(C_ProtIcmp::getCode(*p), 3);
    // The identifier is a signed 16-bit number: -2 is stored as FE FF and must not come back as
    // 65534.
    EXPECT_EQ(C_ProtIcmp::getIdentifier(*p), -2);
    EXPECT_EQ(C_ProtIcmp::getSequence(*p), 300);

    // Building an ARP message replaces the content. The packet still holds the 16-byte ICMP
    // header, yet its length becomes 40 and not 56.
    C_ProtArp::buildRequestOrReply(*p, "00a0c9123456", "00a0c9abcdef", HOST_A, HOST_B, ARP_REPLY);
    EXPECT_EQ(p->length(), 40);
    EXPECT_EQ(C_ProtArp::getOperation(*p), ARP_REPLY);
    EXPECT_EQ(C_ProtArp::getSenderMac(*p), MacAddress("00a0c9123456"));
    EXPECT_EQ(C_ProtArp::getSenderIp(*p), HOST_A);
    EXPECT_EQ(C_ProtArp::getTargetMac(*p), MacAddress("00a0c9abcdef"));
    EXPECT_EQ(C_ProtArp::getTargetIp(*p), HOST_B);
}

TEST(Headers, PortAndTcpReadersOfOtherProtocols)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    ASSERT_TRUE(C_ProtUdp::encapsulate(*p, 54, 53));
    ASSERT_TRUE(C_ProtIp::encapsulate(*p, HOST_A, HOST_B, IP_PROTOCOL_UDP, 127));
    EXPECT_EQ(C_ProtIp::getSrcPort(*p), 54);
    EXPECT_EQ(C_ProtIp::getDstPort(*p), 53);
    // On a packet that is not TCP the readers answer with fixed values, -1 for the numbers and
    // 0xFF for the flags. A real TCP sequence of 0xFFFF also reads as -1, so callers must check
    // the protocol to tell the two apart.
    EXPECT_EQ(C_ProtIp::getTcpSeq(*p), -1);
    EXPECT_EQ(C_ProtIp::getTcpAck(*p), -1);
    EXPECT_EQ(C_ProtIp::getTcpFlags(*p), 0xFF);

    std::unique_ptr<C_Packet> icmp(filledPacket());
    ASSERT_TRUE(C_ProtIcmp::encapsulate(*icmp, ICMP_ECHO_REQUEST, 0, 0, 1));
    ASSERT_TRUE(C_ProtIp::encapsulate(*icmp, HOST_A, HOST_B, IP_PROTOCOL_ICMP, 127));
    // ICMP has no ports, so -1 is returned instead of whatever bytes lie behind the IP header.
    EXPECT_EQ(C_ProtIp::getSrcPort(*icmp), -1);
    EXPECT_EQ(C_ProtIp::getDstPort(*icmp), -1);
}

TEST(Headers, TcpSequenceIsSignExtended)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    ASSERT_TRUE(C_ProtTcp::encapsulate(*p, 1, 2, 0, 0, 0));
    C_ProtTcp::setSeq(*p, 0xFFFF);
    C_ProtTcp::setAck(*p, 0x18000);  // only the low 16 bits count
    // Bytes 4 to 11 hold sequence and acknowledgement. 0x18000 is cut to 0x8000, whose top bit is
    // set, so it is extended to 0xFFFF8000 and stored as 00 80 FF FF.
    EXPECT_EQ(Bytes(p->data() + 4, p->data() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF}));
    EXPECT_EQ(C_ProtTcp::getSeq(*p), 0xFFFF);
    EXPECT_EQ(C_ProtTcp::getAck(*p), 0x8000);
    ASSERT_TRUE(C_ProtIp::encapsulate(*p, HOST_A, HOST_B, IP_PROTOCOL_TCP, 127));
    EXPECT_EQ(C_ProtIp::getTcpSeq(*p), -1);
}

TEST(Headers, UdpSetters)
{
    std::unique_ptr<C_Packet> p(filledPacket(Bytes(10, 0)));
    ASSERT_TRUE(C_ProtUdp::encapsulate(*p, 1, 2));
    // The field counts the payload's 10 bytes, while the packet's length includes the 12-byte
    // header.
    EXPECT_EQ(C_ProtUdp::getLength(*p), 10);
    EXPECT_EQ(p->length(), 22);
    C_ProtUdp::setSrcPort(*p, 520);
    C_ProtUdp::setDstPort(*p, 68);
    C_ProtUdp::setLength(*p, 4);
    EXPECT_EQ(Bytes(p->data(), p->data() + 6), (Bytes{0x08, 0x02, 68, 0, 4, 0}));
}

TEST(Headers, EthernetOfEmptyPacketIsFortyBytes)
{
    C_Packet p;
    ASSERT_TRUE(C_ProtEthernet::encapsulate(p, "ffffffffffff", "00a0c9123456", ETHERTYPE_STP));
    EXPECT_EQ(p.length(), 40);
    // With no payload the frame length is the bare header, so the field is never 0 for an
    // encapsulated frame.
    EXPECT_EQ(C_ProtEthernet::getFrameLength(p), 40);
}

// Encapsulate then decapsulate: the payload comes back at offset 0.
struct Layer {
    const char* name;
    // Bytes that encapsulate adds in front, and the fewest a packet must hold for decapsulate to
    // accept it.
    int headerSize;
    // The largest payload accepted; one byte more is refused.
    int maxPayload;
    std::function<bool(C_Packet&)> encapsulate;
    std::function<bool(C_Packet&)> decapsulate;
};
void PrintTo(const Layer& c, std::ostream* os)
{
    *os << c.name;
}

// Header and largest payload add up to 1500 in four rows, for example 1472 + 28 for IP. ICMP is
// the exception with 84 + 16 = 100. A change to a header's size moves both numbers of its row.
const Layer LAYERS[] = {
    {"Ethernet", 40, 1460,
     [](C_Packet& p) { return C_ProtEthernet::encapsulate(p, "ffffffffffff", "00a0c9123456", ETHERTYPE_IP); },
     [](C_Packet& p) { return C_ProtEthernet::decapsulate(p); }},
    {"Ip", 28, 1472, [](C_Packet& p) { return C_ProtIp::encapsulate(p, HOST_A, HOST_B, IP_PROTOCOL_ICMP, 127); },
     [](C_Packet& p) { return C_ProtIp::decapsulate(p); }},
    {"Icmp", 16, 84, [](C_Packet& p) { return C_ProtIcmp::encapsulate(p, ICMP_ECHO_REPLY, 0, 0, 1); },
     [](C_Packet& p) { return C_ProtIcmp::decapsulate(p); }},
    {"Udp", 12, 1488, [](C_Packet& p) { return C_ProtUdp::encapsulate(p, 53, 54); },
     [](C_Packet& p) { return C_ProtUdp::decapsulate(p); }},
    {"Tcp", 20, 1480, [](C_Packet& p) { return C_ProtTcp::encapsulate(p, 80, 1025, 1, 2, 6); },
     [](C_Packet& p) { return C_ProtTcp::decapsulate(p); }},
};

class LayerTest : public testing::TestWithParam<Layer> {};

// Gives the bytes 1, 2, 3 and so on, passing from 255 to 0 in long payloads. Neighbouring bytes
// differ, so a payload moved by one place is noticed.
Bytes counting(int n)
{
    Bytes b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    return b;
}

TEST_P(LayerTest, RoundTripRestoresPayload)
{
    const Layer& l = GetParam();
    // No payload, a single byte and exactly the limit: the last shows that the bound itself is
    // still allowed.
    for (int n : {0, 1, l.maxPayload}) {
        const Bytes payload = counting(n);
        std::unique_ptr<C_Packet> p(filledPacket(payload));
        ASSERT_TRUE(l.encapsulate(*p)) << n;
        EXPECT_EQ(p->length(), n + l.headerSize);
        EXPECT_EQ(Bytes(p->data() + l.headerSize, p->data() + p->length()), payload);
        ASSERT_TRUE(l.decapsulate(*p));
        EXPECT_EQ(used(*p), payload);
    }
}

TEST_P(LayerTest, RefusesPayloadOverItsArea)
{
    const Layer& l = GetParam();
    std::unique_ptr<C_Packet> p(filledPacket(counting(l.maxPayload + 1)));
    EXPECT_FALSE(l.encapsulate(*p));
    // A refused call must leave length and content as they were, so the caller can still use the
    // packet.
    EXPECT_EQ(used(*p), counting(l.maxPayload + 1));
}

TEST_P(LayerTest, RefusesToRemoveMoreThanHeld)
{
    const Layer& l = GetParam();
    // One byte less than a header, for example 11 bytes for UDP. Removing 12 would make the length
    // negative, so the call refuses and changes nothing.
    std::unique_ptr<C_Packet> p(filledPacket(counting(l.headerSize - 1)));
    EXPECT_FALSE(l.decapsulate(*p));
    EXPECT_EQ(used(*p), counting(l.headerSize - 1));
}

INSTANTIATE_TEST_SUITE_P(Views, LayerTest, testing::ValuesIn(LAYERS),
                         [](const testing::TestParamInfo<Layer>& row) { return std::string(row.param.name); });

TEST(Headers, IpOfHundredBytes)
{
    std::unique_ptr<C_Packet> p(filledPacket(counting(100)));
    ASSERT_TRUE(C_ProtIp::encapsulate(*p, HOST_A, HOST_B, IP_PROTOCOL_UDP, 127));
    // 100 + 28 = 128 is the first total that would turn negative if its low byte were read as
    // signed.
    EXPECT_EQ(C_ProtIp::getTotalLength(*p), 128);
    EXPECT_EQ(p->length(), 128);
}

TEST(Headers, FullStackRoundTrip)
{
    std::unique_ptr<C_Packet> p(filledPacket(PAYLOAD));
    ASSERT_TRUE(C_ProtUdp::encapsulate(*p, 54, 53));
    ASSERT_TRUE(C_ProtIp::encapsulate(*p, HOST_A, HOST_B, IP_PROTOCOL_UDP, 127));
    ASSERT_TRUE(C_ProtEthernet::encapsulate(*p, "00a0c9abcdef", "00a0c9123456", ETHERTYPE_IP));
    EXPECT_EQ(p->length(), 40 + 28 + 12 + 3);
    ASSERT_TRUE(C_ProtEthernet::decapsulate(*p));
    // This reads the right bytes only because the Ethernet header is already gone and the IP
    // header has moved to offset 0. The same holds for the UDP port after the IP header is
    // removed.
    EXPECT_EQ(C_ProtIp::getDstIp(*p), HOST_B);
    ASSERT_TRUE(C_ProtIp::decapsulate(*p));
    EXPECT_EQ(C_ProtUdp::getDstPort(*p), 53);
    ASSERT_TRUE(C_ProtUdp::decapsulate(*p));
    EXPECT_EQ(used(*p), PAYLOAD);
}

// MAC text: at most 12 characters are kept, the field always ends in NUL,
// and a field without a NUL still reads as 12 characters.
TEST(MacText, WrittenAndReadWithinTheField)
{
    struct Case {
        std::string written;
        // All 13 bytes of the field are compared, so short text must be padded with zeros to the
        // end and overlong text cut to leave room for the NUL.
        Bytes field;
        std::string read;
    };
    const Case cases[] = {
        {"00a0c9123456", mac("00a0c9123456"), "00a0c9123456"},
        {"ABCDEF012345", mac("ABCDEF012345"), "ABCDEF012345"},  // case is kept
        {"00a0c9", cat({mac("00a0c9"), zeros(6)}), "00a0c9"},
        {"", zeros(13), ""},
        {"00a0c9123456789", mac("00a0c9123456"), "00a0c9123456"},
    };
    using L = C_ProtEthernet::Layout;
    for (const Case& c : cases) {
        std::unique_ptr<C_Packet> p(filledPacket());
        wire::storeMac(p->data(), L::DST_MAC, c.written);
        EXPECT_EQ(Bytes(p->data(), p->data() + 13), c.field) << c.written;
        EXPECT_EQ(wire::loadMac(p->data(), L::DST_MAC), c.read) << c.written;
        // An address goes into the header as the bytes of its text and reads back as itself.
        if (const std::optional<MacAddress> m = MacAddress::parse(c.written)) {
            // A second packet is used so that bytes left by storeMac() cannot make this check
            // pass. Texts that do not parse as an address skip it.
            std::unique_ptr<C_Packet> q(filledPacket());
            ASSERT_TRUE(C_ProtEthernet::encapsulate(*q, *m, "000000000001", ETHERTYPE_IP));
            EXPECT_EQ(Bytes(q->data(), q->data() + 13), c.field) << c.written;
            EXPECT_EQ(C_ProtEthernet::getDstMac(*q), *m) << c.written;
            EXPECT_EQ(C_ProtEthernet::getSrcMac(*q), MacAddress("000000000001"));
        }
    }
}

TEST(MacText, FieldWithoutNulReadsTwelveCharacters)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    // The whole 40-byte header is filled, so no NUL ends the text and the reader has to stop by
    // its own count. The letter 'a' is also a hexadecimal digit, so the twelve characters still
    // form an address.
    std::memset(p->data(), 'a', 40);
    EXPECT_EQ(wire::loadMac(p->data(), C_ProtEthernet::Layout::DST_MAC), "aaaaaaaaaaaa");
    EXPECT_EQ(C_ProtEthernet::getDstMac(*p), MacAddress("aaaaaaaaaaaa"));
}

// A zeroed field (a fresh buffer) reads as 000000000000.
TEST(MacText, ZeroFieldReadsAsZero)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    // Storing an empty text zeroes all 13 bytes. The raw text of such a field is empty, but as an
    // address it reads as the default one and not as an error.
    wire::storeMac(p->data(), C_ProtEthernet::Layout::SRC_MAC, "");
    EXPECT_EQ(C_ProtEthernet::getSrcMac(*p), MacAddress());
}

}  // namespace
