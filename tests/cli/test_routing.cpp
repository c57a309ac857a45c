// Routing labs driven through the command interpreter as a user would:
// RIP over a line of routers, a router deleted from the RIP lab, static
// routes of every form, RIP beside static routes, subnetted lines, network
// statements and split horizon.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/c_cli.h"
#include "kernel/pacer.h"

namespace {

class RoutingScript : public ::testing::Test {
protected:
    RoutingScript() { pacer().setSpeed(Pacer::MAX_SPEED); }
    ~RoutingScript() override { pacer().setSpeed(Pacer::REAL_TIME); }
    std::string run(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    // What one console command printed on device d's console.
    std::string shown(const std::string& d, const std::string& command)
    {
        const std::string screen = run({"console " + d, "key ctrl-z", "enter " + command, "idle", "screen"});
        const std::size_t at = screen.rfind(command);
        return at == std::string::npos ? screen : screen.substr(at);
    }
    // Types configuration lines on router r in global configuration mode.
    void configure(const std::string& r, const std::vector<std::string>& lines)
    {
        std::vector<std::string> script = {"console " + r, "key ctrl-z", "enter enable", "enter configure terminal"};
        for (const std::string& l : lines)
            script.push_back("enter " + l);
        script.push_back("key ctrl-z");
        run(script);
    }
    bool pings(const std::string& host, const std::string& target)
    {
        return shown(host, "ping " + target).find("Odpoved od " + target) != std::string::npos;
    }
    std::ostringstream out;
    C_Cli cli{out, true};
};

// H1 (10.1.0.10/16) - R1 - R2 - R3 - R4 - R5 - H5 (192.168.5.10/24),
// built and configured entirely from the CLI and the router consoles.
TEST_F(RoutingScript, FiveRouterRipLineWithASubnettedNetworkStaysStable)
{
    run({"add host", "add host"});  // Host_1, Host_2
    for (int k = 1; k <= 5; ++k)
        run({"add router"});  // Router_3 .. Router_7
    EXPECT_EQ(run({"host Host_1 - - 10.1.0.10 255.255.0.0 10.1.0.1 0",
                   "host Host_2 - - 192.168.5.10 255.255.255.0 192.168.5.1 0"}),
              "");
    for (int k = 1; k <= 5; ++k) {
        const std::string r = "Router_" + std::to_string(k + 2);
        const std::string left =
            k == 1 ? "10.1.0.1 255.255.0.0" : "192.168." + std::to_string(k - 1) + ".2 255.255.255.0";
        EXPECT_EQ(run({"interface " + r + " new " + left,
                       "interface " + r + " new 192.168." + std::to_string(k) + ".1 255.255.255.0"}),
                  "");
    }
    run({"connect Host_1 Router_3:0", "connect Router_3:1 Router_4:0", "connect Router_4:1 Router_5:0",
         "connect Router_5:1 Router_6:0", "connect Router_6:1 Router_7:0", "connect Router_7:1 Host_2", "wait 2"});
    for (int k = 1; k <= 5; ++k) {
        const std::string r = "Router_" + std::to_string(k + 2);
        const std::string left = k == 1 ? "10.1.0.0" : "192.168." + std::to_string(k - 1) + ".0";
        configure(r, {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", "exit",
                      "router rip", "network " + left, "network 192.168." + std::to_string(k) + ".0"});
    }
    run({"wait 150"});
    for (int minute = 0; minute < 10; ++minute) {
        // R1 never takes its own major network back; the others keep their
        // hop counts.
        EXPECT_EQ(shown("Router_3", "show ip route").find("R  10.0.0.0"), std::string::npos) << minute;
        for (int k = 2; k <= 5; ++k)
            EXPECT_NE(shown("Router_" + std::to_string(k + 2), "show ip route")
                          .find("R  10.0.0.0\t /8 [120/" + std::to_string(k - 1) + "]"),
                      std::string::npos)
                << "R" << k << " minute " << minute;
        EXPECT_TRUE(pings("Host_2", "10.1.0.10")) << minute;
        run({"wait 45"});
    }
    EXPECT_EQ(cli.failures(), 0);
}

// The RIP lab: Router_1 (192.168.1.0) - Router_2 - Router_3 (192.168.3.0).
struct Deletion {
    const char* router;
    const char* survivor;
    const char* lostNetwork;
};
void PrintTo(const Deletion& d, std::ostream* os)
{
    *os << d.router;
}

class RipLabDeletion : public RoutingScript, public ::testing::WithParamInterface<Deletion> {};

TEST_P(RipLabDeletion, NetworksBehindADeletedRouterAreFlushedWithinFifteenMinutes)
{
    EXPECT_EQ(run({"open " KELVARAN_SOURCE_DIR "/examples/rip.ntw"}), "");
    for (const char* r : {"Router_1", "Router_2", "Router_3"})
        configure(r, {"router rip"});
    run({"wait 70"});
    ASSERT_NE(shown(GetParam().survivor, "show ip route").find(std::string("R  ") + GetParam().lostNetwork),
              std::string::npos);
    EXPECT_EQ(run({std::string("delete ") + GetParam().router}), "");
    run({"wait 900"});
    const std::string routes = shown(GetParam().survivor, "show ip route");
    EXPECT_EQ(routes.find(GetParam().lostNetwork), std::string::npos) << routes;
    // What is left still works.
    EXPECT_NE(routes.find("C  192.168.1.0"), std::string::npos) << routes;
    EXPECT_EQ(cli.failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lab, RipLabDeletion,
                         ::testing::Values(Deletion{"Router_3", "Router_1", "192.168.3.0"},
                                           Deletion{"Router_2", "Router_1", "192.168.3.0"}),
                         [](const auto& row) { return std::string(row.param.router); });

// Host_1 (192.168.1.10) - Router_3 - Router_4 - Host_2 (192.168.3.10); the
// link between the routers is 192.168.12.0/24.
// A route keeps where it came from: a host's default route through its own
// address (distance 0, next hop the interface's address, as a connected
// route has) is still the static route it was given.
TEST_F(RoutingScript, RoutesKeepTheirSource)
{
    run({"add host", "host Host_1 - - 192.168.1.10 255.255.255.0 192.168.1.10 0", "add host", "add switch",
         "connect Host_1 Switch_3", "connect Host_2 Switch_3", "wait 1"});
    const std::string routes = run({"routes Host_1"});
    EXPECT_NE(routes.find("192.168.1.0/24 via 192.168.1.10 if 0 connected metric 0"), std::string::npos) << routes;
    EXPECT_NE(routes.find("0.0.0.0/0 via 192.168.1.10 if 0 static metric 0"), std::string::npos) << routes;
}

TEST_F(RoutingScript, StaticRoutesOfEveryForm)
{
    run({"add host", "add host", "add router", "add router", "host Host_1 - - 192.168.1.10 255.255.255.0 192.168.1.1 0",
         "host Host_2 - - 192.168.3.10 255.255.255.0 192.168.3.1 0", "interface Router_3 new 192.168.1.1 255.255.255.0",
         "interface Router_3 new 192.168.12.1 255.255.255.0", "interface Router_4 new 192.168.12.2 255.255.255.0",
         "interface Router_4 new 192.168.3.1 255.255.255.0", "connect Host_1 Router_3:0", "connect Router_4:1 Host_2",
         "wait 2"});
    // Typed before the routers are cabled to each other: kept, and working
    // once the cable is there.
    configure("Router_3", {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", "exit",
                           "ip route 192.168.3.0 255.255.255.0 192.168.12.2"});
    configure("Router_4", {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", "exit",
                           "ip route 0.0.0.0 0.0.0.0 192.168.12.1"});
    EXPECT_NE(shown("Router_3", "show running-config").find("ip route 192.168.3.0 255.255.255.0 192.168.12.2"),
              std::string::npos);
    EXPECT_FALSE(pings("Host_1", "192.168.3.10"));
    run({"connect Router_3:1 Router_4:0", "wait 2"});
    EXPECT_TRUE(pings("Host_1", "192.168.3.10"));
    EXPECT_NE(shown("Router_3", "show ip route").find("S  192.168.3.0\t /24 [1/1] via 192.168.12.2"),
              std::string::npos);
    EXPECT_NE(shown("Router_4", "show ip route").find("S* 0.0.0.0\t /0 [1/1] via 192.168.12.1"), std::string::npos);

    // The interface form, with a distance: still "S", and the neighbour's
    // proxy ARP answers for the destination.
    configure("Router_3", {"no ip route 192.168.3.0 255.255.255.0 192.168.12.2",
                           "ip route 192.168.3.0 255.255.255.0 ethernet 1 5"});
    EXPECT_NE(shown("Router_3", "show ip route").find("S  192.168.3.0\t /24 [5/1] is directly connected, ethernet1"),
              std::string::npos);
    EXPECT_TRUE(pings("Host_1", "192.168.3.10"));
    const std::string config = shown("Router_3", "show running-config");
    EXPECT_NE(config.find("ip route 192.168.3.0 255.255.255.0 ethernet 1 5"), std::string::npos) << config;
    // Removing a connected network is refused and leaves it.
    configure("Router_3", {"no ip route 192.168.1.0 255.255.255.0 ethernet 0"});
    EXPECT_NE(shown("Router_3", "show ip route").find("C  192.168.1.0"), std::string::npos);

    // The properties route: a next hop off the interface's network and
    // masks with a hole are refused.
    const struct {
        std::string line, error;
    } refused[] = {
        {"route Router_3 10.0.0.0 255.0.0.0 192.168.12.2 0",
         "error: % Invalid next hope address, no local port included in such subnet\n"},
        {"route Router_3 10.0.0.0 255.0.255.0 192.168.12.2 1", "error: the mask is not contiguous: 255.0.255.0\n"},
        {"interface Router_3 new 10.0.0.1 255.255.0.255", "error: the mask is not contiguous: 255.255.0.255\n"},
        {"host Host_1 - - 192.168.1.10 255.0.255.0 192.168.1.1 0", "error: the mask is not contiguous: 255.0.255.0\n"},
        {"dhcp Host_1 192.168.1.50 255.255.0.255 192.168.1.1 192.168.1.1",
         "error: the mask is not contiguous: 255.255.0.255\n"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(run({r.line}), r.error) << r.line;
    EXPECT_EQ(run({"route Router_3 10.0.0.0 255.0.0.0 192.168.12.2 1"}), "");
    configure("Router_3", {"interface ethernet 1", "ip address 192.168.12.1 255.255.0.255"});
    EXPECT_NE(shown("Router_3", "show running-config").find("ip address 192.168.12.1 255.255.255.0"),
              std::string::npos);
}

// Host_1 (192.168.1.10) - Router_4 - Router_5 - Host_2 (192.168.3.10), the
// link 192.168.2.0/24; Host_3 is an "ISP" at 200.0.0.2 on Router_4's third
// interface, and Router_4 has a static route to it that covers Host_2's LAN.
class RipBesideStaticRoute : public RoutingScript, public ::testing::WithParamInterface<const char*> {};

TEST_P(RipBesideStaticRoute, LearnsAndUsesTheNetworksInside)
{
    run({"add host", "add host", "add host", "add router", "add router",
         "host Host_1 - - 192.168.1.10 255.255.255.0 192.168.1.1 0",
         "host Host_2 - - 192.168.3.10 255.255.255.0 192.168.3.1 0",
         "host Host_3 - - 200.0.0.2 255.255.255.0 200.0.0.1 0", "interface Router_4 new 192.168.1.1 255.255.255.0",
         "interface Router_4 new 192.168.2.1 255.255.255.0", "interface Router_4 new 200.0.0.1 255.255.255.0",
         "interface Router_5 new 192.168.2.2 255.255.255.0", "interface Router_5 new 192.168.3.1 255.255.255.0",
         "connect Host_1 Router_4:0", "connect Router_4:1 Router_5:0", "connect Router_4:2 Host_3",
         "connect Router_5:1 Host_2", "wait 2"});
    configure("Router_4",
              {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", "exit",
               "interface ethernet 2", "no shutdown", "exit", std::string("ip route ") + GetParam() + " 200.0.0.2",
               "router rip", "network 192.168.1.0", "network 192.168.2.0"});
    configure("Router_5", {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", "exit",
                           "router rip", "network 192.168.2.0", "network 192.168.3.0"});
    run({"wait 40"});
    const std::string routes = shown("Router_4", "show ip route");
    EXPECT_NE(routes.find("R  192.168.3.0\t /24 [120/1] via 192.168.2.2"), std::string::npos) << routes;
    EXPECT_TRUE(pings("Host_1", "192.168.3.10"));
    // The static route is still there for the rest.
    EXPECT_NE(routes.find("via 200.0.0.2"), std::string::npos) << routes;
    EXPECT_EQ(cli.failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lab, RipBesideStaticRoute, ::testing::Values("0.0.0.0 0.0.0.0", "192.168.0.0 255.255.0.0"),
                         [](const auto& row) { return std::string(row.param[0] == '0' ? "Default" : "Supernet"); });

// Host_1 - Router_3 - Router_4 - Router_5 - Router_6 - Host_2, every network
// a subnet of 10.0.0.0 with one mask; one classful statement per router.
struct SubnetLine {
    const char* name;
    const char* mask;
    // The network of router k's LAN (k = 1 to 4) and of the link from
    // router k to k + 1, with the host part 0 left off: "10.1.0" or "10.1".
    std::string (*lan)(int);
    std::string (*link)(int);
    const char* learned;  // the route to Host_1's LAN on Router_6
};
void PrintTo(const SubnetLine& c, std::ostream* os)
{
    *os << c.name;
}

class RipSubnetLine : public RoutingScript, public ::testing::WithParamInterface<SubnetLine> {};

TEST_P(RipSubnetLine, RoutesEndToEnd)
{
    const SubnetLine& c = GetParam();
    const std::string mask = c.mask;
    // "10.1.0" + ".1"; a /16 network gets ".0.1".
    auto at = [&](const std::string& net, const std::string& host) {
        return mask == "255.255.0.0" ? net + ".0." + host : net + "." + host;
    };
    run({"add host", "add host", "add router", "add router", "add router", "add router",
         "host Host_1 - - " + at(c.lan(1), "10") + " " + mask + " " + at(c.lan(1), "1") + " 0",
         "host Host_2 - - " + at(c.lan(4), "10") + " " + mask + " " + at(c.lan(4), "1") + " 0"});
    for (int k = 1; k <= 4; ++k) {
        const std::string r = "Router_" + std::to_string(k + 2);
        // ethernet0 the LAN, ethernet1 the link to the right, ethernet2 (or
        // ethernet1 on the last router) the link to the left.
        run({"interface " + r + " new " + at(c.lan(k), "1") + " " + mask});
        if (k < 4)
            run({"interface " + r + " new " + at(c.link(k), "1") + " " + mask});
        if (k > 1)
            run({"interface " + r + " new " + at(c.link(k - 1), "2") + " " + mask});
    }
    run({"connect Host_1 Router_3:0", "connect Router_3:1 Router_4:2", "connect Router_4:1 Router_5:2",
         "connect Router_5:1 Router_6:1", "connect Router_6:0 Host_2", "wait 2"});
    for (int k = 1; k <= 4; ++k) {
        std::vector<std::string> lines;
        for (int i = 0; i < (k == 1 || k == 4 ? 2 : 3); ++i)
            for (const std::string& l :
                 {"interface ethernet " + std::to_string(i), std::string("no shutdown"), std::string("exit")})
                lines.push_back(l);
        lines.push_back("router rip");
        lines.push_back("network 10.0.0.0");
        configure("Router_" + std::to_string(k + 2), lines);
    }
    run({"wait 120"});
    const std::string routes = shown("Router_6", "show ip route");
    EXPECT_NE(routes.find(c.learned), std::string::npos) << routes;
    EXPECT_TRUE(pings("Host_2", at(c.lan(1), "10")));
    EXPECT_TRUE(pings("Host_1", at(c.lan(4), "10")));
    EXPECT_EQ(cli.failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lab, RipSubnetLine,
    ::testing::Values(SubnetLine{"Slash24", "255.255.255.0", [](int k) { return "10." + std::to_string(k) + ".0"; },
                                 [](int k) { return "10." + std::to_string(k) + "." + std::to_string(k + 1); },
                                 "R  10.1.0.0\t /24 [120/3] via 10.3.4.1"},
                      SubnetLine{"Slash16", "255.255.0.0", [](int k) { return "10." + std::to_string(k); },
                                 [](int k) { return "10." + std::to_string(100 + k); },
                                 "R  10.1.0.0\t /16 [120/3] via 10.103.0.1"}),
    [](const auto& row) { return std::string(row.param.name); });

// A statement for a network no interface has yet is kept, shown and saved,
// and takes effect when an interface gets an address inside it; split
// horizon is saved with the document and shown again after opening it.
TEST_F(RoutingScript, NetworkStatementWaitsForItsInterfaceAndSplitHorizonIsSaved)
{
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("kelvaran_rip_" + std::to_string(::getpid()) + ".ntw");
    run({"add router", "add router", "interface Router_1 new 192.168.1.1 255.255.255.0",
         "interface Router_1 new 0.0.0.0 0.0.0.0", "interface Router_2 new 192.168.1.2 255.255.255.0",
         "connect Router_1:0 Router_2:0", "wait 2"});
    configure("Router_2", {"interface ethernet 0", "no shutdown", "exit", "router rip", "network 192.168.1.0"});
    configure("Router_1", {"interface ethernet 0", "no shutdown", "ip split-horizon", "exit", "router rip",
                           "network 192.168.1.0", "network 172.16.0.0"});
    std::string config = shown("Router_1", "show running-config");
    // The screen shows line ends as "\n".
    EXPECT_NE(config.find("router rip\nnetwork 192.168.1.0\nnetwork 172.16.0.0\n"), std::string::npos) << config;
    EXPECT_NE(config.find("  ip address 192.168.1.1 255.255.255.0\n  ip split-horizon\n"), std::string::npos) << config;
    EXPECT_NE(shown("Router_1", "show ip protocols").find("\t172.16.0.0\n"), std::string::npos);
    run({"wait 40"});
    EXPECT_EQ(shown("Router_2", "show ip route").find("172.16.0.0"), std::string::npos);

    // The interface appears: 172.16.0.0 is advertised at once with the next
    // update.
    configure("Router_1", {"interface ethernet 1", "ip address 172.16.5.1 255.255.255.0", "no shutdown"});
    run({"add host", "host Host_3 - - 172.16.5.10 255.255.255.0 172.16.5.1 0", "connect Router_1:1 Host_3", "wait 35"});
    EXPECT_NE(shown("Router_2", "show ip route").find("R  172.16.0.0\t /16 [120/1] via 192.168.1.1"),
              std::string::npos);
    EXPECT_EQ(run({"expect-log Router_1 RIP update poslany na port 1"}), "");

    config = shown("Router_1", "show running-config");
    ASSERT_EQ(run({"save " + file.string()}), "");
    run({"new", "open " + file.string(), "wait 2", "console Router_1", "enter enable"});
    std::filesystem::remove(file);
    EXPECT_EQ(shown("Router_1", "show running-config"), config);
    EXPECT_EQ(cli.failures(), 0);
}

// Host_1's LAN (192.168.1.0) is cut off at the end of a line of three
// routers (links 192.168.12.0 and 192.168.23.0). Without split horizon
// Router_2 still tells Router_1 about it, Router_1 learns its own network
// back and the line counts up; with split horizon on the links it never
// comes back.
class RipSplitHorizonLab : public RoutingScript, public ::testing::WithParamInterface<bool> {};

TEST_P(RipSplitHorizonLab, WithdrawnNetworkComesBackOnlyWithoutIt)
{
    run({"add host", "add router", "add router", "add router",
         "host Host_1 - - 192.168.1.10 255.255.255.0 192.168.1.1 0", "interface Router_2 new 192.168.1.1 255.255.255.0",
         "interface Router_2 new 192.168.12.1 255.255.255.0", "interface Router_3 new 192.168.12.2 255.255.255.0",
         "interface Router_3 new 192.168.23.1 255.255.255.0", "interface Router_4 new 192.168.23.2 255.255.255.0",
         "connect Host_1 Router_2:0", "connect Router_2:1 Router_3:0", "connect Router_3:1 Router_4:0", "wait 2"});
    const std::string split = GetParam() ? "ip split-horizon" : "no ip split-horizon";
    configure("Router_2", {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", split,
                           "exit", "router rip", "network 192.168.1.0", "network 192.168.12.0"});
    configure("Router_3", {"interface ethernet 0", "no shutdown", split, "exit", "interface ethernet 1", "no shutdown",
                           split, "exit", "router rip", "network 192.168.12.0", "network 192.168.23.0"});
    configure("Router_4", {"interface ethernet 0", "no shutdown", split, "exit", "router rip", "network 192.168.23.0"});
    run({"wait 65"});
    ASSERT_NE(shown("Router_4", "show ip route").find("R  192.168.1.0\t /24 [120/2]"), std::string::npos);
    run({"delete Host_1 Router_2", "wait 65"});
    const std::string routes = shown("Router_2", "show ip route");
    EXPECT_EQ(routes.find("R  192.168.1.0") != std::string::npos, !GetParam()) << routes;
    EXPECT_EQ(cli.failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lab, RipSplitHorizonLab, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "On" : "Off"); });

}  // namespace

// Host_1 (192.168.1.10) - Router_3 - Router_4 - Host_2 (192.168.3.10), with
// static routes both ways and a loop of static routes for 10.9.9.0/24
// between the two routers, built entirely from the CLI.
class StaticLoopScript : public RoutingScript {
protected:
    StaticLoopScript()
    {
        run({"add host", "add host", "add router", "add router",
             "host Host_1 - - 192.168.1.10 255.255.255.0 192.168.1.1 0",
             "host Host_2 - - 192.168.3.10 255.255.255.0 192.168.3.1 0",
             "interface Router_3 new 192.168.1.1 255.255.255.0", "interface Router_3 new 192.168.2.1 255.255.255.0",
             "interface Router_4 new 192.168.2.2 255.255.255.0", "interface Router_4 new 192.168.3.1 255.255.255.0",
             "connect Host_1 Router_3:0", "connect Router_3:1 Router_4:0", "connect Router_4:1 Host_2", "wait 2"});
        for (const char* r : {"Router_3", "Router_4"})
            configure(r,
                      {"interface ethernet 0", "no shutdown", "exit", "interface ethernet 1", "no shutdown", "exit"});
        run({"route Router_3 192.168.3.0 255.255.255.0 192.168.2.2 1",
             "route Router_4 192.168.1.0 255.255.255.0 192.168.2.1 0",
             "route Router_3 10.9.9.0 255.255.255.0 192.168.2.2 1",
             "route Router_4 10.9.9.0 255.255.255.0 192.168.2.1 0", "wait 1"});
    }
    // The addresses of a trace's hop lines, in order.
    static std::vector<std::string> hops(const std::string& trace)
    {
        std::vector<std::string> out;
        for (std::size_t at = trace.find("\t   "); at != std::string::npos; at = trace.find("\t   ", at + 1))
            out.push_back(trace.substr(at + 4, trace.find_first_of("\r\n", at) - at - 4));
        return out;
    }
};

TEST_F(StaticLoopScript, TracesStopAtTheTargetOrAfterTheHopsGiven)
{
    struct Row {
        const char* command;
        std::vector<std::string> hops;
    };
    const Row rows[] = {
        {"tracert 192.168.3.10", {"192.168.1.1", "192.168.2.2", "192.168.3.10"}},
        {"tracert -h 2 192.168.3.10", {"192.168.1.1", "192.168.2.2"}},
        // Into the loop: every hop answers, also those whose probe expires
        // at Router_3 coming back from Router_4.
        {"tracert -h 5 10.9.9.9", {"192.168.1.1", "192.168.2.2", "192.168.1.1", "192.168.2.2", "192.168.1.1"}},
    };
    for (const Row& row : rows) {
        const std::string trace = shown("Host_1", row.command);
        EXPECT_EQ(hops(trace), row.hops) << trace;
        EXPECT_EQ(trace.find("*"), std::string::npos) << trace;
        EXPECT_NE(trace.find("\tTrasovanie ukoncene"), std::string::npos) << trace;
    }
    EXPECT_NE(shown("Host_1", "tracert 192.168.3.10").find("s maximalnou dlzkou cesty 30."), std::string::npos);
    // A ping into the loop reports each expiry.
    const std::string ping = shown("Host_1", "ping 10.9.9.9");
    std::size_t expiries = 0;
    for (std::size_t at = ping.find("Hostitel 10.9.9.9 nedosiahnutelny! "); at != std::string::npos;
         at = ping.find("Hostitel 10.9.9.9 nedosiahnutelny! ", at + 1))
        ++expiries;
    EXPECT_EQ(expiries, 3u) << ping;
    EXPECT_EQ(cli.failures(), 0);
}

// A MAC changed while a ping runs without a limit: a host's by `host`, a
// router interface's by `interface`. Each announces itself, so the next
// echo is answered.
TEST_F(StaticLoopScript, APingGoesOnAcrossAChangedMac)
{
    struct Row {
        const char* from;
        const char* target;
        const char* change;
    };
    const Row rows[] = {
        {"Host_1", "192.168.3.10", "host Host_2 - 0a00000000b2 192.168.3.10 255.255.255.0 192.168.3.1 0"},
        {"Host_1", "192.168.1.1", "interface Router_3 0 0a00000000c3 192.168.1.1 255.255.255.0"},
    };
    for (const Row& row : rows) {
        run({std::string("console ") + row.from, "enter ping " + std::string(row.target) + " -t", "wait 3.5"});
        EXPECT_EQ(run({row.change}), "") << row.change;
        run({"wait 0.1"});
        const std::size_t mark = run({"screen"}).size();
        run({"wait 3", std::string("console ") + row.from, "key ctrl-c", "idle"});
        const std::string after = run({"screen"}).substr(mark > 200 ? mark - 200 : 0);
        const std::string answered = "Odpoved od " + std::string(row.target);
        EXPECT_NE(after.rfind(answered), std::string::npos) << after;
        EXPECT_EQ(after.find("vyprsal"), std::string::npos) << after;
    }
    run({"log"});
    EXPECT_EQ(run({"expect-log Host_2 poslal ARP oznamenie pre IP:  192.168.3.10",
                   "expect-log Router_3 poslal ARP oznamenie pre IP:  192.168.1.1"}),
              "");
    EXPECT_EQ(cli.failures(), 0);
}
