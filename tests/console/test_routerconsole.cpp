// The router console: modes and prompts, interface, static route and RIP
// configuration, ping and tracert, typed on a router of a small network.
#include <cstdio>
#include <random>
#include <string_view>

#include <gtest/gtest.h>

#include "routerrig.h"
#include "services/c_ping.h"
#include "services/c_tracert.h"

namespace {

// --- modes and prompts ------------------------------------------------------

struct ModeStep {
    // May hold several commands, each ended by \r; only the state after the last one is checked.
    const char* keys;
    const char* prompt;
    ConsoleMode mode;
};

// The steps share one router, so each begins in the mode the step before left behind.
struct ModeWalk {
    const char* name;
    std::vector<ModeStep> steps;
};
void PrintTo(const ModeWalk& c, std::ostream* os)
{
    *os << c.name;
}

// exit climbs one mode at a time, while Ctrl+Z, written \x1a, goes from the configuration modes
// tried here straight to the privileged one; that is why the later steps of that walk begin with
// conf t and not enable. The escape must stand last in its literal, or following hex digits would
// be read into it. Of the interface numbers, 2, 00 and -1 are refused, and 1abc is taken as 1.
const ModeWalk MODE_WALKS[] = {
    {"UpAndDownThroughInterfaceMode",
     {{"enable\r", "Router#", ConsoleMode::privilegMode},
      {"configure terminal\r", "Router(config)#", ConsoleMode::globalMode},
      {"interface ethernet 1\r", "Router(config-if)#", ConsoleMode::globalifMode},
      {"exit\r", "Router(config)#", ConsoleMode::globalMode},
      {"exit\r", "Router#", ConsoleMode::privilegMode},
      {"exit\r", "Router>", ConsoleMode::userMode}}},
    {"HostnameCarriesThrough",
     {{"en\rconf t\r", "Router(config)#", ConsoleMode::globalMode},
      {"hostname R1\r", "R1(config)#", ConsoleMode::globalMode},
      {"router rip\r", "R1(config-router)#", ConsoleMode::routerMode},
      {"exit\r", "R1(config)#", ConsoleMode::globalMode},
      {"int e 0\r", "R1(config-if)#", ConsoleMode::globalifMode},
      {"exit\rexit\r", "R1#", ConsoleMode::privilegMode},
      {"exit\r", "R1>", ConsoleMode::userMode}}},
    {"EndLeavesGlobalMode", {{"enable\rconf t\rend\r", "Router#", ConsoleMode::privilegMode}}},
    // The interface tree has no "end".
    {"NoEndInInterfaceMode",
     {{"enable\rconf t\rinterface ethernet 0\rend\r", "Router(config-if)#", ConsoleMode::globalifMode}}},
    {"NoAloneLeavesInterfaceMode",
     {{"enable\rconf t\rinterface ethernet 0\rno\r", "Router(config)#", ConsoleMode::globalMode}}},
    {"CtrlZFromEachConfigurationMode",
     {{"enable\rconf t\rinterface ethernet 1\r\x1a", "Router#", ConsoleMode::privilegMode},
      {"conf t\rrouter rip\r\x1a", "Router#", ConsoleMode::privilegMode},
      {"conf t\rhostname X\r\x1a", "X#", ConsoleMode::privilegMode}}},
    {"BadInterfaceNumbersStayInGlobalMode",
     {{"enable\rconf t\rinterface ethernet 2\r", "Router(config)#", ConsoleMode::globalMode},
      {"interface ethernet 00\r", "Router(config)#", ConsoleMode::globalMode},
      {"interface ethernet -1\r", "Router(config)#", ConsoleMode::globalMode},
      {"interface ethernet 1abc\r", "Router(config-if)#", ConsoleMode::globalifMode}}},
};

class RouterModes : public testing::TestWithParam<ModeWalk> {};

TEST_P(RouterModes, PromptAndModeAfterEachStep)
{
    RouterRig rig;
    for (const ModeStep& step : GetParam().steps) {
        rig.type(step.keys);
        EXPECT_EQ(rig.box.prompt(), step.prompt) << step.keys;
        EXPECT_EQ(rig.box.mode(), step.mode) << step.keys;
        EXPECT_EQ(rig.box.lastLine(), step.prompt) << step.keys;
        // The command tree has to change with the mode, or the next line would be parsed with the
        // words of the old mode.
        EXPECT_EQ(rig.box.tree(), C_TreeCommandDlg::treeNumberOf(step.mode)) << step.keys;
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, RouterModes, testing::ValuesIn(MODE_WALKS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RouterConsole, ModeChangeTextsOnTheScreen)
{
    RouterRig rig;
    EXPECT_EQ(rig.type("enable\r"), "Router>enable\r\nRouter#");
    EXPECT_EQ(rig.type("configure terminal\r"),
              "Router#configure terminal\r\n"
              "Enter configuration commands, one per line. End with END or CTRL - Z\r\nRouter(config)#");
    EXPECT_EQ(rig.type("interface ethernet 5\r"),
              "Router(config)#interface ethernet 5\r\n\r\nInvalid input\r\n"
              "Router(config)#");
    EXPECT_EQ(rig.type("interface ethernet 1\r"), "Router(config)#interface ethernet 1\r\nRouter(config-if)#");
    // The number is kept apart from the mode; the interface commands that follow act on it.
    EXPECT_EQ(rig.box.selectedInterface(), 1);
    EXPECT_EQ(rig.type("exit\r"), "Router(config-if)#exit\r\n\r\nRouter(config)#");
    EXPECT_EQ(rig.type("interface ethernet 0\rdescription uplink\r"),
              "Router(config)#interface ethernet 0\r\nRouter(config-if)#description uplink\r\nRouter(config-if)#");
    // Ctrl+Z leaves what was typed on the old line.
    EXPECT_EQ(rig.type("ip addr\x1a"),
              "Router(config-if)#ip addr\r\n"
              "\t%SYS-5-CONFIG-I: Configured from console by console\r\nRouter#");
    // Leaving by Ctrl+Z does not clear the selection: it still holds the 0 of the last interface
    // command.
    EXPECT_EQ(rig.box.selectedInterface(), 0);
}

// --- the dispatch table's fixed answers -------------------------------------

struct FixedAnswer {
    const char* name;
    // Keys typed first to reach the mode the line needs, each command with its own \r; empty for
    // user mode.
    const char* setup;
    const char* line;
    const char* output;
};
void PrintTo(const FixedAnswer& c, std::ostream* os)
{
    *os << c.name;
}

const FixedAnswer FIXED_ANSWERS[] = {
    {"ShowVersion", "", "show version", "Nothing To Do!!!  :)\r\n"},
    {"Help", "", "help", "Nothing To Do!!!  :)\r\n"},
    {"Reload", "enable\r", "reload", "Nothing To Do!!!  :)\r\n"},
    {"DebugIpRip", "enable\r", "debug ip rip", "Nothing To Do!!!  :)\r\n"},
    {"CopyRunningStartup", "enable\r", "copy runnig-config startup-config", "Nothing To Do!!!  :)\r\n"},
    {"ShowLoopback", "enable\r", "show interface loopback 3", "Nothing To Do!!!  :)\r\n"},
    {"InterfaceLoopback", "enable\rconf t\r", "interface loopback 3", "Nothing To Do!!!  :)\r\n"},
    {"SwitchCommandOnRouter", "enable\r", "show spanning-tree", "\r\n% unknown command\r\n\r\n"},
    {"SwitchAddressOnRouter", "enable\rconf t\r", "ip default-gateway 1.2.3.4", "\r\n% unknown command\r\n\r\n"},
    {"NoDescriptionIsNotHandled", "enable\rconf t\rint e 0\r", "no description", "\r\n% unknown command\r\n\r\n"},
    {"PingBadAddress", "", "ping 10.0.0.300", "\r\n% Bad IP address\r\n\r\n"},
    {"TracertNoName", "", "tracert server", "\r\n% Bad IP address\r\n\r\n"},
    {"PingPlaceholderPrefix", "", "ping a", "\r\n% Bad IP address\r\n\r\n"},
};

class RouterFixedAnswers : public testing::TestWithParam<FixedAnswer> {};

TEST_P(RouterFixedAnswers, OutputBetweenLineAndPrompt)
{
    RouterRig rig;
    rig.type(GetParam().setup);
    // Read after the setup, which may have changed the mode, and compared again below: none of
    // these lines may alter it.
    const std::string prompt = rig.box.prompt();
    EXPECT_EQ(rig.line(GetParam().line), GetParam().output);
    EXPECT_EQ(rig.box.prompt(), prompt);
    EXPECT_EQ(rig.box.lastLine(), prompt);
    // A refused ping or tracert must not leave the console waiting for a result that will not
    // come.
    EXPECT_FALSE(rig.box.isBusy());
}

INSTANTIATE_TEST_SUITE_P(Codes, RouterFixedAnswers, testing::ValuesIn(FIXED_ANSWERS),
                         [](const auto& row) { return std::string(row.param.name); });

// --- interface configuration ------------------------------------------------

TEST(RouterInterfaces, AddressShutdownAndTheConnectedRoute)
{
    // The rig starts with interfaces that have no address and are shut down; this test begins from
    // there and does not call configure().
    RouterRig rig;
    rig.type("enable\rconf t\rinterface ethernet 0\r");
    EXPECT_EQ(rig.line("ip address 192.168.1.1 255.255.255.0"), "\r\n");
    EXPECT_EQ(rig.port(0).getIp(), ip(192, 168, 1, 1));
    EXPECT_EQ(rig.port(0).getIpMask(), ip(255, 255, 255, 0));
    // An address alone does not bring the interface up, so no connected route appears yet.
    EXPECT_EQ(rig.port(0).getAdminShutdown(), 1);
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "");

    EXPECT_EQ(rig.line("no shutdown"), "");
    EXPECT_EQ(rig.port(0).getAdminShutdown(), 0);
    EXPECT_TRUE(rig.port(0).isUsable());
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "192.168.1.0/255.255.255.0 via 192.168.1.1 if0 d0 m0;");

    // Shutting down takes the route away but keeps the address, so the no shutdown below can
    // restore the same route.
    EXPECT_EQ(rig.line("shutdown"), "");
    EXPECT_EQ(rig.port(0).getAdminShutdown(), 1);
    EXPECT_FALSE(rig.port(0).isUsable());
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "");

    // Back up once, however often it is said; a new address on the linked
    // interface replaces the connected route.
    rig.type("no shutdown\rno shutdown\r");
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "192.168.1.0/255.255.255.0 via 192.168.1.1 if0 d0 m0;");
    EXPECT_EQ(rig.line("ip address 192.168.1.1 255.255.255.128"), "\r\n");
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "192.168.1.0/255.255.255.128 via 192.168.1.1 if0 d0 m0;");
    EXPECT_EQ(rig.line("ip address 172.16.0.1 255.255.0.0"), "\r\n");
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "172.16.0.0/255.255.0.0 via 172.16.0.1 if0 d0 m0;");
    // Interface 1 was never touched.
    EXPECT_FALSE(rig.port(1).hasAddress());
}

struct AddressCase {
    const char* name;
    const char* line;
    const char* output;
    IpAddress address;
    IpAddress mask;
};
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

const AddressCase ADDRESS_CASES[] = {
    {"Accepted", "ip address 10.0.0.1 255.0.0.0", "\r\n", ip(10, 0, 0, 1), ip(255, 0, 0, 0)},
    {"BadAddress", "ip address 10.0.0.256 255.0.0.0", "% Invalid input in IP address!\r\n", ip(192, 168, 1, 1),
     ip(255, 255, 255, 0)},
    {"LeadingZero", "ip address 10.0.0.01 255.0.0.0", "% Invalid input in IP address!\r\n", ip(192, 168, 1, 1),
     ip(255, 255, 255, 0)},
    {"NonContiguousMask", "ip address 10.0.0.1 255.64.0.0", "% Invalid input in Subnet Mask!\r\n", ip(192, 168, 1, 1),
     ip(255, 255, 255, 0)},
    {"MaskWithAHole", "ip address 10.0.0.1 255.0.255.0", "% Invalid input in Subnet Mask!\r\n", ip(192, 168, 1, 1),
     ip(255, 255, 255, 0)},
    {"MaskWithAHoleInTheLastOctet", "ip address 10.0.0.1 255.255.0.255", "% Invalid input in Subnet Mask!\r\n",
     ip(192, 168, 1, 1), ip(255, 255, 255, 0)},
    {"RemoveOtherAddress", "no ip address 192.168.1.9 255.255.255.0", "% No such IP address or sub mask\r\n\r\n",
     ip(192, 168, 1, 1), ip(255, 255, 255, 0)},
    {"RemoveOtherMask", "no ip address 192.168.1.1 255.255.0.0", "% No such IP address or sub mask\r\n\r\n",
     ip(192, 168, 1, 1), ip(255, 255, 255, 0)},
    {"RemoveBadMask", "no ip address 192.168.1.1 255.64.0.0", "% Invalid input in Subnet Mask!\r\n", ip(192, 168, 1, 1),
     ip(255, 255, 255, 0)},
    {"Remove", "no ip address 192.168.1.1 255.255.255.0", "\r\n", IpAddress(), IpAddress()},
};

class RouterAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(RouterAddresses, OnTheSelectedInterface)
{
    RouterRig rig;
    // Gives interface 0 and interface 1 their addresses and leaves the console in global
    // configuration mode, from where the interface can be chosen.
    rig.configure();
    rig.type("interface ethernet 0\r");
    EXPECT_EQ(rig.line(GetParam().line), GetParam().output);
    EXPECT_EQ(rig.port(0).getIp(), GetParam().address);
    EXPECT_EQ(rig.port(0).getIpMask(), GetParam().mask);
    EXPECT_EQ(rig.port(1).getIp(), ip(10, 1, 0, 1));
    EXPECT_EQ(rig.box.prompt(), "Router(config-if)#");
}

INSTANTIATE_TEST_SUITE_P(Lines, RouterAddresses, testing::ValuesIn(ADDRESS_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RouterInterfaces, RemovingTheAddressTakesTheConnectedRoute)
{
    RouterRig rig;
    rig.configure();
    rig.type("interface ethernet 0\rno ip address 192.168.1.1 255.255.255.0\r");
    // Empty although interface 1 still has an address: that one is shut down and so has no
    // connected route of its own.
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), "");
    EXPECT_FALSE(rig.port(0).hasAddress());
}

// --- static routes ----------------------------------------------------------

constexpr const char* CONNECTED = "192.168.1.0/255.255.255.0 via 192.168.1.1 if0 d0 m0;";

struct RouteCase {
    const char* name;
    const char* line;
    const char* output;
    // The routing table afterwards (the connected route included).
    std::string table;
};
void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}

const RouteCase ROUTE_CASES[] = {
    {"ViaGateway", "ip route 10.0.0.0 255.0.0.0 192.168.1.2", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 192.168.1.2 if0 d1 m1;"},
    {"DestinationNotMasked", "ip route 10.1.2.3 255.0.0.0 192.168.1.2", "\r\n",
     std::string(CONNECTED) + "10.1.2.3/255.0.0.0 via 192.168.1.2 if0 d1 m1;"},
    {"MaskWithAHole", "ip route 10.0.0.0 255.255.0.255 192.168.1.2", "% Invalid input in Subnet Mask!\r\n", CONNECTED},
    {"DefaultRoute", "ip route 0.0.0.0 0.0.0.0 192.168.1.2", "\r\n",
     std::string(CONNECTED) + "0.0.0.0/0.0.0.0 via 192.168.1.2 if0 d1 m1;"},
    {"GatewayIsOwnAddress", "ip route 10.0.0.0 255.0.0.0 192.168.1.1",
     "\r\n% Invalid next hope address, no local port included in such subnet\r\n\r\n", CONNECTED},
    {"Distance254", "ip route 10.0.0.0 255.0.0.0 192.168.1.2 254", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 192.168.1.2 if0 d254 m1;"},
    {"Distance255", "ip route 10.0.0.0 255.0.0.0 192.168.1.2 255",
     "\r\n% Invalid input in adminitrative distance\r\n\r\n", CONNECTED},
    {"Distance0", "ip route 10.0.0.0 255.0.0.0 192.168.1.2 0", "\r\n% Invalid input in adminitrative distance\r\n\r\n",
     CONNECTED},
    {"DistanceNegative", "ip route 10.0.0.0 255.0.0.0 192.168.1.2 -5",
     "\r\n% Invalid input in adminitrative distance\r\n\r\n", CONNECTED},
    {"DistanceOfRip", "ip route 10.0.0.0 255.0.0.0 192.168.1.2 120",
     "\r\n% Error: administrative distance defined for RIP\r\n\r\n", CONNECTED},
    {"DistanceWithTrailingText", "ip route 10.0.0.0 255.0.0.0 192.168.1.2 7x", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 192.168.1.2 if0 d7 m1;"},
    {"GatewayOnNoLocalSubnet", "ip route 10.0.0.0 255.0.0.0 172.16.0.1",
     "\r\n% Invalid next hope address, no local port included in such subnet\r\n\r\n", CONNECTED},
    // ethernet1 has an address but is shut down: the route is kept and
    // waits for it.
    {"GatewayBehindShutInterface", "ip route 10.0.0.0 255.0.0.0 10.1.0.9", "\r\n", CONNECTED},
    {"BadDestination", "ip route 10.0.0 255.0.0.0 192.168.1.2", "% Invalid input in destination net IP address!\r\n",
     CONNECTED},
    {"BadMask", "ip route 10.0.0.0 255.254.1.0 192.168.1.2", "% Invalid input in Subnet Mask!\r\n", CONNECTED},
    {"BadGateway", "ip route 10.0.0.0 255.0.0.0 192.168.1.x", "% Invalid input in nexthope net IP address!\r\n",
     CONNECTED},
    {"ViaInterface", "ip route 10.0.0.0 255.0.0.0 ethernet 0", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 0.0.0.0 if0 d1 m1;"},
    {"ViaInterfaceWithDistance", "ip route 10.0.0.0 255.0.0.0 ethernet 0 5", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 0.0.0.0 if0 d5 m1;"},
    // ethernet1 is shut down: kept, not in the table.
    {"ViaShutInterface", "ip route 10.0.0.0 255.0.0.0 ethernet 1", "\r\n", CONNECTED},
    {"ViaMissingInterface", "ip route 10.0.0.0 255.0.0.0 ethernet 7", "\r\nInvalid input\r\n\r\n", CONNECTED},
    {"ViaInterfaceDistanceOfRip", "ip route 10.0.0.0 255.0.0.0 ethernet 1 120",
     "\r\n% Error: administrative distance defined for RIP\r\n\r\n", CONNECTED},
    {"ViaInterfaceBadDistance", "ip route 10.0.0.0 255.0.0.0 ethernet 1 300",
     "\r\n% Invalid input in adminitrative distance\r\n\r\n", CONNECTED},
    {"ViaInterfaceBadMask", "ip route 10.0.0.0 0.255.0.0 ethernet 1", "% Invalid input in Subnet Mask!\r\n", CONNECTED},
};

class RouterStaticRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(RouterStaticRoutes, AddedOrRefused)
{
    RouterRig rig;
    rig.configure();
    EXPECT_EQ(rig.line(GetParam().line), GetParam().output);
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), GetParam().table);
    // "\r\n" alone is the answer to an accepted route, so a row with another success text would
    // need a different test here. The configured list then has one entry even if the table shows
    // none, as for a route through the shut interface.
    EXPECT_EQ(rig.r1.staticRoutes().size(), std::string(GetParam().output) == "\r\n" ? 1u : 0u);
    EXPECT_EQ(rig.box.prompt(), "Router(config)#");
}

INSTANTIATE_TEST_SUITE_P(Lines, RouterStaticRoutes, testing::ValuesIn(ROUTE_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// Removal, with two static routes present.
const std::string BOTH =
    std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 192.168.1.2 if0 d1 m1;10.0.0.0/255.0.0.0 via 0.0.0.0 if0 d5 m1;";
const RouteCase REMOVE_CASES[] = {
    {"ViaGateway", "no ip route 10.0.0.0 255.0.0.0 192.168.1.2", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 0.0.0.0 if0 d5 m1;"},
    {"ViaGatewayDistanceIgnored", "no ip route 10.0.0.0 255.0.0.0 192.168.1.2 77", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 0.0.0.0 if0 d5 m1;"},
    {"ViaOtherGateway", "no ip route 10.0.0.0 255.0.0.0 192.168.1.3", "% No such item in routing table\r\n", BOTH},
    // Only the route given by that interface goes, not the first of the
    // network.
    {"ViaInterfaceRemovesOnlyThatRoute", "no ip route 10.0.0.0 255.0.0.0 ethernet 0", "\r\n",
     std::string(CONNECTED) + "10.0.0.0/255.0.0.0 via 192.168.1.2 if0 d1 m1;"},
    {"ViaOtherInterface", "no ip route 10.0.0.0 255.0.0.0 ethernet 1", "% No such item in routing table\r\n", BOTH},
    {"NeverTheConnectedRouteByInterface", "no ip route 192.168.1.0 255.255.255.0 ethernet 0",
     "% No such item in routing table\r\n", BOTH},
    {"NeverTheConnectedRouteByGateway", "no ip route 192.168.1.0 255.255.255.0 192.168.1.1",
     "% No such item in routing table\r\n", BOTH},
    {"ViaBadInterface", "no ip route 10.0.0.0 255.0.0.0 ethernet 9", "% Invalid interface number\r\n\r\n", BOTH},
    // The mask is not checked for contiguity here.
    {"NonContiguousMask", "no ip route 10.0.0.0 255.64.0.0 192.168.1.2", "% No such item in routing table\r\n", BOTH},
    {"BadGateway", "no ip route 10.0.0.0 255.0.0.0 1.2.3", "% Invalid input in nexthope net IP address!\r\n", BOTH},
};

class RouterRemoveRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(RouterRemoveRoutes, RemovedOrRefused)
{
    RouterRig rig;
    rig.configure();
    // Both commands go in one string. Their order matters for the comparison, because BOTH lists
    // the gateway route before the interface route.
    rig.type("ip route 10.0.0.0 255.0.0.0 192.168.1.2\rip route 10.0.0.0 255.0.0.0 ethernet 0 5\r");
    EXPECT_EQ(rig.line(GetParam().line), GetParam().output);
    EXPECT_EQ(routeText(rig.r1.getRouteTable()), GetParam().table);
    // The configured list follows the table.
    EXPECT_EQ(rig.r1.staticRoutes().size(), std::string(GetParam().output) == "\r\n" ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Lines, RouterRemoveRoutes, testing::ValuesIn(REMOVE_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// Shares its suite name with the parameterized tests above without a clash, since those are
// registered with the prefix Lines/.
TEST(RouterStaticRoutes, RemovingFromAnEmptyTable)
{
    RouterRig rig;
    rig.type("enable\rconf t\r");
    // configure() is left out, so not even a connected route exists; an empty table has a message
    // of its own, apart from the one for a route that is not found.
    EXPECT_EQ(rig.line("no ip route 10.0.0.0 255.0.0.0 192.168.1.2"), "No item in routing table\r\n\r\n");
    EXPECT_EQ(rig.line("no ip route 10.0.0.0 255.0.0.0 ethernet 0"), "No item in routing table\r\n\r\n");
}

// --- RIP --------------------------------------------------------------------

TEST(RouterRip, EnableNetworksPassiveAndDisable)
{
    RouterRig rig;
    rig.configure();
    C_ServiceRip& rip = *rig.r1.getRipService();
    EXPECT_FALSE(rip.isEnabled());
    EXPECT_EQ(rig.line("router rip"), "");
    // One command does both: it switches RIP on and enters the mode in which the network lines
    // below are understood.
    EXPECT_TRUE(rip.isEnabled());
    EXPECT_EQ(rig.box.prompt(), "Router(config-router)#");

    EXPECT_EQ(rig.line("network 192.168.1.0"), "");
    EXPECT_EQ(rig.line("network 10.1.0.0"), "");
    EXPECT_EQ(rig.line("network 172.16.0.0"), "");  // no interface's network: kept
    EXPECT_EQ(rig.line("network 10.1.0.0"), "");    // there already
    EXPECT_EQ(rig.line("network 10.1.0"), "% Invalid input\r\n");
    ASSERT_EQ(rip.getNetworks().size(), 3u);
    EXPECT_EQ(rip.getNetworks().front(), ip(192, 168, 1, 0));
    EXPECT_EQ(rig.port(1).getRipPassive(), 0);

    // Passive is a setting of the interface, not of the RIP service, hence the check on the port.
    EXPECT_EQ(rig.line("passive-interface ethernet 1"), "");
    EXPECT_EQ(rig.port(1).getRipPassive(), 1);
    EXPECT_EQ(rig.line("no passive-interface ethernet 1"), "");
    EXPECT_EQ(rig.port(1).getRipPassive(), 0);
    EXPECT_EQ(rig.line("passive-interface ethernet 2"), "\r\nInvalid input\r\n");

    EXPECT_EQ(rig.line("no network 10.1.0.0"), "");
    // Removing twice differs from adding twice: a network that is no longer listed is reported.
    EXPECT_EQ(rig.line("no network 10.1.0.0"), "% No such network\r\n");
    EXPECT_EQ(rig.line("no network x"), "% Invalid input\r\n");
    ASSERT_EQ(rip.getNetworks().size(), 2u);

    // RIP is switched off from global mode, so the router mode is left first.
    rig.type("exit\r");
    EXPECT_EQ(rig.line("no router rip"), "");
    EXPECT_FALSE(rip.isEnabled());
    EXPECT_EQ(rig.box.prompt(), "Router(config)#");
}

// --- ping, tracert and Ctrl+C -----------------------------------------------

TEST(RouterProbes, PingPrintsIntoTheConsoleAndEndsWithThePrompt)
{
    RouterRig rig;
    rig.configure();
    rig.type("end\r");
    // No prompt follows the echo: the console stays busy until the ping has finished and only then
    // shows it.
    EXPECT_EQ(rig.type("ping 192.168.1.2\r"), "Router#ping 192.168.1.2\r\n");
    EXPECT_TRUE(rig.box.isBusy());
    // Busy: typing does nothing.
    const std::string before = rig.box.text();
    rig.type("show version\r");
    EXPECT_EQ(rig.box.text(), before);
    // The replies come only as the simulated clock is moved on; without this run the console would
    // stay busy.
    rig.bench.runUntil(rig.bench.now() + 10e9);
    EXPECT_FALSE(rig.box.isBusy());
    const std::string& text = rig.box.text();
    EXPECT_NE(text.find("Odpoved od 192.168.1.2"), std::string::npos) << text;
    // "Router#" has 7 characters. The subtraction needs a text at least that long, which the
    // echoed line already ensures.
    EXPECT_EQ(text.substr(text.size() - 7), "Router#");
}

TEST(RouterProbes, TracertToNeighbourAndInterruptedTrace)
{
    RouterRig rig;
    rig.configure();
    rig.type("end\rexit\r");  // tracert is a user-mode command
    rig.type("tracert 192.168.1.2\r");
    rig.bench.runUntil(rig.bench.now() + 20e9);
    std::string text = rig.box.text();
    EXPECT_NE(text.find("Trasovanie cesty k 192.168.1.2"), std::string::npos) << text;
    // The prompt must follow the closing message directly, with nothing printed in between.
    EXPECT_NE(text.find("\tTrasovanie ukoncene\r\nRouter>"), std::string::npos) << text;

    // Nobody answers at .77: every hop times out until Ctrl+C.
    const std::size_t mark = rig.box.text().size();
    rig.type("tracert 192.168.1.77\r");
    rig.bench.runUntil(rig.bench.now() + 1e9);
    rig.box.typeChar(CConsoleBox::KEY_CTRL_C);
    // The flag is set as soon as the key arrives. The long run after it gives the trace time to
    // wind up and shows that no second hop is printed.
    EXPECT_TRUE(rig.r1.getTracert().isInterrupted());
    rig.bench.runUntil(rig.bench.now() + 60e9);
    text = rig.box.text().substr(mark);
    // The cut starts right after the old prompt, so the expected text opens with the typed command
    // and not with Router>.
    EXPECT_EQ(text,
              "tracert 192.168.1.77\r\n\r\nTrasovanie cesty k 192.168.1.77 s maximalnou dlzkou cesty 30.\r\n"
              "1.\t*\t*\t*\tVyprsal casovy limit ziadosti\r\nControl - C\r\nRouter>");
    EXPECT_FALSE(rig.box.isBusy());
}

TEST(RouterProbes, TracertTakesTheMostHops)
{
    struct Row {
        const char* line;
        const char* shown;
    };
    const Row rows[] = {
        {"tracert -h 2 192.168.1.2", "\r\nTrasovanie cesty k 192.168.1.2 s maximalnou dlzkou cesty 2.\r\n1."},
        {"tracert -h 300 192.168.1.2", "\r\n% Bad value for option -h, valid range is from 1 to 255.\r\n\r\nRouter>"},
    };
    for (const Row& row : rows) {
        RouterRig rig;
        rig.configure();
        rig.type("end\rexit\r");
        const std::size_t mark = rig.box.text().size();
        rig.type(std::string(row.line) + "\r");
        rig.bench.runUntil(rig.bench.now() + 20e9);
        const std::string text = rig.box.text().substr(mark);
        // rfind with position 0 can match only at the very start, so a result of 0 means the text
        // begins with the expected part. What follows "1." in the first row is left unchecked.
        EXPECT_EQ(text.rfind(std::string(row.line) + "\r\n" + row.shown, 0), 0u) << text;
        EXPECT_FALSE(rig.box.isBusy()) << row.line;
    }
}

TEST(RouterProbes, CommandStillRunningLeavesTheConsoleFree)
{
    RouterRig rig;
    rig.configure();
    rig.type("end\r");
    // The ping is started on the router itself and not by a typed line; the console uses the same
    // service but is not waiting for this run.
    C_Ping& p = rig.r1.getPing();
    ASSERT_TRUE(p.setTargetIp(ip(192, 168, 1, 2)));
    ASSERT_TRUE(p.start());
    // Unlike the ping typed on an idle router, the prompt returns at once: the service is taken,
    // so the console must not go busy over a run it did not start.
    EXPECT_EQ(rig.type("ping 192.168.1.2\r"), "Router#ping 192.168.1.2\r\nRouter#");
    EXPECT_FALSE(rig.box.isBusy());
}

// --- random typing -----------------------------------------------------------

// Random lines built from the trees' words, random values, control keys and
// bytes above 127, with the simulation running in between: nothing breaks,
// and mode, tree and prompt stay in step.
TEST(RouterConsoleRandom, RandomKeysKeepModeTreeAndPromptInStep)
{
    // Full keywords, abbreviations and values at or beyond the limits are mixed so that lines are
    // accepted as well as refused: 99999999999, for one, does not fit in 32 bits, and 120 is the
    // distance refused for static routes.
    const char* words[] = {"enable",
                           "en",
                           "conf",
                           "t",
                           "configure",
                           "terminal",
                           "interface",
                           "int",
                           "e",
                           "ethernet",
                           "0",
                           "1",
                           "2",
                           "00",
                           "exit",
                           "end",
                           "no",
                           "ip",
                           "address",
                           "route",
                           "router",
                           "rip",
                           "network",
                           "passive-interface",
                           "shutdown",
                           "show",
                           "sh",
                           "history",
                           "running-config",
                           "arp",
                           "interfaces",
                           "protocols",
                           "version",
                           "hostname",
                           "ping",
                           "tracert",
                           "description",
                           "192.168.1.2",
                           "10.0.0.0",
                           "255.0.0.0",
                           "255.255.255.0",
                           "0.0.0.0",
                           "120",
                           "254",
                           "300",
                           "-7",
                           "a",
                           "mask",
                           "<",
                           "spanning-tree",
                           "\xff\xfe",
                           "x",
                           "99999999999"};
    // 3 and 26 are the codes of Ctrl+C and Ctrl+Z, and 0x7f is DEL.
    const char keys[] = {'\r', '\t', '?', '\b', 3, 26, ' ', 0x7f, 1, '\n'};
    // A fixed seed lets a failing sequence be run again with the same build. An added or removed
    // rng() call shifts the values drawn after it.
    std::mt19937 rng(20240611);
    // One router for all rounds, so modes, host names, routes and running probes carry over from
    // one line to the next.
    RouterRig rig;
    rig.configure();
    for (int round = 0; round < 3000; ++round) {
        std::string keysTyped;
        const int count = int(rng() % 6);
        for (int w = 0; w < count; ++w)
            keysTyped += std::string(words[rng() % std::size(words)]) + (rng() % 8 ? " " : "");
        if (rng() % 3 == 0)
            keysTyped += keys[rng() % std::size(keys)];
        // About three times in four the line is entered; otherwise it ends in a random key and may
        // stay unfinished, so the next round types on behind it.
        keysTyped += rng() % 4 ? '\r' : keys[rng() % std::size(keys)];
        rig.type(keysTyped);
        if (rng() % 5 == 0)
            rig.box.pressKey(rng() % 2 ? ConsoleKey::up : ConsoleKey::down);
        // Advances the clock by 0 to 3 times 1e9, so new keys may arrive while a ping or tracert
        // is still running.
        rig.bench.runUntil(rig.bench.now() + double(rng() % 4) * 1e9);
        // ASSERT ends the test at the first mismatch, because later rounds build on the same state
        // and would fail for the same cause.
        ASSERT_EQ(rig.box.tree(), C_TreeCommandDlg::treeNumberOf(rig.box.mode())) << keysTyped;
        const std::string& p = rig.box.prompt();
        // back() on an empty string is undefined, so an empty prompt is turned into 0, which
        // matches neither sign and fails the check below.
        const char last = p.empty() ? 0 : p.back();
        // Only the last character is compared because a random hostname line can change the text
        // before it.
        ASSERT_EQ(last, rig.box.mode() == ConsoleMode::userMode ? '>' : '#') << keysTyped;
    }
    // Leave no trace running when the bench goes.
    rig.box.typeChar(CConsoleBox::KEY_CTRL_C);
    // Ctrl+C alone is not enough: an interrupted trace winds up only as the simulated clock runs
    // on.
    rig.bench.runUntil(rig.bench.now() + 60e9);
}

}  // namespace
