// The host console: ipconfig in its three forms, arp -a, ping, ping -t,
// tracert and exit, typed on a host of a small network.
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "commands/c_hostcommands.h"
#include "console/c_consoledlg.h"
#include "console/c_hostconsole.h"
#include "consoletest.h"
#include "devices/c_host.h"
#include "services/c_ping.h"
#include "services/c_tracert.h"
#include "support/boxconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Saves the casts at each call; arguments must be 0 to 255, since the cast would turn 256 into 0.
IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

const IpAddress MASK_24 = ip(255, 255, 255, 0);

// PC1 (10.0.0.1/24) and PC2 (10.0.0.2/24), cabled together unless told
// otherwise. The box is PC1's console.
struct HostRig {
    // Member order matters: output refers to box and so comes after it, and the bench follows
    // both, so that it is destroyed first, while the console attached to pc1 still exists. pc1 and
    // pc2 are references to devices added to the bench.
    C_HostConsole box{commandTrees()};
    BoxConsole output{box};
    NetworkBench bench;
    C_Host& pc1 = bench.add<C_Host>("PC1", MacAddress("00000000000a"));
    C_Host& pc2 = bench.add<C_Host>("PC2", MacAddress("00000000000b"));

    explicit HostRig(bool cabled = true)
    {
        pc1.getInterface(0)->setIpMask(ip(10, 0, 0, 1), MASK_24);
        pc2.getInterface(0)->setIpMask(ip(10, 0, 0, 2), MASK_24);
        if (cabled)
            bench.connect(pc1.getInterface(0), pc2.getInterface(0));
        // Runs each command on pc1 and gives back an empty reply; what the command prints comes
        // through output, attached below. The lambda keeps this, so the rig must stay where it was
        // built.
        box.setCommandRunner([this](const ConsoleCommand& command) {
            runHostCommand(pc1, command);
            return ConsoleReply{};
        });
        bench.attachConsole(pc1, &output);
        box.attachWindow();
        bench.runUntil(1e3);  // the link comes up
    }

    // Types the keys; returns the text from the start of the line typed on.
    std::string type(std::string_view keys)
    {
        // The last line is the one about to be typed on, prompt included, so the result starts
        // with "C:\>". The mark is an offset and holds as long as the box drops no old lines from
        // the front during the typing.
        const std::size_t mark = box.text().size() - box.lastLine().size();
        for (char c : keys)
            box.typeChar(c);
        return box.text().substr(mark);
    }
    // Bench time is in nanoseconds, as the factor shows, and this moves it on from the present
    // moment.
    void run(double seconds) { bench.runUntil(bench.now() + seconds * 1e9); }
};

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search goes on one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// --- commands answered at once ----------------------------------------------

struct Answer {
    const char* name;
    bool cabled;
    std::function<void(HostRig&)> setup;
    const char* keys;
    const char* screen;  // from the typed line to the new prompt
};
void PrintTo(const Answer& c, std::ostream* os)
{
    *os << c.name;
}

void noSetup(HostRig&) {}
void gateway(HostRig& rig)
{
    rig.pc1.setDefaultGateway(ip(10, 0, 0, 254));
}
// A second, uncabled port at 192.168.5.1.
void secondPort(HostRig& rig)
{
    rig.pc1.addInterface("00000000000c");
    rig.pc1.getInterface(1)->setIpMask(ip(192, 168, 5, 1), MASK_24);
}

const Answer ANSWERS[] = {
    {"IpconfigDisconnected", false, noSetup, "ipconfig\r",
     "C:\\>ipconfig\r\n\r\nIP configuration\r\n\r\n"
     "\r\nEthernet adapter local( 0 ):\r\nMedia state . . . . . . :Media disconnected\r\nC:\\>"},
    {"IpconfigAllDisconnected", false, noSetup, "ipconfig /all\r",
     "C:\\>ipconfig /all\r\n\r\nIP configuration\r\n\r\n\tHost Name..........: PC1\r\n\r\n"
     "\r\nEthernet adapter local( 0 ):\r\nMedia state . . . . . . :Media disconnected\r\nC:\\>"},
    {"IpconfigNoGateway", true, noSetup, "ipconfig\r",
     "C:\\>ipconfig\r\n\r\nIP configuration\r\n\r\nEthernet adapter local( 0 ):\r\n\r\n"
     "\tIP address......: 10.0.0.1\r\n\tSubnet Mask.....: 255.255.255.0\r\nC:\\>"},
    {"IpconfigAllNoGateway", true, noSetup, "ipconfig /all\r",
     "C:\\>ipconfig /all\r\n\r\nIP configuration\r\n\r\n\tHost Name..........: PC1\r\n\r\n"
     "Ethernet adapter local( 0 ):\r\n\r\n\tPhysical Address..: 00000000000a\r\n"
     "\tIP address......: 10.0.0.1\r\n\tSubnet Mask.....: 255.255.255.0\r\n\tDefault Gateway.: \r\nC:\\>"},
    {"IpconfigGateway", true, gateway, "ipconfig\r",
     "C:\\>ipconfig\r\n\r\nIP configuration\r\n\r\nEthernet adapter local( 0 ):\r\n\r\n"
     "\tIP address......: 10.0.0.1\r\n\tSubnet Mask.....: 255.255.255.0\r\n"
     "\tDefault Gateway.: 10.0.0.254\r\nC:\\>"},
    {"IpconfigAllGateway", true, gateway, "ipconfig /all\r",
     "C:\\>ipconfig /all\r\n\r\nIP configuration\r\n\r\n\tHost Name..........: PC1\r\n\r\n"
     "Ethernet adapter local( 0 ):\r\n\r\n\tPhysical Address..: 00000000000a\r\n"
     "\tIP address......: 10.0.0.1\r\n\tSubnet Mask.....: 255.255.255.0\r\n"
     "\tDefault Gateway.: 10.0.0.254\r\nC:\\>"},
    // Without a default route the next adapter follows; with one the
    // listing ends at the first connected adapter.
    {"SecondAdapterFollows", true, secondPort, "ipconfig\r",
     "C:\\>ipconfig\r\n\r\nIP configuration\r\n\r\nEthernet adapter local( 0 ):\r\n\r\n"
     "\tIP address......: 10.0.0.1\r\n\tSubnet Mask.....: 255.255.255.0\r\n"
     "\r\nEthernet adapter local( 1 ):\r\nMedia state . . . . . . :Media disconnected\r\nC:\\>"},
    {"GatewayEndsTheListing", true,
     [](HostRig& rig) {
         secondPort(rig);
         gateway(rig);
     },
     "ipconfig /all\r",
     "C:\\>ipconfig /all\r\n\r\nIP configuration\r\n\r\n\tHost Name..........: PC1\r\n\r\n"
     "Ethernet adapter local( 0 ):\r\n\r\n\tPhysical Address..: 00000000000a\r\n"
     "\tIP address......: 10.0.0.1\r\n\tSubnet Mask.....: 255.255.255.0\r\n"
     "\tDefault Gateway.: 10.0.0.254\r\nC:\\>"},
    {"ArpEmpty", true, noSetup, "arp -a\r",
     "C:\\>arp -a\r\nInterface  ....: 10.0.0.1\r\n\r\nNet Address\tPhysical Address\r\nNo item in Arp Cache\r\nC:\\>"},
    {"ArpSameCacheUnderEveryInterface", true, secondPort, "arp -a\r",
     "C:\\>arp -a\r\nInterface  ....: 10.0.0.1\r\n\r\nNet Address\tPhysical Address\r\nNo item in Arp Cache\r\n"
     "Interface  ....: 192.168.5.1\r\n\r\nNet Address\tPhysical Address\r\nNo item in Arp Cache\r\nC:\\>"},
    {"ArpPrefixes", true, noSetup, "a -\r",
     "C:\\>a -\r\nInterface  ....: 10.0.0.1\r\n\r\nNet Address\tPhysical Address\r\nNo item in Arp Cache\r\nC:\\>"},
    {"RenewWithoutDhcpClient", true, noSetup, "ipconfig /renew\r",
     "C:\\>ipconfig /renew\r\nDHCP client service is not running on this machine!!!\r\nC:\\>"},
    {"RenewWithDhcpClient", true, [](HostRig& rig) { ASSERT_EQ(rig.pc1.createDhcpClient(), ResultCode::Ok); },
     "ipconfig /renew\r", "C:\\>ipconfig /renew\r\nC:\\>"},
    {"PingNameWithoutDns", true, noSetup, "ping 10.0.0.300\r",
     "C:\\>ping 10.0.0.300\r\n\r\nError resolving name, DNS client does not exist on this device.\r\n\r\nC:\\>"},
    {"PingNoLimitNameWithoutDns", true, noSetup, "ping server -t\r",
     "C:\\>ping server -t\r\n\r\nError resolving name, DNS client does not exist on this device.\r\n\r\nC:\\>"},
    {"TracertNameWithoutDns", true, noSetup, "tracert 010.0.0.2\r",
     "C:\\>tracert 010.0.0.2\r\n\r\nError resolving name, DNS client does not exist on this device.\r\n\r\nC:\\>"},
    {"PingAddressPrefixIsNoAddress", true, noSetup, "ping a\r",
     "C:\\>ping a\r\n\r\nError resolving name, DNS client does not exist on this device.\r\n\r\nC:\\>"},
    {"PingWithoutTarget", true, noSetup, "ping\r", "C:\\>ping\r\n% Incopleted command\r\n\r\nC:\\>"},
};

class HostAnswers : public testing::TestWithParam<Answer> {};

TEST_P(HostAnswers, ScreenText)
{
    const Answer& a = GetParam();
    // The rig is built here and not in the fixture because the row decides whether it is cabled;
    // each row also gets a new box and an empty ARP cache.
    HostRig rig(a.cabled);
    a.setup(rig);
    EXPECT_EQ(rig.type(a.keys), a.screen);
    // No simulated time passes after the typing, so the answer must be complete and the box free
    // as soon as Enter returns.
    EXPECT_FALSE(rig.box.isBusy());
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, HostAnswers, testing::ValuesIn(ANSWERS),
                         [](const auto& row) { return std::string(row.param.name); });

// The host tree holds only the host's codes; any other code is refused.
TEST(HostConsole, UnknownCode)
{
    HostRig rig;
    const std::size_t mark = rig.box.text().size();
    // Code 4 is the one the router tests get for "sh ver". No line typed at a host leads to it, so
    // execute is called directly.
    rig.box.execute(4, CConsoleBox::Params{}, 0);
    EXPECT_EQ(rig.box.text().substr(mark),
              "\r\n!! Neznamy prikaz resp.nie je implementovany v aplikacii!!!\r\n\r\nC:\\>");
}

// --- ping and tracert --------------------------------------------------------

TEST(HostProbes, PingToNeighbourBlocksKeysUntilItEnds)
{
    HostRig rig;
    // Enter returns with the ping under way: there is no reply and no new prompt yet, since
    // simulated time moves on when the bench is run.
    EXPECT_EQ(rig.type("ping 10.0.0.2\r"), "C:\\>ping 10.0.0.2\r\n");
    EXPECT_TRUE(rig.box.isBusy());
    const std::string before = rig.box.text();
    rig.type("ipconfig\r\t?");
    rig.box.pressKey(ConsoleKey::up);
    rig.box.pressKey(ConsoleKey::deleteKey);
    EXPECT_EQ(rig.box.text(), before);
    rig.run(10);
    EXPECT_FALSE(rig.box.isBusy());
    EXPECT_EQ(rig.box.text().substr(before.size()),
              "\r\nOdpoved od 10.0.0.2: cas 1.1 ms \r\nOdpoved od 10.0.0.2: cas 0.9 ms "
              "\r\nOdpoved od 10.0.0.2: cas 0.9 ms \r\nC:\\>");
    // The answer filled the ARP cache.
    EXPECT_EQ(rig.type("arp -a\r"),
              "C:\\>arp -a\r\nInterface  ....: 10.0.0.1\r\n\r\n"
              "Net Address\tPhysical Address\r\n10.0.0.2\t00000000000b\r\n\r\nC:\\>");
}

TEST(HostProbes, PingWithoutLimitRunsUntilCtrlC)
{
    HostRig rig;
    const std::size_t mark = rig.box.text().size();
    rig.type("ping 10.0.0.2 -t\r");
    rig.run(7.5);
    EXPECT_TRUE(rig.box.isBusy());
    // A count of 0 stands for no limit; Ctrl+C has to end such a ping, while one with a count runs
    // out by itself.
    EXPECT_EQ(rig.pc1.getPing().getCount(), 0);
    const std::size_t repliesBefore = occurrences(rig.box.text(), "Odpoved od 10.0.0.2");
    EXPECT_GE(repliesBefore, 7u);
    rig.box.typeChar(CConsoleBox::KEY_CTRL_C);
    rig.run(10);
    EXPECT_FALSE(rig.box.isBusy());
    const std::string text = rig.box.text().substr(mark);
    // The echo under way is answered, and no other.
    EXPECT_LE(occurrences(text, "Odpoved od 10.0.0.2"), repliesBefore + 1);
    // The last 10 characters are the tail of a reply, " ms ", then the line end and the prompt, so
    // an interrupted ping prints no closing message, unlike an interrupted tracert.
    EXPECT_EQ(text.substr(text.size() - 10), " ms \r\nC:\\>") << text;
    // The next ping sends its usual three echoes.
    const std::size_t next = rig.box.text().size();
    rig.type("ping 10.0.0.2\r");
    rig.run(10);
    EXPECT_EQ(occurrences(rig.box.text().substr(next), "Odpoved od 10.0.0.2"), 3u);
}

TEST(HostProbes, CtrlCLeavesALimitedPingAlone)
{
    HostRig rig;
    rig.type("ping 10.0.0.2\r");
    rig.box.typeChar(CConsoleBox::KEY_CTRL_C);
    EXPECT_EQ(rig.pc1.getPing().getCount(), PING_DEFAULT_COUNT);
    rig.run(10);
    EXPECT_EQ(occurrences(rig.box.text(), "Odpoved od 10.0.0.2"), 3u);
}

TEST(HostProbes, TracertToNeighbour)
{
    HostRig rig;
    const std::size_t mark = rig.box.text().size();
    rig.type("tracert 10.0.0.2\r");
    rig.run(20);
    EXPECT_FALSE(rig.box.isBusy());
    EXPECT_EQ(rig.box.text().substr(mark),
              "tracert 10.0.0.2\r\n\r\nTrasovanie cesty k 10.0.0.2 s maximalnou dlzkou cesty 30.\r\n"
              "1.\t1.1 ms\t0.9 ms\t0.9 ms\t   10.0.0.2\r\n\tTrasovanie ukoncene\r\nC:\\>");
}

TEST(HostProbes, TracertInterruptedByCtrlC)
{
    HostRig rig;
    const std::size_t mark = rig.box.text().size();
    rig.type("tracert 10.0.0.77\r");
    rig.run(1);
    rig.box.typeChar(CConsoleBox::KEY_CTRL_C);
    rig.run(60);
    EXPECT_FALSE(rig.box.isBusy());
    EXPECT_EQ(rig.box.text().substr(mark),
              "tracert 10.0.0.77\r\n\r\nTrasovanie cesty k 10.0.0.77 s maximalnou dlzkou cesty 30.\r\n"
              "1.\t*\t*\t*\tVyprsal casovy limit ziadosti\r\nControl - C\r\nC:\\>");
}

// "tracert -h N TARGET" sets the most hops; a number outside 1..255 is
// refused and nothing is sent.
TEST(HostProbes, TracertTakesTheMostHops)
{
    struct Row {
        const char* line;
        const char* shown;  // what follows the typed line
    };
    // 1 and 255 are the ends of the accepted range, 0 and 256 the first values outside it, and
    // "x5" is no number at all. With a limit of 1 the trace to the silent address closes normally
    // after one line. "tracert -h 5" has no target and counts as incomplete, not as a bad value.
    const Row rows[] = {
        {"tracert -h 1 10.0.0.77",
         "\r\nTrasovanie cesty k 10.0.0.77 s maximalnou dlzkou cesty 1.\r\n"
         "1.\t*\t*\t*\tVyprsal casovy limit ziadosti\r\n\tTrasovanie ukoncene\r\nC:\\>"},
        {"tracert -h 255 10.0.0.2",
         "\r\nTrasovanie cesty k 10.0.0.2 s maximalnou dlzkou cesty 255.\r\n"
         "1.\t1.1 ms\t0.9 ms\t0.9 ms\t   10.0.0.2\r\n\tTrasovanie ukoncene\r\nC:\\>"},
        {"tracert -h 0 10.0.0.2", "\r\nBad value for option -h, valid range is from 1 to 255.\r\n\r\nC:\\>"},
        {"tracert -h 256 10.0.0.2", "\r\nBad value for option -h, valid range is from 1 to 255.\r\n\r\nC:\\>"},
        {"tracert -h x5 10.0.0.2", "\r\nBad value for option -h, valid range is from 1 to 255.\r\n\r\nC:\\>"},
        {"tracert -h 5", "% Incopleted command\r\n\r\nC:\\>"},
    };
    for (const Row& row : rows) {
        // A new rig for each row keeps the log free of packets from earlier rows, which the check
        // below would find.
        HostRig rig;
        const std::size_t mark = rig.box.text().size();
        rig.type(std::string(row.line) + "\r");
        rig.run(20);
        EXPECT_FALSE(rig.box.isBusy()) << row.line;
        EXPECT_EQ(rig.box.text().substr(mark), std::string(row.line) + "\r\n" + row.shown) << row.line;
        if (std::string(row.shown).find("Bad value") != std::string::npos) {
            EXPECT_FALSE(rig.bench.logged("PC1 Posiela ICMP paket")) << row.line;
        }
    }
}

// A ping or tracert that cannot start (its command object is taken) leaves
// the console free with a new prompt.
struct Refusal {
    const char* name;
    const char* line;
};
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

const Refusal REFUSALS[] = {
    {"Ping", "ping 10.0.0.2"},       {"PingNoLimit", "ping 10.0.0.2 -t"}, {"PingName", "ping pc2"},
    {"Tracert", "tracert 10.0.0.2"}, {"TracertName", "tracert pc2"},
};

class HostRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(HostRefusals, ConsoleStaysFree)
{
    HostRig rig;
    C_Ping& p = rig.pc1.getPing();
    // Both commands are started on the device itself and not through the console, so they are
    // taken while the box is not busy. What the typed line does to the box can then be seen by
    // itself.
    ASSERT_TRUE(p.setTargetIp(ip(10, 0, 0, 2)));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(rig.pc1.getTracert().startByIp(ip(10, 0, 0, 2)));
    const std::string line = GetParam().line;
    // Nothing but a new prompt follows. The two rows with the name pc2 print no DNS error although
    // no DNS client was created, so the taken command is noticed before the name is looked up.
    EXPECT_EQ(rig.type(line + "\r"), "C:\\>" + line + "\r\nC:\\>");
    EXPECT_FALSE(rig.box.isBusy());
    // A refused "-t" must not set the count to 0, or the ping already running would lose its
    // limit.
    EXPECT_EQ(p.getCount(), PING_DEFAULT_COUNT);
    rig.run(30);
}

INSTANTIATE_TEST_SUITE_P(Table, HostRefusals, testing::ValuesIn(REFUSALS),
                         [](const auto& row) { return std::string(row.param.name); });

// --- exit ---------------------------------------------------------------------

TEST(HostExit, HidesTheWindowAndReopeningShowsTheOldText)
{
    C_ConsoleDlg dlg(C_ConsoleDlg::HOST_KIND, [](int) -> std::unique_ptr<CConsoleBox> {
        return std::make_unique<C_HostConsole>(commandTrees());
    });
    NetworkBench bench;
    C_Host& pc = bench.add<C_Host>("PC1", MacAddress("00000000000a"));
    // The box is made by the first open, so this has to come before dlg.box() is used for the
    // runner and the output.
    dlg.open(pc.getName());
    CConsoleBox* box = dlg.box();
    BoxConsole output(*box);
    box->setCommandRunner([&pc](const ConsoleCommand& command) {
        runHostCommand(pc, command);
        return ConsoleReply{};
    });
    bench.attachConsole(pc, &output);
    for (char c : std::string_view("arp -a\rexit\r"))
        box->typeChar(c);
    EXPECT_FALSE(dlg.isVisible());
    const std::string shown = box->text();
    // The last 14 characters are the typed "exit" line and a new prompt: the prompt is added even
    // though the window hides, so the reopened console is ready for input.
    EXPECT_EQ(shown.substr(shown.size() - 14), "C:\\>exit\r\nC:\\>");

    dlg.open(pc.getName());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.box(), box);
    EXPECT_EQ(dlg.title(), "Console - PC1");
    EXPECT_EQ(box->text(), shown);
    // The history lives in the box and so survives the hiding: newest first, "exit" and then "arp
    // -a".
    box->pressKey(ConsoleKey::up);
    EXPECT_EQ(box->lastLine(), "C:\\>exit");
    box->pressKey(ConsoleKey::up);
    EXPECT_EQ(box->lastLine(), "C:\\>arp -a");
    // output is declared after the bench and so is destroyed before it; the host has to let go of
    // its pointer first.
    bench.attachConsole(pc, nullptr);
}

}  // namespace
