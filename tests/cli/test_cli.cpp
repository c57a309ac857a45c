// Scripts through the command interpreter.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "document/documentfile.h"
#include "kernel/pacer.h"

namespace {

// Feeds script lines to a C_Cli and compares the text it prints and its failure count with what
// each line should give. The fixture's run() executes lines and empties the stream, so a call
// returns its own output, while elements, the chosen console and the failure count carry on to the
// next call in the same test. Simulated time is governed by the shared pacer(), which tests set to
// full speed and put back to real time for whatever runs next. The first tests check single
// commands; the later ones build a lab, let it settle with waits, change it, and read the console
// screen or the log to see that pings work.
class CliTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the interpreter is built first and the
    // speed is set after it, but still before a test executes its first line.
    CliTest() { pacer().setSpeed(Pacer::MAX_SPEED); }
    // This body runs before the members are destroyed, so the clock is running at real time again
    // when cli goes. Clearing the pause matters because a test may end while paused, and the next
    // test shares the same pacer.
    ~CliTest() override
    {
        pacer().setPaused(false);
        pacer().setSpeed(Pacer::REAL_TIME);
    }
    // Runs the lines; returns the output.
    std::string run(std::initializer_list<const char*> lines)
    {
        for (const char* l : lines)
            cli.execute(l);
        // Taking the text and then clearing the stream is what lets a test compare one command's
        // output exactly. Without the reset, each result would also hold the output of the calls
        // before it.
        std::string s = out.str();
        out.str("");
        return s;
    }
    // Declared before cli on purpose: members are built in this order and destroyed in reverse, so
    // the stream exists for the whole life of the interpreter that receives it.
    std::ostringstream out;
    // The flag true selects script behaviour, where commands that need time are held during a
    // pause; with false they fail at once, as CliPauseTest shows.
    C_Cli cli{out, true};
};

TEST_F(CliTest, BuildsAndListsATopology)
{
    // Numbers in names run over all kinds, so the hub added second is Hub_2. The comment and the
    // empty line print nothing. A connect without a port takes a free one at each end, so the
    // second cable lands on port 1 of both devices, printed in the order the arguments were given.
    EXPECT_EQ(run({"add switch", "add hub 10 20", "# a comment", "", "connect Switch_1 Hub_2",
                   "connect Hub_2 Switch_1"}),
              "Switch_1\nHub_2\nSwitch_1:0 Hub_2:0\nHub_2:1 Switch_1:1\n");
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("1 switch Switch_1 "), std::string::npos);
    EXPECT_NE(devices.find("2 hub Hub_2 "), std::string::npos);
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CliTest, TheClockStandsStillBetweenCommands)
{
    run({"add switch"});
    const std::string first = run({"log"});
    // The stamp shows that `add` itself lets simulated time pass: the ready line is there at one
    // second although the script has no wait.
    EXPECT_NE(first.find("[00:00:01.000000000] Switch ready!"), std::string::npos);
    // `log` prints what has arrived since the last `log`, so a second call with no command between
    // them is empty, which also proves that no time passed.
    EXPECT_EQ(run({"log"}), "");
    run({"wait 2.5", "log"});
    // The ready line was already printed by an earlier `log`, yet expect-log finds it, so its
    // search is not limited to unread lines.
    EXPECT_EQ(run({"expect-log Switch ready!"}), "");
}

// The stream given at start receives the simulation's very first line.
TEST(CliLogStream, ReceivesEveryLineFromTheFirst)
{
    pacer().setSpeed(Pacer::MAX_SPEED);
    std::ostringstream out, log;
    {
        // The inner scope destroys the interpreter before the log text is read, and both streams
        // are declared outside it so that they outlive it.
        C_Cli cli(out, true, &log);
        cli.execute("add switch");
        cli.execute("wait 1");
    }
    // Restored before the assertions, because a failing ASSERT returns from the test at once and
    // would leave full speed set for later tests.
    pacer().setSpeed(Pacer::REAL_TIME);
    const std::string text = log.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(0, text.find('\n')), "[ none ] Start Simulator!");
    EXPECT_NE(text.find("] Switch ready!\n"), std::string::npos);
}

TEST_F(CliTest, ErrorsArePrintedAndCounted)
{
    const struct {
        const char* line;
        const char* error;
    } rows[] = {
        {"frobnicate", "error: unknown command: frobnicate\n"},
        {"add toaster", "error: unknown element kind: toaster\n"},
        {"connect Nobody Nowhere", "error: no element named Nobody\n"},
        {"wait -1", "error: SECONDS must be a number from 0 to 315576000\n"},
        {"speed 0", "error: N must be a number from 0.001 to 1000000, or max\n"},
        {"expect-log no such line", "error: expected \"no such line\" in the log\n"},
    };
    int n = 0;
    for (const auto& row : rows) {
        EXPECT_EQ(run({row.line}), row.error) << row.line;
        // Checking the count after every row shows that a bad line adds exactly one failure and
        // that the interpreter goes on to the next line, giving 1 to 6 for the six rows.
        EXPECT_EQ(cli.failures(), ++n);
    }
}

TEST_F(CliTest, TypedMacsAndNamesAreChecked)
{
    run({"add host", "add host", "add switch", "add router"});
    // The host got its MAC when it was added, so the script cannot know it beforehand; it is read
    // from the document to build the rows that try to reuse it.
    const std::string hostMac = cli.application().document().findByName("Host_1")->data.mac;
    // An upper-case copy of the same address must count as the same MAC, so the duplicate check
    // has to ignore case. The cast to unsigned char is needed because toupper is undefined for
    // negative char values.
    std::string upperMac = hostMac;
    for (char& c : upperMac)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // A MAC is twelve hex digits: 0200000000c1ff has fourteen and 0200000000c eleven, so both are
    // badly formed. A dash in a `host` line stands for keeping the present name or MAC. Every row
    // must be refused, and the checks after the loop rely on these lines having changed nothing.
    const struct {
        std::string line;
        const char* error;
    } rows[] = {
        {"rename Host_2 Host_1", "error: A device named Host_1 exists already\n"},
        {"rename Router_4 Switch_3", "error: A device named Switch_3 exists already\n"},
        {"host Host_2 Host_1 - 192.168.1.2 255.255.255.0 0.0.0.0 0", "error: A device named Host_1 exists already\n"},
        {"mac Switch_3 " + hostMac, "error: Existing MAC address\n"},
        {"mac Switch_3 " + upperMac, "error: Existing MAC address\n"},
        {"interface Router_4 " + upperMac + " 10.0.0.1 255.0.0.0", "error: Existing MAC address\n"},
        {"mac Switch_3 0200000000c1ff", "error: Bad format of MAC address\n"},
        {"host Host_2 - 0200000000c1ff 192.168.1.2 255.255.255.0 0.0.0.0 0", "error: Bad format of MAC address\n"},
        {"host Host_2 - " + hostMac + " 192.168.1.2 255.255.255.0 0.0.0.0 0", "error: Existing MAC address\n"},
        {"interface Router_4 " + hostMac + " 10.0.0.1 255.0.0.0", "error: Existing MAC address\n"},
        {"interface Router_4 0200000000c 10.0.0.1 255.0.0.0", "error: Bad format of MAC address\n"},
        {"interface Router_4 0200000000c1ff 10.0.0.1 255.0.0.0", "error: Bad format of MAC address\n"},
        {"dns-record Host_1 www.kelvaran.sk 192.168.1.5", "error: DNS server service is not running on this machine\n"},
        {"page Host_1 /a.html text", "error: HTTP server service is not running on this machine\n"},
        {"dns-record Switch_3 www.kelvaran.sk 192.168.1.5", "error: no host named Switch_3\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line.c_str()}), row.error) << row.line;
    // A MAC or the word new after the router's name adds an interface, new leaving the choice of
    // the MAC to the program. These are the router's first two, so they must become 0 and 1.
    EXPECT_EQ(run({"rename Router_4 Core", "interface Core 0200000000c1 10.0.0.1 255.0.0.0",
                   "interface Core new 10.1.0.1 255.255.0.0"}),
              "");
    // The row still starts with 4 after the rename: the element keeps its number and only the name
    // changes. Interface numbers starting at 0 also prove that the refused `interface` lines above
    // added none.
    EXPECT_NE(run({"devices"}).find("4 router Core 0:10.0.0.1/255.0.0.0/0200000000c1 1:10.1.0.1"), std::string::npos);
    // 40 is 32 + 8, which together switch on the DNS and HTTP servers: the two commands refused
    // above for a missing service now get past that check.
    run({"host Host_1 - - 192.168.1.1 255.255.255.0 0.0.0.0 40"});
    // The address differs from the stored one and the record is still refused, so the name alone
    // decides what counts as a duplicate. The script itself never added this record successfully;
    // the host already had it.
    EXPECT_EQ(run({"dns-record Host_1 www.kelvaran.sk 192.168.1.9"}), "error: The record exists already\n");
    EXPECT_EQ(run({"page Host_1 /index.html again"}), "error: The page exists already\n");
    EXPECT_EQ(run({"dns-record Host_1 shop.kelvaran.sk 192.168.1.9", "page Host_1 /shop.html Open all day"}), "");
}

// Numbers are checked before use; the error names the argument and its range.
TEST_F(CliTest, NumberArgumentsOutsideTheirRangeAreRefused)
{
    // Creates Switch_1, Switch_2, Host_3 and Router_4, so that in the rows below a missing element
    // cannot be the reason for the error.
    run({"add switch", "add switch", "add host", "add router", "connect Switch_1 Switch_2"});
    const std::string seconds = "error: SECONDS must be a number from 0 to 315576000\n";
    const std::string x = "error: X must be a whole number from -100000 to 100000\n";
    const std::string speed = "error: N must be a number from 0.001 to 1000000, or max\n";
    // The rows cover different ways to be wrong: too large, negative, fractional, trailing letters
    // as in 5s, and nan or inf. A nan needs care because every ordered comparison with it is
    // false, so a test that only asks whether the value is below or above a limit lets it through.
    const struct {
        const char* line;
        std::string error;
    } rows[] = {
        {"wait 1e20", seconds},
        {"wait 315576001", seconds},
        {"wait nan", seconds},
        {"wait inf", seconds},
        {"wait 5s", seconds},
        {"idle 1e300", seconds},
        {"add host 1e20 5", x},
        {"add host 2.5 5", x},
        {"add host 5 -1e9", "error: Y must be a whole number from -100000 to 100000\n"},
        {"speed 1e20", speed},
        {"speed -3", speed},
        {"speed nan", speed},
        {"connect Switch_1:1e20 Switch_2", "error: IF must be a whole number from 0 to 65535\n"},
        {"connect Router_4:-1 Switch_2", "error: IF must be a whole number from 0 to 65535\n"},
        {"host Host_3 - - 10.0.0.5 255.0.0.0 10.0.0.1 64", "error: FLAGS must be a whole number from 0 to 63\n"},
        {"host Host_3 - - 10.0.0.5 255.0.0.0 10.0.0.1 1.5", "error: FLAGS must be a whole number from 0 to 63\n"},
        {"route Router_4 10.0.0.0 255.0.0.0 10.0.0.1 1e10", "error: IFINDEX must be a whole number from 0 to 65535\n"},
        {"sniffer Switch_1 Switch_2 show 0", "error: I must be a whole number from 1 to 2147483647\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line}), row.error) << row.line;
    // Holds only if the setup line failed nowhere and every row failed exactly once, which makes
    // 18 for these rows.
    EXPECT_EQ(cli.failures(), int(std::size(rows)));
    // The largest span is taken (at full speed, with nothing but timers, quickly).
    EXPECT_EQ(run({"wait 0", "speed 1000000", "speed max"}), "");
}

TEST_F(CliTest, PathsMayBeQuotedAndMustNotBeEmpty)
{
    // The blanks in the directory and file names are the point: without quotes such a path falls
    // apart into several arguments.
    const std::string dir = ::testing::TempDir() + "cli quoted paths";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/my lab.ntw";
    // Removes a file left by an earlier run, so that its existence after `save` proves this run
    // wrote it.
    std::filesystem::remove(file);
    run({"add switch"});
    EXPECT_EQ(run({("save \"" + file + "\"").c_str()}), "");
    EXPECT_TRUE(std::filesystem::exists(file));
    // `new` empties the lab first, so the switch in the list can only come from the file. Position
    // 0 also shows that `new` and `open` print nothing. The temporary strings behind c_str() live
    // until the end of the full expression, which is long enough for run().
    EXPECT_EQ(run({"new", ("open \"" + file + "\"").c_str(), "devices"}).find("1 switch Switch_1"), 0u);
    EXPECT_EQ(run({"open \"\""}), "error: FILE must not be empty\n");
    EXPECT_EQ(run({"save \"\""}), "error: FILE must not be empty\n");
    EXPECT_EQ(run({"open \"my lab.ntw"}), "error: a quote is not closed\n");
    // Unquoted, the path becomes two arguments, my and lab.ntw, so the usage line is printed
    // instead of an attempt to open a file.
    EXPECT_EQ(run({"open my lab.ntw"}), "error: usage: open FILE\n");
    std::filesystem::remove_all(dir);
}

// A script holds the commands that need time, and everything after them,
// until `resume`; then they run in their order.
TEST_F(CliTest, AScriptRunsWhatNeedsTimeAfterResume)
{
    // The first nine characters are Switch_1 and its newline. `devices` needs no time, so the
    // pause alone does not hold it.
    EXPECT_EQ(run({"add switch", "pause", "devices"}).substr(0, 9), "Switch_1\n");
    // `wait` is the first command that needs time, so it and all that follows are held, even
    // `devices`, which could run now. Were expect-log run at once, it would fail, since no hub has
    // been added yet.
    EXPECT_EQ(run({"wait 2", "add hub", "devices", "expect-log Hub ready!"}), "");
    EXPECT_EQ(cli.failures(), 0);
    const std::string resumed = run({"resume"});
    // The held lines ran in order: the hub's name comes first, then the device list.
    EXPECT_EQ(resumed.find("Hub_2\n1 switch Switch_1"), 0u) << resumed;
    EXPECT_EQ(cli.failures(), 0);
    EXPECT_EQ(run({"add host"}), "Host_3\n");  // the clock runs again
    run({"pause", "wait 1"});
    // The wait is still held when the script ends, and finish() counts that as one failure.
    cli.finish();
    EXPECT_EQ(cli.failures(), 1);
    pacer().setPaused(false);
}

TEST(CliPauseTest, InteractivelyATimedCommandWhilePausedFailsAtOnce)
{
    pacer().setSpeed(Pacer::MAX_SPEED);
    std::ostringstream out;
    {
        C_Cli cli(out, false);
        cli.execute("pause");
        // No Host_1 exists, because `add host` is refused too; that `web` still complains about
        // the clock shows that the pause is checked before the name is looked up.
        for (const char* line : {"wait 5", "add host", "idle", "web Host_1"})
            cli.execute(line);
        EXPECT_EQ(cli.failures(), 4);
        cli.execute("resume");
        cli.execute("wait 0.5");
        // The count stays at 4: the refused commands were dropped, not kept for later, and the
        // wait after `resume` succeeds.
        EXPECT_EQ(cli.failures(), 4);
    }
    pacer().setSpeed(Pacer::REAL_TIME);
    EXPECT_EQ(out.str(),
              "error: the clock is paused: wait needs simulated time to pass; use resume\n"
              "error: the clock is paused: add needs simulated time to pass; use resume\n"
              "error: the clock is paused: idle needs simulated time to pass; use resume\n"
              "error: the clock is paused: web needs simulated time to pass; use resume\n");
}

TEST_F(CliTest, DeletingElementsAndCables)
{
    run({"add switch", "add switch", "connect Switch_1 Switch_2"});
    // With two names `delete` removes the cable between them, with one name the element. The
    // removed cable gives back port 0 at both ends, so the new one gets the same ports.
    EXPECT_EQ(run({"delete Switch_1 Switch_2", "connect Switch_1 Switch_2"}), "Switch_1:0 Switch_2:0\n");
    EXPECT_EQ(run({"delete Switch_2", "devices"}).find("Switch_2"), std::string::npos);
    EXPECT_EQ(run({"delete Switch_2"}), "error: no element named Switch_2\n");
}

TEST(CliSpeedTest, AScriptGivesTheSameLogAtEverySpeed)
{
    const char* script[] = {"add host",
                            "add host",
                            "add switch",
                            "connect Host_1 Switch_3",
                            "connect Host_2 Switch_3",
                            "console Host_1",
                            "enter ping 192.168.1.2",
                            "idle",
                            "log"};
    std::string logs[2];
    const double speeds[2] = {Pacer::MAX_SPEED, 40.0};
    for (int i = 0; i < 2; ++i) {
        pacer().setSpeed(speeds[i]);
        // The random generator and the MAC pool outlast the interpreter. Without both resets the
        // second pass would go on from the state the first left behind, and its log could differ
        // for reasons that have nothing to do with speed.
        resetStandardRandom();  // as a fresh program run
        clearMacPool();
        std::ostringstream out;
        {
            C_Cli cli(out, true);
            for (const char* line : script)
                cli.execute(line);
        }
        logs[i] = out.str();
    }
    pacer().setSpeed(Pacer::REAL_TIME);
    // Makes sure that the ping really was answered; otherwise two logs without any traffic would
    // compare equal and prove nothing.
    EXPECT_NE(logs[0].find("prisiel 'echo reponse' paket"), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}

TEST_F(CliTest, PropertiesDialogsCheckTheMac)
{
    run({"add host", "add switch", "add hub"});
    // The order of the rows matters: the second gives Switch_2 the address that the third and
    // sixth then fail to reuse. The letter g in the first is not a hex digit. The last row repeats
    // the host's settings with a dash for the MAC and is accepted.
    const struct {
        const char* line;
        const char* output;
    } rows[] = {
        {"mac Switch_2 00a0c91234g0", "error: Bad format of MAC address\n"},
        {"mac Switch_2 00a0c91234f0", ""},
        {"mac Hub_3 00a0c91234f0", "error: Existing MAC address\n"},
        {"mac Switch_2 00a0c91234f0", ""},  // keeping its own address is allowed
        {"rename Hub_3 Repeater", ""},
        {"host Host_1 PC1 00a0c91234f0 10.0.0.5 255.0.0.0 10.0.0.1 0", "error: Existing MAC address\n"},
        {"host Host_1 PC1 - 10.0.0.5 255.0.0.0 10.0.0.1 0", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line}), row.output) << row.line;
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("1 host PC1 0:10.0.0.5/255.0.0.0/"), std::string::npos);
    EXPECT_NE(devices.find("2 switch Switch_2 00a0c91234f0"), std::string::npos);
    EXPECT_NE(devices.find("3 hub Repeater "), std::string::npos);
}

TEST_F(CliTest, EveryDeviceKindPingTraceLeaseFetchAndSniff)
{
    run({"add router", "add switch", "add mswitch", "add hub", "add host", "add host", "add host",
         "interface Router_1 new 192.168.1.100 255.255.255.0", "interface Router_1 new 192.168.2.100 255.255.255.0"});
    // LAN 1 (192.168.1.0/24): a web/DNS/DHCP server and a client behind a
    // switch and a hub; LAN 2 (192.168.2.0/24) behind a managed switch.
    run({"connect Router_1:0 Switch_2", "connect Host_5 Switch_2", "connect Hub_4 Switch_2", "connect Host_6 Hub_4",
         "connect Router_1:1 Managed_switch_3", "connect Host_7 Managed_switch_3"});
    // The numbers at the end are sums of service bits: 42 is 32 + 8 + 2 for the server and 21 is
    // 16 + 4 + 1 for the client. Host_5 is renamed by the first line, so the `dhcp` line after it
    // must already say Server.
    EXPECT_EQ(run({"host Host_5 Server - 192.168.1.5 255.255.255.0 192.168.1.100 42",
                   "dhcp Server 192.168.1.50 255.255.255.0 192.168.1.5 192.168.1.100",
                   "host Host_6 Client - 192.168.1.6 255.255.255.0 192.168.1.100 21",
                   "host Host_7 Far - 192.168.2.7 255.255.255.0 192.168.2.100 0"}),
              "");
    // Each interface is brought up by `no shutdown`. Ctrl-Z leaves configuration mode, which is
    // why `configure terminal` is entered again for the second interface.
    EXPECT_EQ(run({"console Router_1", "enter enable", "enter configure terminal", "enter interface ethernet 0",
                   "enter no shutdown", "key ctrl-z", "enter configure terminal", "enter interface ethernet 1",
                   "enter no shutdown", "key ctrl-z"}),
              "");
    // The sniffer has to start before the wait, since the lease it should record is handed out
    // during it.
    EXPECT_EQ(run({"sniffer Server Switch_2 start", "wait 40"}), "");  // leases, spanning tree
    const std::string ping = run({"console Client", "enter ipconfig", "enter ping 192.168.2.7", "idle",
                                  "enter tracert 192.168.2.7", "idle", "screen"});
    EXPECT_NE(ping.find("IP address......: 192.168.1.50"), std::string::npos) << ping;
    EXPECT_NE(ping.find("Odpoved od 192.168.2.7"), std::string::npos) << ping;
    EXPECT_NE(ping.find("192.168.1.100"), std::string::npos) << ping;
    EXPECT_NE(ping.find("Trasovanie ukoncene"), std::string::npos) << ping;
    // Without an address `web` asks for a default page by name, so this passes only if the name is
    // resolved as well as the page fetched.
    const std::string web = run({"web Client"});
    EXPECT_NE(web.find("Server found, connecting...\nOK\nWelcome to the Kelvaran web server!"), std::string::npos)
        << web;
    // The same recording covers both phases: the DHCP ACK from the lease and the TCP traffic of
    // the page fetch just made.
    const std::string sniffed = run({"sniffer Server Switch_2 show"});
    EXPECT_NE(sniffed.find("DHCP ACK"), std::string::npos) << sniffed;
    EXPECT_NE(sniffed.find("TCP protokol"), std::string::npos) << sniffed;
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CliTest, SaveAndOpenRebuildTheTopology)
{
    const std::string path = ::testing::TempDir() + "cli_round_trip.ntw";
    const std::string save = "save " + path, open = "open " + path;
    run({"add host", "add host", "add switch", "connect Host_1 Switch_3", "connect Host_2 Switch_3"});
    const std::string before = run({"devices"});
    EXPECT_EQ(run({save.c_str(), open.c_str()}), "");
    EXPECT_EQ(run({"devices"}), before);
    // The ping has to cross both cables, so it checks that the opened file restored the
    // connections and not just the devices.
    EXPECT_NE(run({"console Host_2", "enter ping 192.168.1.1", "idle", "screen"}).find("Odpoved od 192.168.1.1"),
              std::string::npos);
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the error prefix whatever the rest says.
    EXPECT_EQ(run({"open /nonexistent/file.ntw"}).rfind("error: ", 0), 0u);
    EXPECT_EQ(run({"devices"}), before);  // a refused file changes nothing
}

TEST_F(CliTest, RouterInterfacesAndStaticRoutesSurviveSaveAndOpen)
{
    // Named by process: test programs of other build trees may run at once.
    const std::string path = ::testing::TempDir() + "cli_router_" + std::to_string(getpid()) + ".ntw";
    const std::string save = "save " + path, open = "open " + path;
    // The route waits for its interface; the opened lab keeps the cabled
    // interface up and the route with it.
    run({"add router", "add host", "interface Router_1 new 10.0.0.1 255.0.0.0",
         "interface Router_1 new 192.168.5.1 255.255.255.0", "connect Host_2 Router_1:0", "wait 2",
         "route Router_1 172.16.0.0 255.255.0.0 10.0.0.254 0", "console Router_1", "enter enable",
         "enter configure terminal", "enter interface ethernet 0", "enter no shutdown", "key ctrl-z", "wait 1"});
    // The router has two interfaces, 0 and 1. Index 7 is within the range that a number argument
    // allows, so it is the router's own interface list that refuses it.
    EXPECT_EQ(run({"route Router_1 172.17.0.0 255.255.0.0 10.0.0.254 7"}),
              "error: The router has no interface 7 (interfaces 0 to 1)\n");
    run({save.c_str(), open.c_str(), "wait 1"});
    const std::string routes = run({"console Router_1", "enter enable", "enter show ip route", "screen"});
    // The dialog's routes have distance 0 and are static all the same.
    EXPECT_NE(routes.find("S  172.16.0.0\t /16 [0/1] via 10.0.0.254"), std::string::npos) << routes;
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("0:10.0.0.1/255.0.0.0/"), std::string::npos);
    EXPECT_NE(devices.find("1:192.168.5.1/255.255.255.0/"), std::string::npos);
}

// What the router and host dialogs add can be taken back.
TEST_F(CliTest, RoutesInterfacesAndServicesCanBeTakenBack)
{
    run({"add router", "add host", "interface Router_1 new 10.0.0.1 255.0.0.0",
         "interface Router_1 new 192.168.5.1 255.255.255.0", "route Router_1 172.16.0.0 255.255.0.0 0.0.0.0 1",
         "connect Host_2 Router_1:1", "wait 1"});
    // The rows build on each other. The route lies on interface 1, so naming interface 0 finds no
    // match; the correct line removes it, and repeating that line fails. `no-interface` takes no
    // index and means the last interface, here 1, which still has its cable.
    const struct {
        const char* line;
        const char* output;
    } rows[] = {
        {"no-route Router_1 172.16.0.0 255.255.0.0 0.0.0.0 0", "error: Router_1 has no such route\n"},
        {"no-route Router_1 172.16.0.0 255.255.0.0 0.0.0.0 1", ""},
        {"no-route Router_1 172.16.0.0 255.255.0.0 0.0.0.0 1", "error: Router_1 has no such route\n"},
        {"no-interface Router_1", "error: Interface 1 of Router_1 has a cable\n"},
        {"no-interface Host_2", "error: no router named Host_2\n"},
        {"services Host_2 64", "error: FLAGS must be a whole number from 0 to 63\n"},
        {"services Host_2 48", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line}), row.output) << row.line;
    // 48 is 32 + 16, and 16 is the HTTP client, so the fetch gets started. Only the first 14
    // characters, the words Finding server, are compared, because how the fetch ends is not the
    // subject here.
    EXPECT_EQ(run({"web Host_2 www.kelvaran.sk/index.html"}).substr(0, 14), "Finding server");
    // Once the cable is gone the same `no-interface` succeeds. It takes away interface 1 and
    // leaves 0 in place, as the device list must show.
    EXPECT_EQ(run({"delete Router_1 Host_2", "no-interface Router_1"}), "");
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("0:10.0.0.1/255.0.0.0/"), std::string::npos) << devices;
    EXPECT_EQ(devices.find("1:192.168.5.1"), std::string::npos) << devices;
    // Without its HTTP client the host cannot fetch a page.
    EXPECT_EQ(run({"services Host_2 32", "web Host_2 www.kelvaran.sk/index.html"}),
              "error: HTTP client service is not running on this machine\n");
}

TEST_F(CliTest, HostWithoutAGatewayGetsUnreachableAtOnce)
{
    run({"add host", "add host", "add switch", "connect Host_1 Switch_3", "connect Host_2 Switch_3",
         "host Host_1 - - 10.0.0.1 255.255.255.0 0.0.0.0 0", "host Host_2 - - 10.0.0.2 255.255.255.0 0.0.0.0 0",
         "wait 2"});
    // A fixed half second instead of `idle` sets a limit: if the echoes ran into timeouts, the
    // messages would not all be on the screen yet.
    const std::string screen =
        run({"console Host_1", "enter ipconfig", "enter ping 192.168.9.9", "wait 0.5", "screen"});
    EXPECT_EQ(screen.find("Default Gateway"), std::string::npos) << screen;
    // All three echoes answered by the no-route path, within half a second.
    std::size_t n = 0;
    for (std::size_t at = screen.find("Hostitel 192.168.9.9 nedosiahnutelny!"); at != std::string::npos;
         at = screen.find("Hostitel 192.168.9.9 nedosiahnutelny!", at + 1))
        ++n;
    EXPECT_EQ(n, 3u) << screen;
    EXPECT_NE(run({"enter ping 10.0.0.2", "idle", "screen"}).find("Odpoved od 10.0.0.2"), std::string::npos);
    EXPECT_EQ(run({"log"}).find("poslal ziadost o MAC pre IP:  0.0.0.0"), std::string::npos);
    EXPECT_EQ(cli.failures(), 0);
}

// Server Host_1 (pool from FIRST) and clients Host_2..Host_4 on a switch; the
// clients have their own gateway 192.168.1.100 and take their leases in turn.
std::vector<const char*> leaseLab(const char* dhcpLine)
{
    // The server runs (flag 2) and has its pool before a client is switched to DHCP (flag 1). The
    // second between clients fixes the order of the leases: Host_2, Host_3, Host_4. The vector
    // stores the pointer dhcpLine and not the text, so the caller's string must live until the
    // lines have run.
    return {"add host",
            "add host",
            "add host",
            "add host",
            "add switch",
            "connect Host_1 Switch_5",
            "connect Host_2 Switch_5",
            "connect Host_3 Switch_5",
            "connect Host_4 Switch_5",
            "host Host_1 Server - 192.168.1.1 255.255.255.0 0.0.0.0 2",
            "wait 1",
            dhcpLine,
            "host Host_2 - - 192.168.1.12 255.255.255.0 192.168.1.100 1",
            "wait 1",
            "host Host_3 - - 192.168.1.13 255.255.255.0 192.168.1.100 1",
            "wait 1",
            "host Host_4 - - 192.168.1.14 255.255.255.0 192.168.1.100 1",
            "wait 1"};
}

// Does what the fixture's run() does, for a vector: run() takes an initializer_list, which cannot
// be made from a list built at run time.
std::string runAll(C_Cli& cli, std::ostringstream& out, const std::vector<const char*>& lines)
{
    for (const char* l : lines)
        cli.execute(l);
    std::string s = out.str();
    out.str("");
    return s;
}

TEST_F(CliTest, RenewalsKeepTheGatewayTheServerDoesNotGive)
{
    runAll(cli, out, leaseLab("dhcp Server 192.168.1.50 255.255.255.0 0.0.0.0 0.0.0.0"));
    const std::string screen = run({"console Host_2", "enter ipconfig /renew", "wait 1", "enter ipconfig /renew",
                                    "wait 1", "enter ipconfig", "screen"});
    // The screen may show addresses from the renewals too, so the text is cut at the last
    // occurrence, which belongs to the final ipconfig.
    const std::string last = screen.substr(screen.rfind("IP address"));
    EXPECT_NE(last.find("IP address......: 192.168.1.50"), std::string::npos) << last;
    EXPECT_NE(last.find("Subnet Mask.....: 255.255.255.0"), std::string::npos) << last;
    EXPECT_NE(last.find("Default Gateway.: 192.168.1.100"), std::string::npos) << last;
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CliTest, APoolEndsWithItsNetwork)
{
    runAll(cli, out, leaseLab("dhcp Server 192.168.1.253 255.255.255.0 0.0.0.0 192.168.1.1"));
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("Host_2 0:192.168.1.253/"), std::string::npos) << devices;
    EXPECT_NE(devices.find("Host_3 0:192.168.1.254/"), std::string::npos) << devices;
    // The pool is exhausted: the third client keeps its own address.
    EXPECT_NE(devices.find("Host_4 0:192.168.1.14/"), std::string::npos) << devices;
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CliTest, AFirstAddressOutsideThePoolsHostsIsRefused)
{
    run({"add host", "host Host_1 Server - 192.168.1.1 255.255.255.0 0.0.0.0 2", "wait 1"});
    const struct {
        const char* line;
        const char* output;
    } rows[] = {
        {"dhcp Server 192.168.1.255 255.255.255.0 0.0.0.0 0.0.0.0",
         "error: The first address 192.168.1.255 is not a host address of the network 192.168.1.0 with mask "
         "255.255.255.0\n"},
        {"dhcp Server 192.168.1.0 255.255.255.0 0.0.0.0 0.0.0.0",
         "error: The first address 192.168.1.0 is not a host address of the network 192.168.1.0 with mask "
         "255.255.255.0\n"},
        {"dhcp Server 10.0.0.200 255.255.255.128 0.0.0.0 0.0.0.0", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run({row.line}), row.output) << row.line;
}

TEST_F(CliTest, WebFetchByNameWithoutADnsClientEndsAtOnce)
{
    // An HTTP client only.
    run({"add host", "host Host_1 - - 192.168.1.10 255.255.255.0 0.0.0.0 16", "wait 1"});
    // The default page is asked for by name, and with service 16 alone there is nothing to resolve
    // it. The message is the result of the fetch and not a command error, so the failure count
    // stays 0.
    EXPECT_EQ(run({"web Host_1"}),
              "Finding server...\nError resolving server name, DNS client does not exist on this device.\n");
    EXPECT_NE(run({"log"}).find("Error - DNS client not exist on device: Host_1"), std::string::npos);
    EXPECT_EQ(cli.failures(), 0);
}

// --- a lab that changes while it runs ------------------------------------------

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // Going on from at + 1 moves past the match just found; searching from at again would find the
    // same one forever.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct LiveCase {
    // Also becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique there and made of letters and digits.
    const char* name;
    // Holds bare pointers, so the strings must outlive the test; literals do, and so does
    // RING_LAB. The list has to end with a console and a finished ping, because the test reads
    // that screen next.
    std::vector<const char*> build;   // the lab, settled, with a ping that fills tables and caches
    std::vector<const char*> change;  // what the student does, and the wait
    const char* console;
    const char* target;
};
// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const LiveCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliLiveChange : public CliTest, public ::testing::WithParamInterface<LiveCase> {};

// After the change every echo of a new ping is answered.
TEST_P(CliLiveChange, PingsAnswerAgainAfterTheChange)
{
    const LiveCase& c = GetParam();
    for (const char* line : c.build)
        run({line});
    // The lab has to work before the change, or a failure afterwards would say nothing about the
    // change; hence ASSERT, which stops the test here.
    ASSERT_NE(run({"screen"}).find("Odpoved od"), std::string::npos);
    for (const char* line : c.change)
        run({line});
    const std::string console = std::string("console ") + c.console;
    const std::string ping = std::string("ping ") + c.target;
    const std::string enter = "enter " + ping;
    const std::string screen = run({console.c_str(), enter.c_str(), "idle", "screen"});
    // The console may still show the ping from the build, whose answers must not be counted.
    // Cutting at the last place where the command was typed leaves only the new ping.
    const std::string after = screen.substr(screen.rfind(ping));
    EXPECT_EQ(occurrences(after, std::string("Odpoved od ") + c.target + ":"), 3) << screen;
    EXPECT_EQ(cli.failures(), 0);
}

// A named string, not a temporary, because the cases below keep only its c_str(); it is defined
// before them and lives until the program ends.
const std::string RING_LAB = "open " KELVARAN_SOURCE_DIR "/examples/ring.ntw";

INSTANTIATE_TEST_SUITE_P(
    Lab, CliLiveChange,
    ::testing::Values(
        LiveCase{"HostMovesToAnotherSwitchPort",
                 {"add host", "add host", "add switch", "connect Host_1 Switch_3", "connect Host_2 Switch_3:1",
                  "console Host_1", "enter ping 192.168.1.2", "idle"},
                 {"delete Host_2 Switch_3", "connect Host_2 Switch_3:4"},
                 "Host_1",
                 "192.168.1.2"},
        LiveCase{"HostMovesToAnotherSwitch",
                 {"add host", "add host", "add switch", "add switch", "connect Host_1 Switch_3",
                  "connect Host_2 Switch_3", "connect Switch_3 Switch_4", "console Host_2", "enter ping 192.168.1.1",
                  "idle"},
                 {"delete Host_2 Switch_3", "connect Host_2 Switch_4"},
                 "Host_2",
                 "192.168.1.1"},
        LiveCase{"HostAddedToASettledManagedSwitch",
                 {"add host", "add mswitch", "add host", "connect Host_1 Managed_switch_2",
                  "connect Host_3 Managed_switch_2", "wait 50", "console Host_1", "enter ping 192.168.1.3", "idle"},
                 {"add host", "connect Host_4 Managed_switch_2", "wait 16"},
                 "Host_4",
                 "192.168.1.1"},
        // Managed_switch_2 has the smallest MAC of the ring lab: the root.
        LiveCase{"RootOfTheRingLabDeleted",
                 {RING_LAB.c_str(), "wait 50", "console Host_4", "enter ping 192.168.1.6", "idle"},
                 {"delete Managed_switch_2", "wait 50"},
                 "Host_4",
                 "192.168.1.6"},
        LiveCase{"ManagedSwitchWithTwoPortsOnOneHub",
                 {"add mswitch", "add hub", "add host", "add host", "connect Managed_switch_1 Hub_2",
                  "connect Managed_switch_1 Hub_2", "connect Host_3 Hub_2", "connect Host_4 Managed_switch_1",
                  "wait 50", "console Host_3", "enter ping 192.168.1.4", "idle"},
                 {"wait 60", "expect-log Managed_switch_1 port change state to blocking"},
                 "Host_3",
                 "192.168.1.4"},
        // A second loop, not through the root.
        LiveCase{"FourthManagedSwitchJoinsTheRingLab",
                 {RING_LAB.c_str(), "wait 50", "console Host_4", "enter ping 192.168.1.6", "idle"},
                 {"add mswitch", "add host", "connect Managed_switch_7 Managed_switch_1",
                  "connect Managed_switch_7 Managed_switch_3", "connect Host_8 Managed_switch_7", "wait 100"},
                 "Host_8",
                 "192.168.1.4"}),
    [](const auto& row) { return std::string(row.param.name); });

// A ring of four managed switches built from an empty lab; Managed_switch_2
// is given the smallest MAC and is root, Managed_switch_4 blocks its port to
// Managed_switch_1. Host_5 on Managed_switch_1 pings Host_6 on
// Managed_switch_3 through the root while a cable goes (and comes back).
struct RingCut {
    const char* name;
    // Goes into the MACs of the case, so two cases must not share a value, and 10 + row must keep
    // two digits.
    int row;
    std::vector<const char*> change;
    // True if the change cuts the path the ping is using, so that lost echoes are expected before
    // the answers return.
    bool interrupted;
};
void PrintTo(const RingCut& c, std::ostream* os)
{
    *os << c.name;
}
class CliRingCut : public CliTest, public ::testing::WithParamInterface<RingCut> {};

TEST_P(CliRingCut, ThePingAnswersAgainWithinFiftySeconds)
{
    // MACs of their own per case: the pool of the process remembers those given.
    const std::string prefix = "00000000" + std::to_string(10 + GetParam().row);
    std::string built = run({"add mswitch", "add mswitch", "add mswitch", "add mswitch", "add host", "add host"});
    // The first character is the switch number and m + 2 skips it and the blank, leaving the end
    // of the MAC. As a1 is the smallest, Managed_switch_2 becomes root; b4 is the largest, which
    // puts the blocked port on Managed_switch_4.
    for (const char* m : {"1 b1", "2 a1", "3 b3", "4 b4"}) {
        const std::string line = std::string("mac Managed_switch_") + m[0] + " " + prefix + (m + 2);
        built += run({line.c_str()});
    }
    // The collected output is used only as the message if a command failed. With -t the ping goes
    // on until Ctrl-C, so it is running all through the change.
    built += run({"connect Managed_switch_1 Managed_switch_2", "connect Managed_switch_2 Managed_switch_3",
         "connect Managed_switch_3 Managed_switch_4", "connect Managed_switch_4 Managed_switch_1",
         "connect Host_5 Managed_switch_1", "connect Host_6 Managed_switch_3", "wait 50",
         "expect-log Managed_switch_4 port change state to blocking", "console Host_5",
         "enter ping 192.168.1.6 -t", "wait 5"});
    std::string changed;
    for (const char* line : GetParam().change)
        changed += run({line});
    run({"wait 50"});
    // Read while the ping is still running; the Ctrl-C that ends it comes afterwards.
    const std::string screen = run({"screen"});
    run({"key ctrl-c", "idle"});
    EXPECT_EQ(cli.failures(), 0) << built << changed;
    const std::string lost = "Cas na odpoved od 192.168.1.6 vyprsal";
    const std::string answer = "Odpoved od 192.168.1.6:";
    // The blocked cable carries no ping traffic, so cutting it must not cost a single echo.
    if (!GetParam().interrupted) {
        EXPECT_EQ(occurrences(screen, lost), 0) << screen;
        return;
    }
    // At least one lost echo proves that the change really hit the path in use.
    EXPECT_GT(occurrences(screen, lost), 0) << screen;
    // Answered again, and to the end.
    const std::string after = screen.substr(screen.rfind(lost));
    // The text starts at the last timeout, so no later loss is possible in it; five answers or
    // more show that the ping recovered and kept going.
    EXPECT_GE(occurrences(after, answer), 5) << screen;
}

// Cutting at the root leaves the way over Managed_switch_4, whose blocked port has to open. The
// restored case waits 50 seconds between cut and repair, so the lab settles on the detour first
// and must then change back.
INSTANTIATE_TEST_SUITE_P(
    Ring, CliRingCut,
    ::testing::Values(RingCut{"BlockedCableCut", 0, {"delete Managed_switch_4 Managed_switch_1"}, false},
                      RingCut{"CableOfTheRootCut", 1, {"delete Managed_switch_1 Managed_switch_2"}, true},
                      RingCut{"CableOfTheRootCutAndRestored", 2,
                              {"delete Managed_switch_1 Managed_switch_2", "wait 50",
                               "connect Managed_switch_1 Managed_switch_2"},
                              true},
                      RingCut{"SwitchOnThePathDeleted", 3, {"delete Managed_switch_2"}, true}),
    [](const auto& row) { return std::string(row.param.name); });

// The bridge identity follows `mac`: the lab then settles as if it had
// been built with that MAC.
TEST_F(CliTest, MacOfAManagedSwitchChangesTheRootOfARunningLab)
{
    // The closing `log` uses up the lines from the first settling, so the `log` read later holds
    // only what followed the change of MAC.
    run({RING_LAB.c_str(), "wait 50", "log"});
    // The new MAC is smaller than that of Managed_switch_2, the root until now, so
    // Managed_switch_3 must take over.
    run({"mac Managed_switch_3 000000000001", "wait 100"});
    const std::string log = run({"log"});
    EXPECT_NE(log.find("Managed_switch_2  !!!!!!!! uz nie je root"), std::string::npos);
    EXPECT_NE(log.find("Managed_switch_3 designated port: 0"), std::string::npos);
    // A root bridge has designated ports and no root port, so a line giving Managed_switch_3 one
    // would mean that it had not stayed root.
    EXPECT_EQ(log.find("Managed_switch_3 root port"), std::string::npos);
    const std::string screen = run({"console Host_4", "enter ping 192.168.1.6", "idle", "screen"});
    EXPECT_EQ(occurrences(screen, "Odpoved od 192.168.1.6:"), 3) << screen;
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(CliTest, MovesElementsAndChangesARouterInterface)
{
    const std::string path = ::testing::TempDir() + "cli_move.ntw";
    const std::string save = "save " + path;
    run({"add host 100 100", "add router 300 300", "interface Router_2 new 10.0.0.1 255.0.0.0", "move Host_1 -40 620"});
    const std::string mac = "00a0c9abcdef";
    // With a number after the router's name the command changes that interface instead of adding
    // one, so the new address and MAC must show up under 0.
    EXPECT_EQ(run({("interface Router_2 0 " + mac + " 172.16.0.1 255.255.0.0").c_str()}), "");
    EXPECT_EQ(run({"interface Router_2 3 "
                   "00a0c9123456 1.2.3.4 255.0.0.0"}),
              "error: Router_2 has no interface 3\n");
    EXPECT_EQ(run({"move Nobody 1 2"}), "error: no element named Nobody\n");
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("0:172.16.0.1/255.255.0.0/" + mac), std::string::npos) << devices;
    run({save.c_str()});
    // The position is checked by loading the saved file into a separate document, which shows that
    // `move` reached the file as well, negative coordinate included.
    CKelvaranDoc saved;
    // loadDocument returns its error text, and an empty string means success; without a loaded
    // document the checks below make no sense, so the test stops here.
    ASSERT_EQ(loadDocument(path, saved), "");
    const CWSElement* host = saved.findByName("Host_1");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->x, -40);
    EXPECT_EQ(host->y, 620);
}

}  // namespace
