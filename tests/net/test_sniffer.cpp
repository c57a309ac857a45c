// Decoding of captured frames.
#include <gtest/gtest.h>

#include "net/c_sniffer.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"
#include "protocols/c_prottcp.h"
#include "protocols/c_protudp.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

const IpAddress A(10, 0, 0, 1), B(10, 0, 0, 2);

// Keeps the codes in the order they arrive, so a test can check the sequence as well as the number
// of calls.
struct Observer : C_SnifferObserver {
    std::vector<int> codes;
    void snifferChanged(int code, C_Sniffer*) override { codes.push_back(code); }
};

// The bench is declared before the sniffer, which is given a pointer to its simulation and so must
// be built after it and destroyed before it.
class SnifferTest : public ::testing::Test {
protected:
    NetworkBench bench;  // the clock for the capture time
    C_Sniffer sniffer{SNIFFER_CAPACITY, &bench.sim};
    Observer observer;
    void SetUp() override
    {
        // Set before the capture starts, otherwise the start code would be missed.
        sniffer.setObserver(&observer);
        sniffer.startCapture();
    }
    // Captures with direction 1 and reads back the newest record, at index count - 1, so it can be
    // called repeatedly in one test.
    CaptureRecord decodeOnly(C_Packet& p)
    {
        sniffer.capture(p, 1);
        CaptureRecord r;
        EXPECT_EQ(sniffer.getRecord(sniffer.getCount() - 1, r), 0);
        return r;
    }
};

TEST_F(SnifferTest, ArpFrame)
{
    C_Packet p;
    C_ProtArp::buildRequestOrReply(p, "00000000000a", "000000000000", A, B, ARP_REQUEST);
    ASSERT_TRUE(C_ProtEthernet::encapsulate(p, MAC_BROADCAST, "00000000000a", ETHERTYPE_ARP));
    const CaptureRecord r = decodeOnly(p);
    EXPECT_EQ(r.ethernetType, ETHERTYPE_ARP);
    EXPECT_EQ(r.dstMac, MAC_BROADCAST.text());
    EXPECT_EQ(r.srcMac, "00000000000a");
    EXPECT_EQ(r.arpOperation, ARP_REQUEST);
    // Fields of protocols the frame does not carry hold NOT_SET, not a zero that could pass for a
    // value.
    EXPECT_EQ(r.ipProtocol, NOT_SET);
    EXPECT_EQ(r.icmpType, NOT_SET);
    EXPECT_EQ(r.direction, 1);
    // The simulation has not run, so its clock still stands at 0.
    EXPECT_EQ(r.time, "00:00:00.000000000");
}

TEST_F(SnifferTest, TcpAndUdpFrames)
{
    C_Packet tcp;
    ASSERT_TRUE(tcp.setLength(0));
    // Headers go on from the inside out: TCP, then IP, then Ethernet.
    ASSERT_TRUE(C_ProtTcp::encapsulate(tcp, 1025, 80, 7, 9, 0x12));
    ASSERT_TRUE(C_ProtIp::encapsulate(tcp, A, B, IP_PROTOCOL_TCP, 64));
    ASSERT_TRUE(C_ProtEthernet::encapsulate(tcp, "00000000000b", "00000000000a", ETHERTYPE_IP));
    CaptureRecord r = decodeOnly(tcp);
    EXPECT_EQ(r.ipProtocol, IP_PROTOCOL_TCP);
    EXPECT_EQ(r.srcIp, A);
    EXPECT_EQ(r.dstIp, B);
    EXPECT_EQ(r.ttl, 64);
    EXPECT_EQ(r.srcPort, 1025);
    EXPECT_EQ(r.dstPort, 80);
    EXPECT_EQ(r.tcpSeq, 7u);
    EXPECT_EQ(r.tcpAck, 9u);
    EXPECT_EQ(r.arpOperation, NOT_SET);

    C_Packet udp;
    ASSERT_TRUE(udp.setLength(4));
    ASSERT_TRUE(C_ProtUdp::encapsulate(udp, 68, 67));
    ASSERT_TRUE(C_ProtIp::encapsulate(udp, A, B, IP_PROTOCOL_UDP, 1));
    ASSERT_TRUE(C_ProtEthernet::encapsulate(udp, "00000000000b", "00000000000a", ETHERTYPE_IP));
    const int length = udp.length();
    r = decodeOnly(udp);
    EXPECT_EQ(r.srcPort, 68);
    EXPECT_EQ(r.dstPort, 67);
    // The TCP frame before had sequence 7. A UDP record shows 0, so nothing is carried over from
    // one decode to the next.
    EXPECT_EQ(r.tcpSeq, 0u);
    // Decoding leaves the stored frame whole: it decodes the same again.
    CaptureRecord again;
    // Index 1 is the UDP frame, as the TCP frame was stored first at index 0.
    ASSERT_EQ(sniffer.getRecord(1, again), 0);
    EXPECT_EQ(again.dstPort, 67);
    EXPECT_EQ(udp.length(), length);
}

TEST_F(SnifferTest, ObserverHearsStartRecordsAndStop)
{
    C_Packet p;
    ASSERT_TRUE(p.setLength(0));
    ASSERT_TRUE(C_ProtEthernet::encapsulate(p, "00000000000b", "00000000000a", 0x1234));
    sniffer.capture(p, 0);
    sniffer.stopCapture();
    sniffer.capture(p, 0);  // not capturing: ignored
    // Code 2 comes from the start in SetUp, 1 from the stored frame and 3 from the stop. The
    // capture after the stop adds neither a code nor a record.
    EXPECT_EQ(observer.codes, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(sniffer.getCount(), 1);
    CaptureRecord untouched;
    // A marker that would be overwritten if a failed read touched its output.
    untouched.time = "kept";
    // With one record the valid index is 0, so 1 is just past the end.
    EXPECT_EQ(sniffer.getRecord(1, untouched), -1);
    EXPECT_EQ(untouched.time, "kept");
}

}  // namespace
