// The TCP session state machine, driven by segments handed straight to the
// TCP service of a host whose interface is not connected: what the session
// sends shows in its log lines.
#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "protocols/c_prottcp.h"
#include "services/c_appmessage.h"
#include "services/c_appservice.h"
#include "services/c_servicetcp.h"
#include "services/c_tcpsession.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// The unnamed namespace keeps this helper and the RecordingApp below local to the file, so they do
// not clash with others of the same name in the test program.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress LOCAL = ip(10, 0, 0, 1), REMOTE = ip(10, 0, 0, 2);
// The peer opens with sequence number 100, so its first segment after the opening carries PEER_SEQ
// + 1 = 101.
constexpr int SERVER_PORT = 80, PEER_PORT = 1080, PEER_SEQ = 100;

// An application that keeps the payloads it receives.
class RecordingApp : public C_TcpAppService {
public:
    class Process : public C_TcpAppProcess {
    public:
        using C_TcpAppProcess::C_TcpAppProcess;
        // Empties the queue before going passive, since several messages may be waiting at one
        // wake-up.
        void body() override
        {
            auto* app = static_cast<RecordingApp*>(service);
            for (;;) {
                while (!app->getIncomingQueue().empty()) {
                    std::unique_ptr<C_AppMessage> m = app->getIncomingQueue().take();
                    const auto bytes = m->getPacket().bytes();
                    // Copies the bytes, because the message is destroyed at the end of this round.
                    app->received.emplace_back(bytes.begin(), bytes.end());
                }
                passivate();
            }
        }
    };
    explicit RecordingApp(C_Device* d) : C_TcpAppService("Recorder", d) { setProcess(std::make_unique<Process>(this)); }
    std::vector<std::string> received;
};

// A segment from the peer: the template with only the given fields changed.
struct Segment {
    Segment(int initFlags, int initSeq = PEER_SEQ, int initAck = 0, std::string initPayload = "",
            int initDstPort = SERVER_PORT)
        : flags(initFlags), seq(initSeq), ack(initAck), payload(std::move(initPayload)), dstPort(initDstPort)
    {
    }
    int flags, seq, ack;
    std::string payload;
    int dstPort;
};

std::unique_ptr<C_Packet> make(const Segment& s)
{
    // The payload goes in first, then the TCP header, then the IP header around both. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    auto p = std::make_unique<C_Packet>(s.payload.data(), int(s.payload.size()));
    EXPECT_TRUE(C_ProtTcp::encapsulate(*p, PEER_PORT, s.dstPort, s.seq, s.ack, s.flags));
    EXPECT_TRUE(C_ProtIp::encapsulate(*p, REMOTE, LOCAL, IP_PROTOCOL_TCP, 128));
    return p;
}

// Host H with the recorder on port 80; each fixture below builds on the last.
struct TcpFixture : ::testing::Test {
    // The order of these members matters: the host is added to the bench, and the application and
    // `tcp` are taken from the host. They are destroyed the other way round, so the application
    // goes before the bench.
    NetworkBench bench;
    C_Host& host = bench.add<C_Host>("H", MacAddress("000000000001"));
    RecordingApp app{&host};
    C_ServiceTcp& tcp = *host.getTcpService();

    TcpFixture()
    {
        host.getInterface(0)->setIpMask(LOCAL, ip(255, 255, 255, 0));
        tcp.registerApplication(&app, SERVER_PORT);
    }
    // The default run is short, so H can answer but its time-outs do not come into play. Tests
    // about resending pass a longer time.
    void send(const Segment& s, double run = 1000)
    {
        tcp.deliverIncoming(make(s));
        bench.runUntil(bench.now() + run);
    }
    // Null when there is no such session. It is looked up anew at each call, since a session may
    // have been released in the meantime.
    C_TcpSession* session() { return tcp.findSession(LOCAL, SERVER_PORT, REMOTE, PEER_PORT); }
    // Log lines of segments H sent with these flags.
    int sent(int flags)
    {
        int n = 0;
        // The closing quote belongs to the prefix; without it, a flag value of 1 would also match
        // lines with 16 or 18.
        const std::string prefix = "<H>: f:'" + std::to_string(flags) + "'";
        for (const std::string& m : bench.messages())
            n += m.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(TcpFixture, SegmentToUnregisteredPortIsLoggedAndDropped)
{
    // Port 81 differs from the registered 80 alone, so even a proper opening finds no application
    // and leaves no session.
    send({TCP_FLAGS_OPEN, PEER_SEQ, 0, "", 81});
    EXPECT_TRUE(bench.logged("H TCP sluzba dostala paket, pre ktory nie je vytvorena session"));
    EXPECT_EQ(tcp.getSessionCount(), 0);
}

TEST_F(TcpFixture, AnySegmentToARegisteredPortOpensAPassiveSession)
{
    // The segment opens the session although its flags are those of data. Its number 7 is taken as
    // the peer's start, so H acknowledges 8, and the payload is not handed to the application.
    send({TCP_FLAGS_DATA, 7, 0, "ignored"});
    ASSERT_NE(session(), nullptr);
    EXPECT_EQ(session()->getRemoteSequence(), 7);
    EXPECT_EQ(session()->getAcknowledgement(), 8);
    EXPECT_EQ(sent(TCP_FLAGS_OPEN_ANSWER), 1);
    EXPECT_TRUE(app.received.empty());
}

TEST_F(TcpFixture, SeventeenthSessionIsRefusedWithALogLine)
{
    // openSession returns the slot it used, so the results run from 0 upwards. Different remote
    // ports keep the sessions apart.
    for (int i = 0; i < TCP_SESSION_SLOTS; ++i)
        ASSERT_EQ(tcp.openSession(SERVER_PORT, 2000 + i, REMOTE), i);
    EXPECT_EQ(tcp.openSession(SERVER_PORT, 3000, REMOTE), -1);
    EXPECT_TRUE(bench.logged("H TCP sluzba nema volnu session, spojenie sa nevytvori"));
    // With the slots full, an opening from the peer is refused too, but with a log line of its own
    // for the dropped packet.
    send({TCP_FLAGS_OPEN});
    EXPECT_TRUE(bench.logged("H TCP sluzba nema volnu session, paket zahodeny"));
    EXPECT_EQ(tcp.getSessionCount(), TCP_SESSION_SLOTS);
}

TEST_F(TcpFixture, UnansweredOpeningEndsClosedAndIsReleased)
{
    // Runs long enough for all the attempts, since the peer never acknowledges the answer.
    send({TCP_FLAGS_OPEN}, 1e6);
    EXPECT_EQ(sent(TCP_FLAGS_OPEN_ANSWER), TCP_OPEN_ATTEMPTS);
    EXPECT_EQ(bench.count("H uvolnil session"), 1);
    EXPECT_EQ(tcp.getSessionCount(), 0);
}

// The peer opened and acknowledged: the session is established.
struct Established : TcpFixture {
    int own = 0;
    Established()
    {
        send({TCP_FLAGS_OPEN});
        // H chooses its own starting number, so it can be read only once the first segment has
        // created the session. The peer then acknowledges that number plus one.
        own = session()->getOwnSequence();
        send({TCP_FLAGS_ACK, PEER_SEQ, own + 1});
    }
};

TEST_F(Established, OpeningGoesThroughTheFourSegments)
{
    EXPECT_EQ(session()->getState(), TcpState::Established);
    EXPECT_TRUE(bench.logged("<H>: Session ESTABLISHED na porte [80] s dst portom [1080] na IP [10.0.0.2] "));
    EXPECT_EQ(sent(TCP_FLAGS_OPEN_ANSWER), 1);
    // H sends this acknowledgement in reply to the peer's, as the fourth segment. Later tests
    // therefore start with a count of one.
    EXPECT_EQ(sent(TCP_FLAGS_ACK), 1);
    EXPECT_EQ(session()->getLastAcknowledgement(), own + 1);
}

TEST_F(Established, DataIsDeliveredOnceAndARepeatIsAnsweredWithTheLastSegment)
{
    send({TCP_FLAGS_DATA, PEER_SEQ + 1, own + 1, "GET"});
    EXPECT_EQ(app.received, (std::vector<std::string>{"GET"}));
    EXPECT_EQ(sent(TCP_FLAGS_ACK), 2);
    // The same segment again, as if H's acknowledgement had been lost. The application must not
    // see "GET" twice, yet the peer needs an answer, so the count of acknowledgements rises to 3.
    send({TCP_FLAGS_DATA, PEER_SEQ + 1, own + 1, "GET"});
    EXPECT_EQ(app.received.size(), 1u);
    EXPECT_EQ(sent(TCP_FLAGS_ACK), 3);
}

TEST_F(Established, QueuedDataWaitsForTheAcknowledgement)
{
    // Only one data segment may be under way, so "two" stays queued until "one" is acknowledged.
    session()->deliverOutgoing(std::make_unique<C_Packet>("one", 3));
    session()->deliverOutgoing(std::make_unique<C_Packet>("two", 3));
    bench.runUntil(bench.now() + 1000);
    EXPECT_EQ(sent(TCP_FLAGS_DATA), 1);
    EXPECT_EQ(session()->getState(), TcpState::DataSent);
    // Sequence numbers count segments here, not bytes: "one" has three bytes, but the
    // acknowledgement rises by one, from own + 1 to own + 2.
    send({TCP_FLAGS_ACK, PEER_SEQ + 1, own + 2});
    EXPECT_EQ(sent(TCP_FLAGS_DATA), 2);
    EXPECT_EQ(session()->getOwnSequence(), (own + 2) & 0xFFFF);
}

TEST_F(Established, UnacknowledgedDataIsResentThreeTimesThenTheSessionSleeps)
{
    session()->deliverOutgoing(std::make_unique<C_Packet>("one", 3));
    bench.runUntil(bench.now() + 1e6);
    EXPECT_EQ(sent(TCP_FLAGS_DATA), 1 + TCP_MAX_RETRIES);
    // The session gave up at some point in the last 1e6, and its deadline lies one lifetime after
    // that moment, hence the tolerance.
    EXPECT_GT(session()->getDeadline(), bench.now() + TCP_GIVE_UP_LIFETIME - 1e6);
    // New traffic wakes it: the acknowledgement is taken.
    send({TCP_FLAGS_ACK, PEER_SEQ + 1, own + 2});
    EXPECT_EQ(session()->getState(), TcpState::Established);
}

// A session that gave up, idle or with data unacknowledged, is released
// once its peer stayed silent for TCP_GIVE_UP_LIFETIME, and not before.
class GaveUp : public Established, public ::testing::WithParamInterface<bool> {};

TEST_P(GaveUp, SilentPeerIsReleasedAfterTheLifetime)
{
    // The parameter chooses between data that is never acknowledged and a session with nothing
    // under way.
    if (GetParam())
        session()->deliverOutgoing(std::make_unique<C_Packet>("one", 3));
    bench.runUntil(bench.now() + 1e8);
    ASSERT_NE(session(), nullptr);
    // The moment of giving up is not visible directly, so it is worked out backwards from the
    // deadline. The next check makes sure that it has already passed.
    const double gaveUp = session()->getDeadline() - TCP_GIVE_UP_LIFETIME;
    ASSERT_LT(gaveUp, bench.now());
    // Looks 1e6 before and 1e6 after the end of the lifetime: the session must still be there at
    // the first point and gone at the second.
    bench.runUntil(gaveUp + TCP_GIVE_UP_LIFETIME - 1e6);
    EXPECT_EQ(tcp.getSessionCount(), 1);
    EXPECT_FALSE(bench.logged("H uvolnil session"));
    bench.runUntil(gaveUp + TCP_GIVE_UP_LIFETIME + 1e6);
    EXPECT_EQ(tcp.getSessionCount(), 0);
    EXPECT_EQ(bench.count("H uvolnil session"), 1);
    // The freed slot takes the next opening.
    send({TCP_FLAGS_OPEN});
    EXPECT_EQ(tcp.getSessionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tcp, GaveUp, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "DataUnacknowledged" : "Idle"; });

// Closing as TCP closes: the peer's close is answered with a close, and
// the session goes once that is acknowledged (or after its tries).
TEST_F(Established, CloseFromThePeerIsAnsweredAndReleasedOnItsAcknowledgement)
{
    send({TCP_FLAGS_CLOSE, PEER_SEQ + 1, own + 1});
    EXPECT_EQ(sent(TCP_FLAGS_CLOSE), 1);
    ASSERT_NE(session(), nullptr);
    EXPECT_EQ(session()->getState(), TcpState::LastAck);
    // The peer's close has number 101 and takes up one number itself, so H acknowledges 102.
    EXPECT_EQ(session()->getAcknowledgement(), (PEER_SEQ + 2) & 0xFFFF);
    EXPECT_FALSE(bench.logged("H uvolnil session"));
    // H's close took one number as well, so own + 2 acknowledges it and ends LastAck.
    send({TCP_FLAGS_ACK, PEER_SEQ + 1, own + 2});
    EXPECT_EQ(bench.count("H uvolnil session"), 1);
    EXPECT_EQ(tcp.getSessionCount(), 0);
    // The acknowledgement opened no new session.
    EXPECT_FALSE(bench.logged("H TCP sluzba dostala paket, pre ktory nie je vytvorena session"));
}

TEST_F(Established, AnUnacknowledgedCloseIsResentThenReleased)
{
    send({TCP_FLAGS_CLOSE, PEER_SEQ + 1, own + 1}, 1e6);
    // The first close counts as one of the tries, so the total is TCP_MAX_RETRIES, whereas data is
    // sent once and then repeated that many times.
    EXPECT_EQ(sent(TCP_FLAGS_CLOSE), TCP_MAX_RETRIES);
    EXPECT_EQ(bench.count("H uvolnil session"), 1);
    EXPECT_EQ(tcp.getSessionCount(), 0);
}

TEST_F(Established, LocalCloseWaitsForThePeersCloseAndAcknowledgesIt)
{
    const char* const down = "<H> ma interface DOWN -> zahadzuje pakety co maju ist von";
    // Packets sent during the opening have already left such lines, so only the difference counts.
    const int before = bench.count(down);
    session()->close();
    bench.runUntil(bench.now() + 1000);
    ASSERT_NE(session(), nullptr);
    EXPECT_EQ(session()->getState(), TcpState::Closing);
    // Close and acknowledgement go without a log line of their own: the
    // only sign is the interface.
    EXPECT_EQ(bench.count(down), before + 1);
    // Carries the peer's close and, with own + 2, the acknowledgement of H's. H answers with one
    // more packet and releases the session at once.
    send({TCP_FLAGS_CLOSE, PEER_SEQ + 1, own + 2});
    EXPECT_EQ(bench.count(down), before + 2);
    EXPECT_EQ(bench.count("H uvolnil session"), 1);
    EXPECT_EQ(tcp.getSessionCount(), 0);
}

TEST_F(Established, LocalCloseWithASilentPeerIsReleasedAfterTheIdleTime)
{
    session()->close();
    bench.runUntil(bench.now() + TCP_IDLE_TIMEOUT / 2);
    // Data from the peer does not reopen it.
    send({TCP_FLAGS_DATA, PEER_SEQ + 1, own + 1, "late"});
    EXPECT_EQ(tcp.getSessionCount(), 1);
    // A full idle time counted from the late data, so the release is due whether or not that data
    // started the count again.
    bench.runUntil(bench.now() + TCP_IDLE_TIMEOUT);
    EXPECT_EQ(bench.count("H uvolnil session"), 1);
    EXPECT_EQ(tcp.getSessionCount(), 0);
}

TEST(TcpSequence, SequenceNumbersWrapAt16Bits)
{
    // Builds its own host instead of using Established, because the opening must start close to
    // the 16-bit limit and not at PEER_SEQ.
    NetworkBench bench;
    C_Host& host = bench.add<C_Host>("H", MacAddress("000000000001"));
    RecordingApp app{&host};
    host.getInterface(0)->setIpMask(LOCAL, ip(255, 255, 255, 0));
    host.getTcpService()->registerApplication(&app, SERVER_PORT);
    // The peer's numbers run 65534, 65535, 0.
    host.getTcpService()->deliverIncoming(make({TCP_FLAGS_OPEN, 65534}));
    bench.runUntil(1000);
    C_TcpSession* s = host.getTcpService()->findSession(LOCAL, SERVER_PORT, REMOTE, PEER_PORT);
    ASSERT_NE(s, nullptr);
    const int own = s->getOwnSequence();
    host.getTcpService()->deliverIncoming(make({TCP_FLAGS_ACK, 65534, own + 1}));
    bench.runUntil(2000);
    host.getTcpService()->deliverIncoming(make({TCP_FLAGS_DATA, 65535, own + 1, "a"}));
    bench.runUntil(3000);
    // 65535 + 1 wraps to 0. Without the wrap H would wait for 65536, a number that no segment can
    // carry, and "b" would not be delivered.
    host.getTcpService()->deliverIncoming(make({TCP_FLAGS_DATA, 0, own + 1, "b"}));
    bench.runUntil(4000);
    EXPECT_EQ(app.received, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
