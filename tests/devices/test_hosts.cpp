// Hosts across hubs and switches: ARP, pending packets and ping.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "devices/c_host.h"
#include "devices/c_hub.h"
#include "devices/c_interfacehost.h"
#include "devices/c_switch.h"
#include "net/c_arpcache.h"
#include "net/c_routetable.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "services/c_ping.h"
#include "support/captureconsole.h"
#include "support/macsupport.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;

namespace {

// Runs hosts on a small simulated LAN and compares what the user and the log would show, often to
// the nanosecond. The Lan fixture cables hosts A and B to a hub or switch; a test starts a ping on
// A, advances the clock with runUntil(), then reads A's console, the bench log, the ARP caches or
// the route table. The tests go from plain pings through timeouts and late replies to ARP
// learning, expiry and announcements, and end with gateways and connected routes. Simulated time
// is in nanoseconds and moves when a test runs the bench, so calls made between two runs happen at
// the same instant.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);
const IpAddress IP_A = ip(10, 0, 0, 1), IP_B = ip(10, 0, 0, 2), IP_NOBODY = ip(10, 0, 0, 9);
constexpr MacAddress MAC_A = "00000000000a", MAC_B = "00000000000b";

// Host A and host B on 10.0.0.0/24 behind one hub or switch; A has a console.
template <class Middle>
struct Lan {
    // The bench has to be declared before a, b and middle, whose initialisers add devices to it.
    NetworkBench bench;
    CaptureConsole console;
    C_Host& a = bench.add<C_Host>("A", MAC_A);
    C_Host& b = bench.add<C_Host>("B", MAC_B);
    Middle& middle = bench.add<Middle>("M");
    C_Connection* cableA = nullptr;
    C_Connection* cableB = nullptr;

    Lan()
    {
        a.getInterface(0)->setIpMask(IP_A, MASK_24);
        b.getInterface(0)->setIpMask(IP_B, MASK_24);
        bench.attachConsole(a, &console);
        // Hosts A and B take ports 0 and 1. Port 2 stays free for a third station, or for plugging
        // A in elsewhere.
        middle.addInterfaces("0000000000ff", 3);
        // The cables are kept so that a test can unplug a host by passing its cable to
        // disconnect().
        cableA = &bench.connect(a.getInterface(0), middle.getInterface(0));
        cableB = &bench.connect(b.getInterface(0), middle.getInterface(1));
    }
    void ping(IpAddress target)
    {
        // The console is marked busy as for a running command, so a later check that busy is false
        // shows that ping gave the console back.
        console.setBusy(true);
        // A fatal failure here leaves this helper but not the calling test, which goes on and
        // fails at its own checks.
        ASSERT_TRUE(a.getPing().setTargetIp(target));
        ASSERT_TRUE(a.getPing().start());
    }
};

// The log lines from the first line with `from` on, stamps included.
std::vector<std::string> logFrom(NetworkBench& bench, const std::string& from)
{
    const auto& all = bench.log();
    // If no line contains the text, the iterator is at the end and the result is an empty vector,
    // which callers must expect before using front().
    auto it = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(from) != l.npos; });
    return std::vector<std::string>(it, all.end());
}

// --- ping across a hub and a switch ---------------------------------------

template <class Middle>
class PingAcross : public ::testing::Test {
};
using Middles = ::testing::Types<C_Hub, C_Switch>;
// GoogleTest calls GetName() for each type in the list and uses the result in the test's name in
// place of a bare index.
struct MiddleName {
    template <class Middle>
    static std::string GetName(int)
    {
        return std::is_same_v<Middle, C_Hub> ? "Hub" : "Switch";
    }
};
TYPED_TEST_SUITE(PingAcross, Middles, MiddleName);

// The first echo runs from 0 to 1105 ns and prints as 1.1 ms, because it includes the ARP
// exchange. The second starts one second after that reply, at 1.000001105 s, and is answered at
// 1.000002007 s: 902 ns, printed as 0.9 ms. The same figures must come out for hub and switch.
TYPED_TEST(PingAcross, ThreeAnsweredEchoesOneSecondApart)
{
    Lan<TypeParam> lan;
    lan.ping(IP_B);
    lan.bench.runUntil(10e9);
    EXPECT_EQ(lan.console.transcript,
              "\r\nOdpoved od 10.0.0.2: cas 1.1 ms \r\nOdpoved od 10.0.0.2: cas 0.9 ms "
              "\r\nOdpoved od 10.0.0.2: cas 0.9 ms \r\nPC>");
    EXPECT_FALSE(lan.console.busy);
    const std::vector<std::string> expected = {
        "[00:00:00.000000000] A PROCESS PING COMMAND STARTED",
        "[00:00:00.000000100] A Posiela ICMP paket",
        "[00:00:00.000000250] A poslal ziadost o MAC pre IP:  10.0.0.2",
        "[00:00:00.000000351] B ARP response poslany",
        "[00:00:00.000000402] A pre danu IP 10.0.0.2",
        "[00:00:00.000000402] A ziskana MAC 00000000000b",
        "[00:00:00.000000452] A nasiel sa paket, ktory moze byt poslany na IP:  10.0.0.2",
        "[00:00:00.000000703] B odpoveda na 'echo request' paket",
        "[00:00:00.000001105] A prisiel 'echo reponse' paket v timeoute",
        "[00:00:01.000001205] A Posiela ICMP paket",
        "[00:00:01.000001606] B odpoveda na 'echo request' paket",
        "[00:00:01.000002007] A prisiel 'echo reponse' paket v timeoute",
        "[00:00:02.000002107] A Posiela ICMP paket",
        "[00:00:02.000002508] B odpoveda na 'echo request' paket",
        "[00:00:02.000002909] A prisiel 'echo reponse' paket v timeoute",
    };
    // The hosts' lines up to the end of the command (the hub logs its own).
    std::vector<std::string> got;
    // Starting at the command skips what was logged while the links were set up. The size limit
    // stops collecting once as many lines are held as expected, so anything the hosts log later
    // does not matter.
    for (const std::string& l : logFrom(lan.bench, "PROCESS PING"))
        if ((l.find("] A ") != l.npos || l.find("] B ") != l.npos) && got.size() < expected.size())
            got.push_back(l);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(lan.a.getPing().getState(), C_Ping::State::Idle);
    // The count is back at its starting value of 3 rather than used up, so the next command sends
    // three echoes again.
    EXPECT_EQ(lan.a.getPing().getCount(), 3);
}

// --- ping outcomes ----------------------------------------------------------

struct PingCase {
    const char* name;
    IpAddress target;
    std::string transcript;
    std::vector<std::string> logLines;  // each logged exactly `times` times
    // Zero is a valid value and turns the row's lines into lines that must be absent.
    int times;
    double endsBy;  // the prompt is printed before this time
};
// GoogleTest finds this overload by the argument's type and prints the name instead of a dump of
// the struct's bytes.
void PrintTo(const PingCase& c, std::ostream* os)
{
    *os << c.name;
}

class PingOutcome : public ::testing::TestWithParam<PingCase> {};

TEST_P(PingOutcome, GivesItsLines)
{
    const PingCase& c = GetParam();
    Lan<C_Switch> lan;
    lan.ping(c.target);
    // The transcript is compared whole at this moment, so a command that took longer than endsBy
    // would lack its later lines or the prompt.
    lan.bench.runUntil(c.endsBy);
    EXPECT_EQ(lan.console.transcript, c.transcript);
    for (const std::string& line : c.logLines)
        EXPECT_EQ(lan.bench.count(line), c.times) << line;
    EXPECT_FALSE(lan.console.busy);
    EXPECT_EQ(lan.a.getPing().getState(), C_Ping::State::Idle);
}

// Each of these strings starts with its own line break, so adding one to itself three times gives
// the console text of a three-echo command.
const std::string TIMEOUT_9 = "\r\nCas na odpoved od 10.0.0.9 vyprsal ! ";
const std::string UNREACHABLE = "\r\nHostitel 192.168.5.5 nedosiahnutelny!";
const std::string OWN = "\r\nOdpoved od 10.0.0.1: cas 0.1 ms ";

// The time limits separate the cases. Three timeouts of 3 s end at 9e9 ns, so 9.001e9 leaves 1 ms
// to spare. Unreachable answers are not spaced a second apart, so 1e6 ns holds all three. Echoes
// to the own address are spaced, hence 4e9. The broadcast refusal has to be complete within the
// first nanosecond.
INSTANTIATE_TEST_SUITE_P(
    Host, PingOutcome,
    ::testing::Values(
        // No ARP reply: the packet leaves the pending list after 25 us, the
        // echo times out after 3 s and the next leaves at once.
        PingCase{"SilentTarget",
                 IP_NOBODY,
                 TIMEOUT_9 + TIMEOUT_9 + TIMEOUT_9 + "\r\nPC>",
                 {"A poslal ziadost o MAC pre IP:  10.0.0.9", "A Posiela ICMP paket",
                  "A vyhadzuje z cakajucich paketov paket s dst IP:  10.0.0.9"},
                 3,
                 9.001e9},
        // No route: the ICMP service answers at once, nothing is sent.
        PingCase{"NoRoute",
                 ip(192, 168, 5, 5),
                 UNREACHABLE + UNREACHABLE + UNREACHABLE + "\r\nPC>",
                 {"A prisiel 'echo reponse' paket v timeoute"},
                 3,
                 1e6},
        // Own address: answered by the host's own ICMP service.
        PingCase{"OwnAddress",
                 IP_A,
                 OWN + OWN + OWN + "\r\nPC>",
                 {"A Posiela ICMP paket", "B odpoveda na 'echo request' paket"},
                 0,
                 4e9},
        PingCase{"Broadcast",
                 ip(255, 255, 255, 255),
                 " \r\n Ping request could not find host 255.255.255.255.\r\n Please check the name and try again.! "
                 "\r\nPC>",
                 {"A Posiela ICMP paket"},
                 0,
                 1.0}),
    [](const auto& row) { return std::string(row.param.name); });

// The ARP request leaves at 250 ns and the packet is given up 25000 ns later, at 25250 ns. The
// echo itself starts at 0 and its 3 s run from there, so the next packet leaves at 3 s plus the
// same 100 ns. A drift of one nanosecond would change these stamps.
TEST(HostPing, SilentTargetTimesOutAfterExactlyTheTimeout)
{
    Lan<C_Switch> lan;
    lan.ping(IP_NOBODY);
    lan.bench.runUntil(10e9);
    std::vector<std::string> sends;
    for (const std::string& l : lan.bench.log())
        if (l.find("Posiela") != l.npos || l.find("vyhadzuje") != l.npos)
            sends.push_back(l);
    EXPECT_EQ(sends, (std::vector<std::string>{
                         "[00:00:00.000000100] A Posiela ICMP paket",
                         "[00:00:00.000025250] A vyhadzuje z cakajucich paketov paket s dst IP:  10.0.0.9",
                         "[00:00:03.000000100] A Posiela ICMP paket",
                         "[00:00:03.000025250] A vyhadzuje z cakajucich paketov paket s dst IP:  10.0.0.9",
                         "[00:00:06.000000100] A Posiela ICMP paket",
                         "[00:00:06.000025250] A vyhadzuje z cakajucich paketov paket s dst IP:  10.0.0.9",
                     }));
}

TEST(HostPing, NextCommandRunsAfterABroadcastRefusal)
{
    Lan<C_Switch> lan;
    lan.ping(ip(255, 255, 255, 255));
    lan.bench.runUntil(1e6);
    // The refusal's text is removed so that the final comparison sees the second command alone.
    lan.console.transcript.clear();
    lan.ping(IP_A);
    lan.bench.runUntil(4e9);
    EXPECT_EQ(lan.console.transcript, OWN + OWN + OWN + "\r\nPC>");
}

TEST(HostPing, UnlimitedPingEndsAfterTheEchoInProgressAndRestoresTheCount)
{
    Lan<C_Switch> lan;
    // A count of 0 means no limit. Echoes start about a second apart from time 0, so six are
    // answered by 5.5 s.
    lan.a.getPing().setCount(0);
    lan.ping(IP_B);
    lan.bench.runUntil(5.5e9);
    EXPECT_EQ(lan.console.results.size(), 6u);
    EXPECT_TRUE(lan.a.getPing().isRunning());
    // The limit is lowered while ping pauses between echoes. The sixth echo already has its
    // answer, so the command ends without a seventh.
    lan.a.getPing().setCount(1);  // Control-C
    lan.bench.runUntil(20e9);
    EXPECT_EQ(lan.console.results.size(), 6u);
    // The prompt with its line break is five characters long, so this compares the very end of the
    // transcript.
    EXPECT_EQ(lan.console.transcript.substr(lan.console.transcript.size() - 5), "\r\nPC>");
    EXPECT_FALSE(lan.a.getPing().isRunning());
    // Neither the 0 nor the 1 set during the command survives it.
    EXPECT_EQ(lan.a.getPing().getCount(), 3);
}

TEST(HostPing, ReplyToAnEarlierEchoIsSkippedAndTheWaitGoesOn)
{
    Lan<C_Switch> lan;
    // Shorter than the first round trip (ARP included), longer than the rest.
    lan.a.getPing().setTimeout(1000.0);
    // The first echo gives up at 1000 ns and the second starts at once. The answer to the first
    // arrives at 1105 ns, inside the second one's wait, and must be passed over without ending it.
    // The second echo's own answer needs 902 ns and still makes the 1000 ns limit.
    lan.ping(IP_B);
    lan.bench.runUntil(5e9);
    EXPECT_EQ(lan.console.transcript,
              "\r\nCas na odpoved od 10.0.0.2 vyprsal ! \r\nOdpoved od 10.0.0.2: cas 0.9 ms "
              "\r\nOdpoved od 10.0.0.2: cas 0.9 ms \r\nPC>");
    EXPECT_EQ(lan.bench.count("A prisiel 'echo reponse' paket, ktory uz necakame"), 1);
}

TEST(HostPing, ReplyAfterTheCommandEndedIsDropped)
{
    Lan<C_Switch> lan;
    lan.a.getPing().setTimeout(1000.0);
    lan.a.getPing().setCount(1);
    lan.ping(IP_B);
    lan.bench.runUntil(1e9);
    EXPECT_EQ(lan.console.transcript, "\r\nCas na odpoved od 10.0.0.2 vyprsal ! \r\nPC>");
    // This shows that B did answer, so the missing log line and the empty queue below come from A
    // discarding the reply and not from a lost request.
    EXPECT_EQ(lan.bench.count("B odpoveda na 'echo request' paket"), 1);
    EXPECT_FALSE(lan.bench.logged("A prisiel 'echo reponse' paket, ktory uz necakame"));
    // A reply left in the queue would be waiting there when the next command starts.
    EXPECT_TRUE(lan.a.getPing().getReplyQueue().empty());
}

TEST(HostPing, ALateReplyNeverAnswersTheNextCommand)
{
    Lan<C_Switch> lan;
    lan.a.getPing().setTimeout(1000.0);
    lan.a.getPing().setCount(1);
    lan.ping(IP_B);
    // The first command has timed out; B's answer is still on its way.
    lan.bench.runUntil(1000.5);
    // The command ended at 1000 ns, half a nanosecond ago, and B's answer is due at 1105 ns. The
    // second command therefore starts in the gap between the two.
    ASSERT_FALSE(lan.a.getPing().isRunning());
    lan.console.transcript.clear();
    // The count went back to 3 when the first command ended, so it has to be set again for a
    // single echo.
    lan.a.getPing().setCount(1);
    lan.ping(IP_NOBODY);
    lan.bench.runUntil(1e9);
    EXPECT_EQ(lan.bench.count("A prisiel 'echo reponse' paket, ktory uz necakame"), 1);
    // B's late answer falls into the wait for 10.0.0.9. The timeout line shows that it was not
    // taken for an answer from the new target.
    EXPECT_EQ(lan.console.transcript, "\r\nCas na odpoved od 10.0.0.9 vyprsal ! \r\nPC>");
}

TEST(HostPing, StartWhileRunningIsRefused)
{
    Lan<C_Switch> lan;
    lan.ping(IP_B);
    // At 1000 ns the first echo is still unanswered, as its reply arrives at 1105 ns, so the calls
    // below meet a command in progress.
    lan.bench.runUntil(1e3);
    EXPECT_FALSE(lan.a.getPing().setTargetIp(IP_A));
    EXPECT_FALSE(lan.a.getPing().start());
    lan.bench.runUntil(10e9);
    // Three results, as for an undisturbed command: the refused calls neither restarted it nor
    // added echoes.
    EXPECT_EQ(lan.console.results.size(), 3u);
}

TEST(HostPing, NameWithoutDnsClientIsRefused)
{
    Lan<C_Switch> lan;
    ASSERT_TRUE(lan.a.getPing().setTargetName("server"));
    lan.console.setBusy(true);
    // start() succeeds although the name cannot be resolved; the failure is told on the console
    // instead. The clock is not advanced before the checks, so text, prompt and release of the
    // console must all happen inside this call.
    ASSERT_TRUE(lan.a.getPing().start());
    EXPECT_EQ(lan.console.transcript, "\r\nError resolving name, DNS client does not exist on this device.\r\n\r\nPC>");
    EXPECT_FALSE(lan.console.busy);
    EXPECT_TRUE(lan.bench.logged("Error - DNS client not exist on device: A"));
    EXPECT_EQ(lan.a.getPing().getState(), C_Ping::State::Idle);
    EXPECT_FALSE(lan.a.getPing().isRunning());
}

TEST(HostPing, LinkDownDropsOutgoingPackets)
{
    Lan<C_Switch> lan;
    C_Host& c = lan.bench.add<C_Host>("C", MacAddress("00000000000c"));
    c.getInterface(0)->setIpMask(ip(10, 0, 0, 3), MASK_24);
    // The cable is plugged in and pulled out again at once, which leaves C with a port whose link
    // is down.
    lan.bench.disconnect(lan.bench.connect(c.getInterface(0), lan.middle.getInterface(2)));
    lan.bench.attachConsole(c, &lan.console);
    ASSERT_TRUE(c.getPing().setTargetIp(IP_B));
    ASSERT_TRUE(c.getPing().start());
    lan.bench.runUntil(4e9);
    EXPECT_TRUE(lan.bench.logged("<C> ma interface DOWN -> zahadzuje pakety co maju ist von"));
    // The answer is the timeout and not the unreachable line, so the echo got past routing and was
    // lost at the interface. A is not pinging, so the first result on the shared console is C's.
    EXPECT_EQ(lan.console.results.front(), "Cas na odpoved od 10.0.0.2 vyprsal ! ");
}

// A tracert stand-in: records what ping tells it and when it is handed back.
class FakeTracert : public C_TracertLink {
public:
    // The process body counts a round whenever it is activated and goes passive again, so rounds
    // tells how often control was handed to it.
    explicit FakeTracert(CSimulation* sim)
        : process("tracert", sim, [this](FnProcess&) {
              for (;;) {
                  ++rounds;
                  passivate();
              }
          })
    {
    }
    void setHop(IpAddress h) override { hops.push_back(h); }
    void setReached() override { ++reached; }
    // The pointer leads to a member of this object, so whoever holds it must let go before the
    // object is destroyed.
    _process* getTracertProcess() override { return &process; }
    FnProcess process;
    std::vector<IpAddress> hops;
    int reached = 0;
    int rounds = 0;
};

TEST(HostPing, UnderTracertPrintsColumnsAndHandsBack)
{
    Lan<C_Switch> lan;
    FakeTracert tracert(&lan.bench.sim);
    C_Ping& ping = lan.a.getPing();
    ping.setTracert(&tracert);
    ping.setCount(2);
    lan.ping(IP_B);
    lan.bench.runUntil(1e6);
    // Under tracert the times come as tab-separated columns without address, line break or prompt,
    // because the command line still belongs to the caller. Both echoes fit into 1 ms, so the
    // one-second pause between echoes does not apply either.
    EXPECT_EQ(lan.console.transcript, "\t1.1 ms\t0.9 ms");
    EXPECT_EQ(tracert.hops, (std::vector<IpAddress>{IP_B, IP_B}));
    EXPECT_EQ(tracert.reached, 2);
    EXPECT_EQ(tracert.rounds, 1);
    // The tracert object is declared after lan and is destroyed before it, so the ping must drop
    // its pointer here.
    ping.clearTracert();
}

// --- ARP through hosts --------------------------------------------------------

TEST(HostArp, ThirdHostOnAHubLearnsButNeitherAnswersNorAccepts)
{
    Lan<C_Hub> lan;
    C_Host& c = lan.bench.add<C_Host>("C", MacAddress("00000000000c"));
    c.getInterface(0)->setIpMask(ip(10, 0, 0, 3), MASK_24);
    lan.bench.connect(c.getInterface(0), lan.middle.getInterface(2));
    lan.ping(IP_B);
    lan.bench.runUntil(4e9);
    // The request is a broadcast and reaches C's ARP code, which learns A from it but does not
    // answer. The unicast frames are turned away earlier, by their MAC.
    EXPECT_EQ(lan.bench.count("C neodpovedam na ARP request"), 1);
    // Every unicast frame between A and B: ARP reply, three echoes, three answers.
    EXPECT_EQ(lan.bench.count("C prisiel paket ktory nie je pre mna a ma dst MAC:  00000000000b"), 3);
    // One more than towards B, since the ARP reply also goes to A.
    EXPECT_EQ(lan.bench.count("C prisiel paket ktory nie je pre mna a ma dst MAC:  00000000000a"), 4);
    MacAddress mac;
    EXPECT_EQ(c.getArpCache().lookup(mac, IP_A), 0);
    EXPECT_EQ(mac, MAC_A);
}

// A burst of ARP requests for other stations, from more senders than the
// cache has slots, must not push out the mapping a running ping uses.
TEST(HostArp, OverheardRequestFloodKeepsTheMappingInUse)
{
    Lan<C_Switch> lan;
    Station& chatty = lan.bench.add<Station>("X", MacAddress("0000000000cc"));
    lan.bench.connect(chatty.getInterface(0), lan.middle.getInterface(2));
    lan.ping(IP_B);
    // Half a second in, the first echo is answered and the second has not started. The flood hits
    // the cache between two uses of the mapping.
    lan.bench.runUntil(0.5e9);
    for (int n = 0; n < 2 * ARP_CACHE_CAPACITY; ++n) {
        const MacAddress mac = MacAddress::fromInt(0x0000001'00000ull | unsigned(n));
        auto request = std::make_unique<C_Packet>();
        C_ProtArp::buildRequestOrReply(*request, mac, MAC_BROADCAST, ip(10, 0, 1 + n / 250, 1 + n % 250), IP_NOBODY,
                                       ARP_REQUEST);
        ASSERT_TRUE(C_ProtEthernet::encapsulate(*request, MAC_BROADCAST, mac, ETHERTYPE_ARP));
        chatty.getInterface(0)->sendFrame(std::move(request));
    }
    lan.bench.runUntil(4e9);
    // A has read the whole flood; without this check the test could pass because the frames were
    // lost.
    EXPECT_EQ(lan.bench.count("A neodpovedam na ARP request"), 2 * ARP_CACHE_CAPACITY);
    const std::vector<std::string> lines = lan.bench.messages();
    // One ARP request for three echoes means that B's mapping outlived the flood. Had it been
    // evicted, the second echo would have had to ask again.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("A poslal ziadost o MAC"); }),
              1);
    ASSERT_EQ(lan.console.results.size(), 3u);
    for (const std::string& r : lan.console.results)
        EXPECT_TRUE(r.starts_with("Odpoved od 10.0.0.2")) << r;
}

// Simulated ns of a log line's stamp, "[hh:mm:ss.nnnnnnnnn] ...".
double stampNs(const std::string& line)
{
    // The seconds are read as a decimal fraction, which a double cannot hold exactly, so the
    // product is rounded to whole nanoseconds: 3.000025250 becomes 3000025250. Callers can then
    // compare differences for equality. A line without a stamp fails the check and counts as time
    // 0.
    int h = 0, m = 0;
    double s = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "[%d:%d:%lf]", &h, &m, &s), 3) << line;
    return (h * 3600.0 + m * 60.0) * 1e9 + std::round(s * 1e9);
}

// A burst of broadcasts reaches both hosts as A starts to ping, so the ARP
// reply queues behind it at B and again at A, longer than ARP_WAIT_LIMIT.
// The wait leaves out A's time reading what arrives meanwhile: a target
// that answers is reached by every echo, and a silent one loses its packet
// exactly ARP_WAIT_LIMIT plus that reading time after the request.
TEST(HostArp, WaitForTheReplyLeavesOutTheTimeSpentReadingABurst)
{
    // 50 ns of reading each: twice ARP_WAIT_LIMIT at every host.
    constexpr int BURST = int(2 * ARP_WAIT_LIMIT / INTERFACE_FRAME_COST);
    struct Case {
        const char* name;
        IpAddress target;
        bool answers;
    };
    // The silent case is needed beside the answering one: a wait that did not end at all would
    // satisfy the first case but not the second.
    for (const Case& c : {Case{"answering", IP_B, true}, Case{"silent", IP_NOBODY, false}}) {
        SCOPED_TRACE(c.name);
        Lan<C_Switch> lan;
        Station& chatty = lan.bench.add<Station>("X", MacAddress("0000000000cc"));
        lan.bench.connect(chatty.getInterface(0), lan.middle.getInterface(2));
        lan.bench.runUntil(1e6);
        for (int n = 0; n < BURST; ++n) {
            const MacAddress mac = MacAddress::fromInt(0x0000001'00000ull | unsigned(n));
            auto request = std::make_unique<C_Packet>();
            C_ProtArp::buildRequestOrReply(*request, mac, MAC_BROADCAST, ip(10, 0, 1 + n / 250, 1 + n % 250),
                                           ip(10, 0, 0, 77), ARP_REQUEST);
            ASSERT_TRUE(C_ProtEthernet::encapsulate(*request, MAC_BROADCAST, mac, ETHERTYPE_ARP));
            chatty.getInterface(0)->sendFrame(std::move(request));
        }
        // No run lies between queueing the burst and starting the ping, so the requests are on
        // their way when A sends its own.
        lan.ping(c.target);
        lan.bench.runUntil(12e9);
        ASSERT_EQ(lan.console.results.size(), 3u);
        for (const std::string& r : lan.console.results)
            EXPECT_EQ(r.starts_with("Odpoved od 10.0.0.2"), c.answers) << r;
        const std::vector<std::string> lines = logFrom(lan.bench, "A poslal ziadost o MAC");
        ASSERT_FALSE(lines.empty());
        auto drop = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("A vyhadzuje") != l.npos; });
        if (c.answers) {
            // The message dereferences drop when the check fails, and in that case drop points at
            // a real line.
            EXPECT_TRUE(drop == lines.end()) << *drop;
            continue;
        }
        ASSERT_NE(drop, lines.end());
        // Counts the burst frames A read between its ARP request and giving up, which is the time
        // the wait has to leave out.
        const long read = std::count_if(lines.begin(), drop, [](const std::string& l) {
            return l.find("A neodpovedam na ARP request") != l.npos;
        });
        // More than 500 frames at 50 ns are over 25000 ns, so reading alone exceeded the limit and
        // the exact comparison below really tests the extension.
        EXPECT_GT(read, BURST / 2);
        // With 600 frames read, for instance, the packet would go 25000 + 600 * 50 = 55000 ns
        // after the request.
        EXPECT_EQ(stampNs(*drop) - stampNs(lines.front()), ARP_WAIT_LIMIT + double(read) * INTERFACE_FRAME_COST);
    }
}

TEST(HostArp, MappingsLearnedByPingExpireTwentySecondsAfterTheirArpMessage)
{
    Lan<C_Switch> lan;
    lan.ping(IP_B);
    lan.bench.runUntil(10e9);
    // This is a reference into A's cache and not a copy, so the check after the second run sees
    // the slot as it is then. The first mapping goes into slot 1, not 0.
    const auto& slots = lan.a.getArpCache().getEntries();
    EXPECT_EQ(slots[1].mac, MAC_B);
    EXPECT_EQ(slots[1].ip, IP_B);
    EXPECT_EQ(lan.b.getArpCache().getEntries()[1].mac, MAC_A);
    lan.bench.runUntil(30e9);
    EXPECT_FALSE(slots[1].used);
    // B learned A from the request at 301 ns, A learned B from the reply
    // at 402 ns; the lookups for the three echoes made neither younger.
    EXPECT_EQ(logFrom(lan.bench, "zmazany"), (std::vector<std::string>{
                                                 "[00:00:20.000000301]  ARP zaznam s mac: [00000000000a] zmazany ",
                                                 "[00:00:20.000000402]  ARP zaznam s mac: [00000000000b] zmazany ",
                                             }));
}

// B's MAC changes while A pings it without a limit. Changed on a linked
// interface, the new MAC is announced and the next echo is answered;
// changed while B is unplugged, A learns it when its mapping, 20 s after
// the ARP reply that made it, runs out and A asks again.
TEST(HostArp, APingWithoutALimitReachesAHostWhoseMacChanged)
{
    struct Row {
        const char* name;
        bool unplugged;
        double changeAt;
        double answeredBy;  // simulated time, ns
    };
    constexpr MacAddress MAC_NEW = "0000000000bb";
    // An announced change must show in the echo about half a second later. In the silent case an
    // echo sent just before the 20 s are up still waits out its 3 s timeout with the old MAC; the
    // remaining 0.1 s is one polling step. The late row changes the MAC after the first mapping
    // has run out and been asked for again.
    const Row rows[] = {
        {"announced", false, 5.5e9, 6.6e9},
        {"announcedLate", false, 30.5e9, 31.6e9},
        {"silent", true, 5.5e9, ARP_ENTRY_LIFETIME + 3.1e9},
    };
    for (const Row& row : rows) {
        Lan<C_Switch> lan;
        lan.a.getPing().setCount(0);
        lan.ping(IP_B);
        lan.bench.runUntil(row.changeAt);
        if (row.unplugged) {
            lan.bench.disconnect(*lan.cableB);
            // The link needs a moment to go down. While it still counted as up, the new MAC would
            // be announced and the silent case would be lost.
            lan.bench.runUntil(lan.bench.now() + 1e3);
        }
        lan.b.getInterface(0)->setMac(MAC_NEW);
        if (row.unplugged) {
            // disconnect() ended the old cable, so the fixture's pointer is moved to the new one.
            lan.cableB = &lan.bench.connect(lan.b.getInterface(0), lan.middle.getInterface(1));
            lan.bench.runUntil(lan.bench.now() + 1e3);
        }
        // Answers up to here came from the old MAC; the search below starts behind them.
        const std::size_t before = lan.console.results.size();
        double answeredAt = 0.0;
        // Polls in steps of 0.1 s, so answeredAt can be up to one step late. The value 0.0 stands
        // for no answer yet and is what remains if 60 s pass without one.
        for (double t = lan.bench.now(); t < row.changeAt + 60e9 && answeredAt == 0.0; t += 0.1e9) {
            lan.bench.runUntil(t);
            for (std::size_t i = before; i < lan.console.results.size(); ++i)
                if (lan.console.results[i].starts_with("Odpoved od 10.0.0.2"))
                    answeredAt = t;
        }
        EXPECT_GT(answeredAt, 0.0) << row.name;
        EXPECT_LE(answeredAt, row.answeredBy) << row.name;
        EXPECT_EQ(lan.bench.logged("B poslal ARP oznamenie pre IP:  10.0.0.2"), !row.unplugged) << row.name;
        MacAddress mac;
        EXPECT_EQ(lan.a.getArpCache().lookup(mac, IP_B), 0) << row.name;
        EXPECT_EQ(mac, MAC_NEW) << row.name;
        // Ends the unlimited ping; five more seconds let an echo in progress finish before the
        // bench is torn down.
        lan.a.getPing().setCount(1);
        lan.bench.runUntil(lan.bench.now() + 5e9);
    }
}

// A changed address or MAC is announced once, after the changes made
// together, and only by a linked interface. Nobody answers the
// announcement; the stations learn from it.
TEST(HostArp, ChangesAreAnnouncedOnceByALinkedInterface)
{
    Lan<C_Switch> lan;
    C_Host& c = lan.bench.add<C_Host>("C", MacAddress("00000000000c"));
    c.getInterface(0)->setIpMask(ip(10, 0, 0, 3), MASK_24);
    lan.bench.connect(c.getInterface(0), lan.middle.getInterface(2));
    lan.ping(IP_B);
    lan.bench.runUntil(4e9);
    ASSERT_EQ(lan.console.results.size(), 3u);
    // The same MAC and address again: nothing to tell.
    lan.b.getInterface(0)->setMac(MAC_B);
    // Setting the values an interface already has must not count as a change, or each confirmation
    // of the settings would send a broadcast.
    lan.b.getInterface(0)->setIpMask(IP_B, MASK_24);
    lan.bench.runUntil(5e9);
    EXPECT_EQ(lan.bench.count("B poslal ARP oznamenie pre IP:  10.0.0.2"), 0);
    // A new MAC and address together: one announcement of both.
    const std::string ANNOUNCED = "B poslal ARP oznamenie pre IP:  10.0.0.22";
    lan.b.getInterface(0)->setMac(MacAddress("0000000000bb"));
    // Both setters run at the same simulated instant. The announcement has to wait for the second,
    // otherwise the stations would first learn the new MAC with the old address.
    lan.b.getInterface(0)->setIpMask(ip(10, 0, 0, 22), MASK_24);
    lan.bench.runUntil(6e9);
    EXPECT_EQ(lan.bench.count(ANNOUNCED), 1);
    // A was in contact with B before and C was not, yet both must hold the new pair.
    for (C_Host* h : {&lan.a, &c}) {
        MacAddress mac;
        EXPECT_EQ(h->getArpCache().lookup(mac, ip(10, 0, 0, 22)), 0) << h->getName();
        EXPECT_EQ(mac, MacAddress("0000000000bb")) << h->getName();
    }
    // This covers the whole run. B learned A from A's own request and had no need to ask for it,
    // so any ARP response by A would be an answer to the announcement.
    EXPECT_FALSE(lan.bench.logged("A ARP response poslany"));
    EXPECT_FALSE(lan.bench.logged("C ARP response poslany"));
    // Unplugged: the change stays unannounced.
    lan.bench.disconnect(*lan.cableB);
    lan.bench.runUntil(7e9);
    lan.b.getInterface(0)->setMac(MacAddress("0000000000be"));
    lan.bench.runUntil(8e9);
    EXPECT_EQ(lan.bench.count(ANNOUNCED), 1);
}

TEST(HostInterface, StartsWithARandomLinkLocalAddressAndNoLog)
{
    NetworkBench bench;
    C_Host& a = bench.add<C_Host>("A", MAC_A);
    C_Host& b = bench.add<C_Host>("B", MAC_B);
    for (C_Host* h : {&a, &b}) {
        const IpAddress addr = h->getInterface(0)->getIp();
        EXPECT_EQ(addr.octet(0), 169);
        // The last three octets each lie between 1 and 254, which keeps 0 and 255 out of every
        // position.
        for (int i = 1; i < 4; ++i) {
            EXPECT_GE(addr.octet(i), 1);
            EXPECT_LE(addr.octet(i), 254);
        }
        EXPECT_EQ(h->getInterface(0)->getIpMask(), ip(255, 255, 0, 0));
        EXPECT_FALSE(h->getInterface(0)->isLineUp());
    }
    EXPECT_NE(a.getInterface(0)->getIp(), b.getInterface(0)->getIp());
    // The starting address is given without the messages that a later change may log.
    EXPECT_TRUE(bench.log().empty());
}

TEST(HostInterface, DefaultGatewayReplacesTheFirstDefaultRoute)
{
    NetworkBench bench;
    C_Host& a = bench.add<C_Host>("A", MAC_A);
    // With its address cleared the host has no network through which a gateway could be reached,
    // so the gateway given next must leave the table empty.
    a.getInterface(0)->setIpMask(IpAddress(), IpAddress());
    a.setDefaultGateway(ip(10, 0, 0, 254));
    EXPECT_TRUE(a.getRouteTable().getEntries().empty());
    a.getInterface(0)->setIpMask(IP_A, MASK_24);
    a.setDefaultGateway(ip(10, 0, 0, 254));
    a.setDefaultGateway(ip(10, 0, 0, 253));
    IpAddress gw;
    a.getDefaultGateway(gw);
    EXPECT_EQ(gw, ip(10, 0, 0, 253));
    // The interface has no cable and thus no connected route; the one entry is the default route,
    // replaced and not joined by a second.
    EXPECT_EQ(a.getRouteTable().getEntries().size(), 1u);
}

// --- gateway and connected route ------------------------------------------

// Routes of the host as (network, mask, next hop).
std::vector<std::vector<IpAddress>> routesOf(C_Host& h)
{
    // The order of the table is kept, and the comparisons in the tests depend on it: the connected
    // route is expected before the default route.
    std::vector<std::vector<IpAddress>> out;
    for (const RouteEntry& r : h.getRouteTable().getEntries())
        out.push_back({r.network, r.mask, r.nextHop});
    return out;
}

int arpRequestsLogged(NetworkBench& bench)
{
    int n = 0;
    // Adds 1 for each message that holds the text, whichever device logged it.
    for (const std::string& m : bench.messages())
        n += m.find("poslal ziadost o MAC pre IP:") != m.npos;
    return n;
}

struct NoGatewayCase {
    const char* name;
    std::vector<IpAddress> gateways;  // given in turn; the last is 0.0.0.0
};
void PrintTo(const NoGatewayCase& c, std::ostream* os)
{
    *os << c.name;
}

// Never having had a gateway and having cleared one must look the same from outside, so both go
// through the same checks.
class HostWithoutGateway : public ::testing::TestWithParam<NoGatewayCase> {};

// Another network without a gateway: the ping's no-route answer for every
// echo at once, and not one ARP request.
TEST_P(HostWithoutGateway, PingToAnotherNetworkIsUnreachableAtOnce)
{
    Lan<C_Switch> lan;
    for (IpAddress g : GetParam().gateways)
        lan.a.setDefaultGateway(g);
    IpAddress gw;
    lan.a.getDefaultGateway(gw);
    EXPECT_EQ(gw, IpAddress());
    // What remains is the connected route, whose next hop is the host's own address.
    EXPECT_EQ(routesOf(lan.a), (std::vector<std::vector<IpAddress>>{{ip(10, 0, 0, 0), MASK_24, IP_A}}));
    lan.ping(ip(192, 168, 5, 5));
    lan.bench.runUntil(1e6);
    EXPECT_EQ(lan.console.transcript, UNREACHABLE + UNREACHABLE + UNREACHABLE + "\r\nPC>");
    EXPECT_EQ(arpRequestsLogged(lan.bench), 0);
    // The own network is still reached.
    lan.console.transcript.clear();
    lan.ping(IP_B);
    lan.bench.runUntil(5e9);
    // Clearing the transcript leaves results alone, so the three unreachable answers and the three
    // replies add up to six.
    EXPECT_EQ(lan.console.results.size(), 6u);
    // rfind() with position 0 can match at the start alone, which makes this a prefix check.
    EXPECT_EQ(lan.console.results.back().rfind("Odpoved od 10.0.0.2", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Host, HostWithoutGateway,
                         ::testing::Values(NoGatewayCase{"NeverHadOne", {IpAddress()}},
                                           NoGatewayCase{"Cleared", {ip(10, 0, 0, 254), IpAddress()}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A gateway given before the cable: the link still brings the connected
// route, so clearing the gateway later leaves the own network reachable.
TEST(HostInterface, LinkBringsTheConnectedRouteEvenBehindADefaultRoute)
{
    // Lan plugs its cables in while it is constructed, too early for a gateway that must come
    // before the link, so the network is built by hand here.
    NetworkBench bench;
    CaptureConsole console;
    C_Host& a = bench.add<C_Host>("A", MAC_A);
    C_Host& b = bench.add<C_Host>("B", MAC_B);
    C_Switch& sw = bench.add<C_Switch>("M");
    a.getInterface(0)->setIpMask(IP_A, MASK_24);
    b.getInterface(0)->setIpMask(IP_B, MASK_24);
    a.setDefaultGateway(ip(10, 0, 0, 254));
    bench.attachConsole(a, &console);
    sw.addInterfaces("0000000000ff", 2);
    bench.connect(a.getInterface(0), sw.getInterface(0));
    bench.connect(b.getInterface(0), sw.getInterface(1));
    // Without the default route, a connected route left out when the link came up would show at
    // once as an empty table.
    a.setDefaultGateway(IpAddress());
    EXPECT_EQ(routesOf(a), (std::vector<std::vector<IpAddress>>{{ip(10, 0, 0, 0), MASK_24, IP_A}}));
    ASSERT_TRUE(a.getPing().setTargetIp(IP_B));
    ASSERT_TRUE(a.getPing().start());
    bench.runUntil(5e9);
    ASSERT_EQ(console.results.size(), 3u);
    EXPECT_EQ(console.results[0].rfind("Odpoved od 10.0.0.2", 0), 0u);
}

struct AddressChange {
    const char* name;
    IpAddress ip, mask;
    IpAddress peer;  // B's new address, pinged afterwards
};
void PrintTo(const AddressChange& c, std::ostream* os)
{
    *os << c.name;
}

class LinkedAddressChange : public ::testing::TestWithParam<AddressChange> {};

// A linked host that changes address or mask keeps one connected route,
// for the new network, and reaches that network.
TEST_P(LinkedAddressChange, ReplacesTheConnectedRoute)
{
    const AddressChange& c = GetParam();
    Lan<C_Switch> lan;
    lan.a.setDefaultGateway(ip(10, 0, 0, 254));
    lan.a.getInterface(0)->setIpMask(c.ip, c.mask);
    lan.b.getInterface(0)->setIpMask(c.peer, c.mask);
    const std::vector<std::vector<IpAddress>> expected = {{c.ip & c.mask, c.mask, c.ip},
                                                          {IpAddress(), IpAddress(), ip(10, 0, 0, 254)}};
    EXPECT_EQ(routesOf(lan.a), expected);
    // With the default route gone, a reply from the peer can be due to the connected route alone.
    lan.a.setDefaultGateway(IpAddress());
    lan.ping(c.peer);
    lan.bench.runUntil(5e9);
    ASSERT_EQ(lan.console.results.size(), 3u);
    EXPECT_EQ(lan.console.results[0].rfind("Odpoved od", 0), 0u) << lan.console.results[0];
}

INSTANTIATE_TEST_SUITE_P(Host, LinkedAddressChange,
                         ::testing::Values(AddressChange{"NewNetwork", ip(10, 0, 1, 1), MASK_24, ip(10, 0, 1, 2)},
                                           AddressChange{"WiderMask", IP_A, ip(255, 255, 0, 0), ip(10, 0, 7, 2)},
                                           AddressChange{"NarrowerMask", IP_A, ip(255, 255, 255, 128), IP_B}),
                         [](const auto& row) { return std::string(row.param.name); });

// Readdressed while the cable was out: the old network's route does not
// come back with the cable.
TEST(HostInterface, AddressChangedWhileUnpluggedLeavesNoStaleRoute)
{
    Lan<C_Switch> lan;
    lan.bench.disconnect(*lan.cableA);
    // The address changes while no link is up, so the route has to follow when the cable returns,
    // built from the address valid then.
    lan.a.getInterface(0)->setIpMask(ip(10, 0, 1, 1), MASK_24);
    lan.bench.connect(lan.a.getInterface(0), lan.middle.getInterface(2));
    EXPECT_EQ(routesOf(lan.a), (std::vector<std::vector<IpAddress>>{{ip(10, 0, 1, 0), MASK_24, ip(10, 0, 1, 1)}}));
    // The old network is another network now: no route, no ARP.
    lan.ping(IP_B);
    lan.bench.runUntil(1e6);
    EXPECT_EQ(lan.console.results.front(), "Hostitel 10.0.0.2 nedosiahnutelny!");
    EXPECT_EQ(arpRequestsLogged(lan.bench), 0);
}

TEST(HostInterface, AddressClearedWhileLinkedLeavesNoConnectedRoute)
{
    Lan<C_Switch> lan;
    lan.a.getInterface(0)->setIpMask(IpAddress(), IpAddress());
    EXPECT_TRUE(lan.a.getRouteTable().getEntries().empty());
}

}  // namespace
