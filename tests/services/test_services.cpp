// IP delivery rules of hosts and UDP port delivery, between two hosts on a
// switch.
#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "protocols/c_packet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protudp.h"
#include "services/c_appservice.h"
#include "services/c_serviceudp.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Each octet is cut to eight bits by its cast, so 255 is the highest value that comes through
// unchanged; 256 would turn into 0.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);
const IpAddress IP_A = ip(10, 0, 0, 1), IP_B = ip(10, 0, 0, 2);
const IpAddress BROADCAST = ip(255, 255, 255, 255);

struct Datagram {
    double time;
    IpAddress src;
    int dstPort;
    int firstByte;
};

// A UDP application that records what arrives. While `waitFor` is set it
// holds that long between packets, as a client waiting on a time-out does.
class RecordingApp : public C_UdpAppService {
public:
    class Process : public C_UdpAppProcess {
    public:
        using C_UdpAppProcess::C_UdpAppProcess;
        // Empties the queue completely before it waits, because several datagrams may have arrived
        // since the last wake-up. The process ends a round either in a hold or passive, and in
        // both cases the outer loop looks at the queue again once it runs on.
        void body() override
        {
            auto* app = static_cast<RecordingApp*>(service);
            for (;;) {
                while (!app->getIncomingQueue().empty()) {
                    std::unique_ptr<C_Packet> p = app->getIncomingQueue().take();
                    // The source address is read while the IP header is still on, and the port
                    // below while the UDP header is; decapsulating takes the header away.
                    const IpAddress src = C_ProtIp::getSrcIp(*p);
                    if (C_ProtIp::decapsulate(*p)) {
                        const int port = C_ProtUdp::getDstPort(*p);
                        // Reading data()[0] needs a payload of at least one byte, which sendUdp
                        // provides.
                        if (C_ProtUdp::decapsulate(*p))
                            app->received.push_back({owner->time(), src, port, p->data()[0]});
                    }
                }
                if (app->waitFor > 0)
                    hold(app->waitFor);
                else
                    passivate();
            }
        }
    };
    RecordingApp(C_Device* initDevice) : C_UdpAppService("Recorder", initDevice)
    {
        // body() casts `service` back to RecordingApp. That holds because the process is created
        // here with this very object as its service.
        setProcess(std::make_unique<Process>(this));
    }
    std::vector<Datagram> received;
    double waitFor = 0;
};

class ServicesTest : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers of the devices below call bench.add, and
    // members are built in the order of their declaration.
    NetworkBench bench;
    C_Host& a = bench.add<C_Host>("A", MacAddress("00000000000a"));
    C_Host& b = bench.add<C_Host>("B", MacAddress("00000000000b"));
    C_Switch& sw = bench.add<C_Switch>("S");

    // No default gateway is set here. Tests that send a broadcast onto the wire or a packet
    // outside 10.0.0.x set one themselves.
    void SetUp() override
    {
        a.getInterface(0)->setIpMask(IP_A, MASK_24);
        b.getInterface(0)->setIpMask(IP_B, MASK_24);
        // The switch gets its two interfaces before the cabling, since the connects below ask for
        // interfaces 0 and 1.
        sw.addInterfaces("0000000000ff", 2);
        bench.connect(a.getInterface(0), sw.getInterface(0));
        bench.connect(b.getInterface(0), sw.getInterface(1));
    }

    // Sends a one-byte datagram from A through its UDP service.
    void sendUdp(IpAddress dst, int port, int byte = 0x5A)
    {
        auto p = std::make_unique<C_Packet>();
        // Gives the packet the one byte written next. A failing ASSERT leaves only this helper;
        // the calling test goes on.
        ASSERT_TRUE(p->setLength(1));
        p->data()[0] = std::uint8_t(byte);
        // Headers go on from the inside out: UDP around the payload, then IP around both.
        // RecordingApp takes them off in the opposite order.
        ASSERT_TRUE(C_ProtUdp::encapsulate(*p, 1000, port));
        ASSERT_TRUE(C_ProtIp::encapsulate(*p, IP_A, dst, IP_PROTOCOL_UDP, 127));
        a.getUdpService()->deliverOutgoing(std::move(p));
    }
    // Sends an empty IP packet of the given protocol from A's IP service.
    void sendIp(IpAddress dst, int protocol)
    {
        auto p = std::make_unique<C_Packet>();
        ASSERT_TRUE(C_ProtIp::encapsulate(*p, IP_A, dst, protocol, 127));
        // Enters at the IP service rather than the UDP service, so a protocol number can be sent
        // that has no service of its own on A.
        a.getIpService()->deliverOutgoing(std::move(p));
    }
};

TEST_F(ServicesTest, DatagramsGoToTheRegisteredPortOnlyEachDecidedByItself)
{
    // The test never activates the application's process itself, so the delivery of the datagram
    // has to start it.
    RecordingApp app(&b);
    b.getUdpService()->registerApplication(&app, 54);
    // The refused port comes before and after the registered one. Bytes 1 and 3 must each give a
    // refusal line and only byte 2 may be recorded, so one refusal neither stops nor diverts what
    // follows.
    sendUdp(IP_B, 53, 1);
    sendUdp(IP_B, 54, 2);
    sendUdp(IP_B, 53, 3);
    bench.runUntil(1e6);
    const std::string refused = "B prisiel UDP paket na port: '53', pre ktory nie je registrovana aplikacna sluzba! ";
    EXPECT_EQ(bench.count(refused), 2);
    ASSERT_EQ(app.received.size(), 1u);
    EXPECT_EQ(app.received[0].src, IP_A);
    EXPECT_EQ(app.received[0].dstPort, 54);
    EXPECT_EQ(app.received[0].firstByte, 2);
    // The first two reach the interface before the ARP reply: two requests,
    // two waiting packets, both sent by the first reply.
    EXPECT_EQ(bench.count("A poslal ziadost o MAC pre IP:  10.0.0.2"), 2);
    // Three datagrams were sent but both counts stay at 2: the last one neither asks for the
    // address nor waits for it.
    EXPECT_EQ(bench.count("A nasiel sa paket, ktory moze byt poslany na IP:  10.0.0.2"), 2);
}

TEST_F(ServicesTest, AnApplicationHoldingOnATimeoutIsWokenAtOnce)
{
    RecordingApp app(&b);
    // Far longer than the whole run, which ends at 1e6. A datagram that had to wait for the hold
    // to end would not be recorded at all.
    app.waitFor = 5e9;
    b.getUdpService()->registerApplication(&app, 54);
    // Starts the process on an empty queue, so by time 1000 it is inside its hold. Without this
    // the datagram would meet a process that had not started, and the test would say nothing about
    // ending a hold early.
    app.getProcess()->activate(0.0);
    bench.runUntil(1000.0);
    sendUdp(IP_B, 54);
    bench.runUntil(1e6);
    ASSERT_EQ(app.received.size(), 1u);
    EXPECT_LT(app.received[0].time, 1e6);
}

TEST_F(ServicesTest, HostHearsItsOwnBroadcastAndSendsItOnlyWithAGateway)
{
    RecordingApp atA(&a), atB(&b);
    a.getUdpService()->registerApplication(&atA, 54);
    b.getUdpService()->registerApplication(&atB, 54);
    sendUdp(BROADCAST, 54, 1);  // no default route: only A's own copy
    bench.runUntil(1e6);
    EXPECT_EQ(atA.received.size(), 1u);
    EXPECT_TRUE(atB.received.empty());
    // With a default route the broadcast also leaves through the interface. A still hears its own
    // copy, so its count goes from 1 to 2 while B gets its first.
    a.setDefaultGateway(IP_B);
    sendUdp(BROADCAST, 54, 2);
    bench.runUntil(2e6);
    EXPECT_EQ(atA.received.size(), 2u);
    ASSERT_EQ(atB.received.size(), 1u);
    // Byte 2 shows that B got the second broadcast and not the first one, kept back until a route
    // existed.
    EXPECT_EQ(atB.received[0].firstByte, 2);
}

TEST_F(ServicesTest, OwnAddressNeverTouchesTheInterface)
{
    RecordingApp atA(&a);
    a.getUdpService()->registerApplication(&atA, 54);
    sendUdp(IP_A, 54);
    bench.runUntil(1e6);
    EXPECT_EQ(atA.received.size(), 1u);
    // The interface's outgoing queue and the port's transmit buffer are added up, so a packet
    // counted at either stage fails the test.
    EXPECT_EQ(a.getInterface(0)->getPort()->transmitBuffer().transOut + a.getInterface(0)->outgoing().transOut, 0);
}

struct IncomingCase {
    const char* name;
    IpAddress dst;
    int protocol;
    const char* logLine;  // written by B
};
// GoogleTest finds this overload through the namespace of IncomingCase, so it must stay beside the
// type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const IncomingCase& c, std::ostream* os)
{
    *os << c.name;
}

class IncomingIp : public ServicesTest, public ::testing::WithParamInterface<IncomingCase> {};

TEST_P(IncomingIp, IsLoggedAndDropped)
{
    a.setDefaultGateway(IP_B);
    sendIp(GetParam().dst, GetParam().protocol);
    bench.runUntil(1e6);
    EXPECT_TRUE(bench.logged(GetParam().logLine));
}

// The lambda turns the row's name into the end of the test's name, so names must be unique within
// the list and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Host, IncomingIp,
    ::testing::Values(
        IncomingCase{"WrongAddress", ip(192, 168, 9, 9), IP_PROTOCOL_UDP, "B Prisiel mi IP paket so zlou IP"},
        IncomingCase{"Igmp", IP_B, 2, "B prisiel IGMP paket(not implemented) "},
        IncomingCase{"UnknownProtocol", IP_B, 99, "B prisiel paket s nedefinovanym protokolom na sietovej vrstve ! "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ServicesTest, BroadcastEchoRequestIsAnsweredByEveryHostThatHearsIt)
{
    // As with the UDP broadcast, the request leaves A only when there is a default gateway.
    a.setDefaultGateway(IP_B);
    auto p = std::make_unique<C_Packet>();
    ASSERT_TRUE(C_ProtIcmp::encapsulate(*p, ICMP_ECHO_REQUEST, 0, 0, 1));
    ASSERT_TRUE(C_ProtIp::encapsulate(*p, IP_A, BROADCAST, IP_PROTOCOL_ICMP, 127));
    a.getIpService()->deliverOutgoing(std::move(p));
    bench.runUntil(1e6);
    // A is among the hosts that hear the request, so it answers its own broadcast once, just as B
    // does.
    EXPECT_EQ(bench.count("A odpoveda na 'echo request' paket"), 1);
    EXPECT_EQ(bench.count("B odpoveda na 'echo request' paket"), 1);
}

}  // namespace
