// Scripts through the command interpreter.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "global/pacer.h"
#include "global/standardrandom.h"

namespace {

class CliTest : public ::testing::Test {
protected:
    CliTest() { pacer().setSpeed(Pacer::MAX_SPEED); }
    ~CliTest() override { pacer().setSpeed(Pacer::REAL_TIME); }
    // Runs the lines; returns the output.
    std::string run(std::initializer_list<const char*> lines)
    {
        for (const char* l : lines)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    std::ostringstream out;
    C_Cli cli{out, true};
};

TEST_F(CliTest, BuildsAndListsATopology)
{
    EXPECT_EQ(run({"add switch", "add hub 10 20", "# a comment", "", "connect Switch_1 Hub_2", "connect Hub_2 Switch_1"}),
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
    EXPECT_NE(first.find("[00:00:01.000000000] Switch ready!"), std::string::npos);
    EXPECT_EQ(run({"log"}), "");
    run({"wait 2.5", "log"});
    EXPECT_EQ(run({"expect-log Switch ready!"}), "");
}

// The stream given at start receives the simulation's very first line.
TEST(CliLogStream, ReceivesEveryLineFromTheFirst)
{
    pacer().setSpeed(Pacer::MAX_SPEED);
    std::ostringstream out, log;
    {
        C_Cli cli(out, true, &log);
        cli.execute("add switch");
        cli.execute("wait 1");
    }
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
        {"wait -1", "error: usage: wait SECONDS\n"},
        {"speed 0", "error: usage: speed N|max\n"},
        {"expect-log no such line", "error: expected \"no such line\" in the log\n"},
    };
    int n = 0;
    for (const auto& row : rows) {
        EXPECT_EQ(run({row.line}), row.error) << row.line;
        EXPECT_EQ(cli.failures(), ++n);
    }
}

TEST_F(CliTest, DeletingElementsAndCables)
{
    run({"add switch", "add switch", "connect Switch_1 Switch_2"});
    EXPECT_EQ(run({"delete Switch_1 Switch_2", "connect Switch_1 Switch_2"}), "Switch_1:0 Switch_2:0\n");
    EXPECT_EQ(run({"delete Switch_2", "devices"}).find("Switch_2"), std::string::npos);
    EXPECT_EQ(run({"delete Switch_2"}), "error: no element named Switch_2\n");
}

TEST(CliSpeedTest, AScriptGivesTheSameLogAtEverySpeed)
{
    const char* script[] = {"add host",  "add host", "add switch", "connect Host_1 Switch_3", "connect Host_2 Switch_3",
                            "console Host_1", "enter ping 192.168.1.2", "idle", "log"};
    std::string logs[2];
    const double speeds[2] = {Pacer::MAX_SPEED, 40.0};
    for (int i = 0; i < 2; ++i) {
        pacer().setSpeed(speeds[i]);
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
    EXPECT_NE(logs[0].find("prisiel 'echo reponse' paket"), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}

TEST_F(CliTest, PropertiesDialogsCheckTheMac)
{
    run({"add host", "add switch", "add hub"});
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
    EXPECT_EQ(run({"host Host_5 Server - 192.168.1.5 255.255.255.0 192.168.1.100 42",
                   "dhcp Server 192.168.1.50 255.255.255.0 192.168.1.5 192.168.1.100",
                   "host Host_6 Client - 192.168.1.6 255.255.255.0 192.168.1.100 21",
                   "host Host_7 Far - 192.168.2.7 255.255.255.0 192.168.2.100 0"}),
              "");
    EXPECT_EQ(run({"console Router_1", "enter enable", "enter configure terminal", "enter interface ethernet 0",
                   "enter no shutdown", "key ctrl-z", "enter configure terminal", "enter interface ethernet 1",
                   "enter no shutdown", "key ctrl-z"}),
              "");
    EXPECT_EQ(run({"sniffer Server Switch_2 start", "wait 40"}), "");  // leases, spanning tree
    const std::string ping = run({"console Client", "enter ipconfig", "enter ping 192.168.2.7", "idle",
                                  "enter tracert 192.168.2.7", "idle", "screen"});
    EXPECT_NE(ping.find("IP address......: 192.168.1.50"), std::string::npos) << ping;
    EXPECT_NE(ping.find("Odpoved od 192.168.2.7"), std::string::npos) << ping;
    EXPECT_NE(ping.find("192.168.1.100"), std::string::npos) << ping;
    EXPECT_NE(ping.find("Trasovanie ukoncene"), std::string::npos) << ping;
    const std::string web = run({"web Client"});
    EXPECT_NE(web.find("Server found, connecting...\nOK\nWelcome to the Kelvaran web server!"), std::string::npos)
        << web;
    const std::string sniffed = run({"sniffer Server Switch_2 show"});
    EXPECT_NE(sniffed.find("DHCP odpoved"), std::string::npos) << sniffed;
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
    EXPECT_NE(run({"console Host_2", "enter ping 192.168.1.1", "idle", "screen"}).find("Odpoved od 192.168.1.1"),
              std::string::npos);
    EXPECT_EQ(run({"open /nonexistent/file.ntw"}).rfind("error: ", 0), 0u);
    EXPECT_EQ(run({"devices"}), before);  // a refused file changes nothing
}

TEST_F(CliTest, RouterInterfacesAndStaticRoutesSurviveSaveAndOpen)
{
    const std::string path = ::testing::TempDir() + "cli_router.ntw";
    const std::string save = "save " + path, open = "open " + path;
    run({"add router", "interface Router_1 new 10.0.0.1 255.0.0.0", "interface Router_1 new 192.168.5.1 255.255.255.0",
         "route Router_1 172.16.0.0 255.255.0.0 10.0.0.254 0"});
    EXPECT_EQ(run({"route Router_1 172.17.0.0 255.255.0.0 10.0.0.254 7"}),
              "error: The router has no interface 7 (interfaces 0 to 1)\n");
    run({save.c_str(), open.c_str()});
    const std::string routes = run({"console Router_1", "enter enable", "enter show ip route", "screen"});
    // The dialog's routes have distance 0: listed in the connected form.
    EXPECT_NE(routes.find("C  172.16.0.0\t /16 is directly connected, ethernet0"), std::string::npos) << routes;
    const std::string devices = run({"devices"});
    EXPECT_NE(devices.find("0:10.0.0.1/255.0.0.0/"), std::string::npos);
    EXPECT_NE(devices.find("1:192.168.5.1/255.255.255.0/"), std::string::npos);
}

}  // namespace
