// The show commands of the router console, on a small configured router.
#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "net/c_arpcache.h"
#include "routerrig.h"

namespace {

// Compared byte for byte with the start of the answer, so spelling, tabs and line ends all have to
// match what the command prints.
const std::string ROUTE_HEADER = "\r\nCodes: C - connected, S - static, R - RIP,\r\n\t* - cendidate default\r\n\r\n";

// R1 configured as RouterRig::configure does, with one static route of each
// form, and the console in privileged mode. The route through the shut
// ethernet1 waits for its interface.
struct ShowRig : RouterRig {
    // configure() has to run first: it sets the interface addresses and leaves the console in
    // configuration mode, which is why the ip route lines follow without a "conf t". The closing
    // "end" brings the console back to privileged mode, where the tests type their show commands.
    ShowRig()
    {
        configure();
        type(
            "ip route 10.0.0.0 255.0.0.0 192.168.1.2\r"
            "ip route 172.16.0.0 255.255.0.0 ethernet 0\r"
            "ip route 20.0.0.0 255.0.0.0 192.168.1.2 5\r"
            "ip route 30.0.0.0 255.0.0.0 ethernet 1 7\r"
            "end\r");
    }
    // R2 advertises 192.168.1.0 and 172.20.0.0 (cabled to a second router
    // of its own); R1 runs RIP on 192.168.1.0.
    void startRip()
    {
        // The new interface becomes number 1 of R2. Its network can only be advertised once the
        // interface is up, so it gets an address, the shutdown is lifted and a cable is attached.
        r2.addInterface("00e0b0000b02");
        r2.getInterface(1)->setIpMask(ip(172, 20, 0, 1), ip(255, 255, 0, 0));
        r2.getRouterInterface(1)->setAdminShutdown(0);
        C_Router& r3 = bench.add<C_Router>("R3");
        r3.addInterface("00e0b0000c01");
        // R3 is never configured; it is only the far end of the cable that gives R2's second
        // interface its link.
        bench.connect(r2.getInterface(1), r3.getInterface(0));
        r2.getRipService()->addNetwork(ip(192, 168, 1, 0));
        r2.getRipService()->addNetwork(ip(172, 20, 0, 0));
        // The console is in privileged mode here, hence the "conf t". The \x1a (Ctrl-Z) leaves the
        // nested router mode for privileged mode in one step and needs no carriage return.
        type("conf t\rrouter rip\rnetwork 192.168.1.0\r\x1a");
    }
};

TEST(RouterShow, IpRouteOfARouterWithoutRoutes)
{
    // The bare rig has no addresses and no static routes, so not even a connected route follows
    // the header.
    RouterRig rig;
    EXPECT_EQ(rig.line("show ip route"), ROUTE_HEADER);
}

TEST(RouterShow, IpRouteByDistance)
{
    ShowRig rig;
    // Networks in descending order; the static form follows the next hop,
    // whatever the distance. The route through the shut interface is not
    // in the table.
    EXPECT_EQ(rig.line("show ip route"), ROUTE_HEADER +
                                             "C  192.168.1.0\t /24 is directly connected, ethernet0\r\n"
                                             "S  172.16.0.0\t /16 [1/1] is directly connected, ethernet0\r\n"
                                             "S  20.0.0.0\t /8 [5/1] via 192.168.1.2\r\n"
                                             "S  10.0.0.0\t /8 [1/1] via 192.168.1.2\r\n");
}

TEST(RouterShow, RunningConfig)
{
    ShowRig rig;
    // A third interface brings out the form for a port without an address; the two ports of the
    // rig both have one.
    rig.r1.addInterface("00e0a0000a03");  // no address, shut down
    // Static routes are written in descending order of network (172, 30, 20, 10), including the
    // one missing from the routing table. A distance is written only when it differs from 1, so
    // the 5 and the 7 appear and the other two lines end after the next hop or interface.
    EXPECT_EQ(rig.line("show running-config"),
              "\r\nCurrent configuration:\r\n!\r\nhostname Router\r\n!\r\n"
              "interface ethernet0\r\n"
              "  ip address 192.168.1.1 255.255.255.0\r\n!\r\n"
              "interface ethernet1\r\n"
              "  ip address 10.1.0.1 255.255.0.0\r\n  shutdown\r\n\r\n!\r\n"
              "interface ethernet2\r\n"
              "no ip address\r\nshutdown\r\n\r\n!\r\n"
              "\r\n"
              "\r\n"  // the connected route of ethernet0
              "ip route 172.16.0.0 255.255.0.0 ethernet 0\r\n"
              "ip route 30.0.0.0 255.0.0.0 ethernet 1 7\r\n"  // waits for ethernet1
              "ip route 20.0.0.0 255.0.0.0 192.168.1.2 5\r\n"
              "ip route 10.0.0.0 255.0.0.0 192.168.1.2\r\n"
              "!\r\n!\r\n"
              "\r\n");
}

TEST(RouterShow, RunningConfigRouteLinesTypeBackIn)
{
    ShowRig rig;
    rig.type("conf t\rip route 0.0.0.0 0.0.0.0 192.168.1.2 9\rend\r");
    EXPECT_NE(rig.line("show ip route").find("S* 0.0.0.0\t /0 [9/1] via 192.168.1.2\r\n"), std::string::npos);
    const std::string config = rig.line("show running-config");
    // This has to be a copy: the loop below removes entries from the router's own list, and the
    // copy is also what the retyped routes are compared with at the end.
    const std::vector<C_StaticRoute> typed = rig.r1.staticRoutes();
    ASSERT_EQ(typed.size(), 5u);
    // A route without a next hop was given by interface and is removed by interface number; the
    // others are removed by their next hop.
    for (const C_StaticRoute& r : typed)
        if (r.nextHop.isZero())
            rig.r1.removeStaticRouteOn(r.network, r.mask, r.interfaceIndex);
        else
            rig.r1.removeStaticRouteVia(r.network, r.mask, r.nextHop);
    ASSERT_TRUE(rig.r1.staticRoutes().empty());
    rig.type("conf t\r");
    std::size_t lines = 0;
    // Each pass cuts one line from "ip route " up to its line end and resumes the search there.
    // The blank line standing for the connected route does not contain the words, so only static
    // routes are counted.
    for (std::size_t at = 0; (at = config.find("ip route ", at)) != std::string::npos; ++lines) {
        const std::size_t end = config.find("\r\n", at);
        // An accepted route answers with a bare line end; an error message would show up here
        // together with the line that caused it.
        EXPECT_EQ(rig.line(config.substr(at, end - at)), "\r\n") << config.substr(at, end - at);
        at = end;
    }
    EXPECT_EQ(lines, 5u);
    const std::vector<C_StaticRoute>& again = rig.r1.staticRoutes();
    // The configuration lists routes by network, not in the order first typed, so only the
    // contents can be compared. The four-iterator form also fails when the two lists differ in
    // length.
    EXPECT_TRUE(std::is_permutation(typed.begin(), typed.end(), again.begin(), again.end()));
}

TEST(RouterShow, RunningConfigWithRip)
{
    ShowRig rig;
    rig.type("conf t\rrouter rip\rnetwork 192.168.1.0\rnetwork 10.1.0.0\r\x1a");
    const std::string text = rig.line("show running-config");
    // Two "!" lines in a row occur first after the static routes, so the cut leaves just the end
    // of the configuration, with the network statements in the order typed.
    EXPECT_EQ(text.substr(text.find("!\r\n!\r\n")),
              "!\r\n!\r\nrouter rip\r\nnetwork 192.168.1.0\r\nnetwork 10.1.0.0\r\n\r\n");
    // The hostname of the configuration is the one the prompt shows.
    rig.type("conf t\rhostname Edge\rend\r");
    EXPECT_NE(rig.line("show running-config").find("hostname Edge\r\n"), std::string::npos);
    EXPECT_EQ(rig.r1.getHostname(), "Edge");
}

// The RIP lines and the split horizon of the running configuration, typed
// into a router with the same interfaces, give the same configuration.
TEST(RouterShow, RunningConfigRipLinesTypeBackIn)
{
    // One bench at a time.
    auto rig = std::make_unique<ShowRig>();
    rig->type(
        "conf t\rinterface ethernet 0\rip split-horizon\rexit\r"
        "router rip\rnetwork 192.168.1.0\rnetwork 10.0.0.0\rnetwork 172.31.0.0\r"
        "passive-interface ethernet 1\r\x1a");
    const std::string text = rig->line("show running-config");
    rig.reset();
    EXPECT_NE(text.find("interface ethernet0\r\n  ip address 192.168.1.1 255.255.255.0\r\n  ip split-horizon\r\n!"),
              std::string::npos)
        << text;
    // Equal positions mean the ethernet1 block runs from its address straight to "shutdown", with
    // no split-horizon line between them.
    EXPECT_EQ(text.find("interface ethernet1\r\n  ip address 10.1.0.1 255.255.0.0\r\n  shutdown\r\n"),
              text.find("interface ethernet1"))
        << text;
    const std::size_t rip = text.find("router rip\r\n");
    ASSERT_NE(rip, std::string::npos) << text;
    // The RIP section closes the configuration, so everything from here to the end belongs to it.
    const std::string ripLines = text.substr(rip);
    EXPECT_EQ(ripLines,
              "router rip\r\nnetwork 192.168.1.0\r\nnetwork 10.0.0.0\r\nnetwork 172.31.0.0\r\n"
              "passive-interface ethernet 1\r\n\r\n");

    ShowRig again;
    // The split-horizon line sits in the interface block, outside ripLines, so it is typed
    // separately. "exit" returns to the level where "router rip" is accepted.
    again.type("conf t\rinterface ethernet 0\rip split-horizon\rexit\r");
    for (std::size_t at = 0; at < ripLines.size();) {
        const std::size_t end = ripLines.find("\r\n", at);
        // The section ends with an empty line, where end equals at; it is skipped, as it is not a
        // command. Adding 2 steps over the "\r\n".
        if (end != at) {
            EXPECT_EQ(again.line(ripLines.substr(at, end - at)), "") << ripLines.substr(at, end - at);
        }
        at = end + 2;
    }
    again.type("\x1a");
    // The whole text is compared, not just the RIP part, so a side effect of the retyped lines on
    // any other section would show.
    EXPECT_EQ(again.line("show running-config"), text);
    EXPECT_EQ(again.port(0).getRipPassive(), 0);
    EXPECT_EQ(again.port(1).getRipPassive(), 1);
    EXPECT_EQ(again.port(0).getRipSplitHorizon(), 1);
    EXPECT_EQ(again.port(1).getRipSplitHorizon(), 0);

    // Back to the default: the line goes.
    again.type("conf t\rinterface ethernet 0\rno ip split-horizon\r\x1a");
    EXPECT_EQ(again.port(0).getRipSplitHorizon(), 0);
    EXPECT_EQ(again.line("show running-config").find("split-horizon"), std::string::npos);
}

// An interface without a statement that sends all the same (no
// passive-interface) is written as the line that makes it so.
TEST(RouterShow, RunningConfigNamesAnActiveInterfaceWithoutStatement)
{
    ShowRig rig;
    rig.type("conf t\rrouter rip\rnetwork 192.168.1.0\rno passive-interface ethernet 1\r\x1a");
    const std::string text = rig.line("show running-config");
    EXPECT_NE(text.find("router rip\r\nnetwork 192.168.1.0\r\nno passive-interface ethernet 1\r\n"), std::string::npos)
        << text;
}

TEST(RouterShow, RunningConfigWithoutRipAfterNoRouterRip)
{
    ShowRig rig;
    // "exit" leaves router mode first, so that "no router rip" is typed at the configuration
    // level.
    rig.type("conf t\rrouter rip\rnetwork 192.168.1.0\rexit\rno router rip\rend\r");
    const std::string text = rig.line("show running-config");
    EXPECT_EQ(text.find("router rip"), std::string::npos) << text;
}

TEST(RouterShow, ArpListsTheOneCacheUnderEveryInterface)
{
    ShowRig rig;
    EXPECT_EQ(rig.line("show arp"),
              "Interface  ....: 192.168.1.1\r\n\r\n\tNet Address\tPhysical Address\r\n"
              "No item in Arp Cache\r\n\r\n"
              "Interface  ....: 10.1.0.1\r\n\r\n\tNet Address\tPhysical Address\r\n"
              "No item in Arp Cache\r\n\r\n");
    rig.r1.getArpCache().add("00e0b0000b01", ip(192, 168, 1, 2));
    rig.r1.getArpCache().add("00e0c0000c01", ip(192, 168, 1, 3));
    const std::string entries = "\t192.168.1.2\t00e0b0000b01\r\n\t192.168.1.3\t00e0c0000c01\r\n";
    EXPECT_EQ(rig.line("show arp"), "Interface  ....: 192.168.1.1\r\n\r\n\tNet Address\tPhysical Address\r\n" +
                                        entries +
                                        "\r\n\r\nInterface  ....: 10.1.0.1\r\n\r\n"
                                        "\tNet Address\tPhysical Address\r\n" +
                                        entries + "\r\n\r\n");
}

TEST(RouterShow, InterfacesAndProtocols)
{
    ShowRig rig;
    const std::string e0 = "Ethernet0 is up, line protocol is up\r\n\tInternet address is 192.168.1.1/24\r\n";
    const std::string e1 =
        "Ethernet1 is administratively down, line protocol is down\r\n\tInternet address is 10.1.0.1/16\r\n";
    // The three commands share the status and address lines but frame them differently: "show
    // interfaces" repeats "Global values:" for each interface and starts with a blank line, the
    // single-interface form has no blank line, and "show protocols" prints the heading once and
    // leaves out hardware address and queueing. The hardware address is regrouped in fours, so
    // 00e0a0000a02 becomes 00e0.a000.0a02.
    EXPECT_EQ(rig.line("show interfaces"), "\r\nGlobal values:\r\n\r\n" + e0 +
                                               "\tHardware address is 00e0.a000.0a01\r\n\tQueueing strategy: fifo\r\n"
                                               "Global values:\r\n\r\n" +
                                               e1 +
                                               "\tHardware address is 00e0.a000.0a02\r\n\tQueueing strategy: fifo\r\n");
    EXPECT_EQ(rig.line("show interface ethernet 1"),
              "Global values:\r\n\r\n" + e1 + "\tHardware address is 00e0.a000.0a02\r\n\tQueueing strategy: fifo\r\n");
    EXPECT_EQ(rig.line("show protocols"), "Global values:\r\n\r\n" + e0 + e1);
}

struct InterfaceWord {
    const char* word;
    // Empty when the word is refused, in which case the whole answer has to be the "Invalid input"
    // message.
    const char* firstLine;  // of the answer
};

TEST(RouterShow, InterfaceNumberWords)
{
    // Text after a leading digit is ignored and a plus sign is accepted, but "00" is refused
    // although its value is zero. "7" is a number without an interface, and the twenty nines
    // exceed even a 64-bit integer.
    const InterfaceWord cases[] = {
        {"0", "Global values:"},
        {"1abc", "Global values:"},
        {"+1", "Global values:"},
        {"7", ""},
        {"00", ""},
        {"-1", ""},
        {"x", ""},
        {"99999999999999999999", ""},
    };
    ShowRig rig;
    for (const InterfaceWord& c : cases) {
        const std::string out = rig.line(std::string("show interface ethernet ") + c.word);
        if (*c.firstLine)
            EXPECT_EQ(out.substr(0, out.find("\r\n")), c.firstLine) << c.word;
        else
            EXPECT_EQ(out, "\r\nInvalid input\r\n") << c.word;
    }
}

TEST(RouterShow, InterfaceStatusLine)
{
    // ethernet0 is cabled (linked) and starts shut down without an address.
    const struct {
        const char* name;
        // Brings port 0 of a fresh rig into the state under test; whatever it leaves alone keeps
        // its starting value.
        std::function<void(C_InterfaceRouter&)> act;
        const char* status;
        const char* address;
    } cases[] = {
        {"ShutDownWinsOverLink", [](C_InterfaceRouter& in) { in.setAddress(ip(192, 168, 1, 1), ip(255, 255, 255, 0)); },
         "Ethernet0 is administratively down, line protocol is down", "192.168.1.1/24"},
        {"NoLink",
         [](C_InterfaceRouter& in) {
             // The shutdown has to be lifted as well, since it would otherwise win over the
             // missing link and give "administratively down".
             in.setAdminShutdown(0);
             in.linkDown();
         },
         "Ethernet0 is down, line protocol is down", "0.0.0.0/0"},
        {"LineProtocolDown", [](C_InterfaceRouter& in) { in.setAdminShutdown(0); },
         "Ethernet0 is up, line protocol is down", "0.0.0.0/0"},
        {"Up",
         [](C_InterfaceRouter& in) {
             in.setAddress(ip(192, 168, 1, 1), ip(255, 255, 255, 0));
             in.setAdminShutdown(0);
         },
         "Ethernet0 is up, line protocol is up", "192.168.1.1/24"},
    };
    for (const auto& c : cases) {
        // A new rig for each case keeps one case's changes out of the next. It is not configured,
        // so ethernet1 gives the same shut, unaddressed lines every time.
        RouterRig rig;
        rig.type("enable\r");
        c.act(rig.port(0));
        EXPECT_EQ(rig.line("show protocols"), std::string("Global values:\r\n\r\n") + c.status +
                                                  "\r\n\tInternet address is " + c.address +
                                                  "\r\n"
                                                  "Ethernet1 is administratively down, line protocol is down\r\n"
                                                  "\tInternet address is 0.0.0.0/0\r\n")
            << c.name;
    }
}

TEST(RouterShow, IpProtocols)
{
    ShowRig rig;
    EXPECT_EQ(rig.line("show ip protocols"), "No routing protocol is running\r\n");
    rig.startRip();
    // Bench time is in nanoseconds, so this is 10 s. With an update every 30 s, the next one is
    // then due in 20 s, as expected below.
    rig.bench.runUntil(rig.bench.now() + 10e9);
    EXPECT_EQ(rig.line("show ip protocols"),
              "Routing Protocol is \"rip\"\r\n"
              "\tSending updates every 0:0:30 seconds, next due in 0:0:20 seconds\r\n"
              "\tInvalid after 0:3:0 ,flushed after 0:2:0 seconds\r\n"
              "\tDefault version contro: send version 1, receive version 1\r\n\r\n"
              "\tRouting for networks\r\n\t192.168.1.0\r\n");
}

TEST(RouterShow, RipRouteCountdownOverdueAndInvalid)
{
    ShowRig rig;
    rig.startRip();
    rig.bench.runUntil(rig.bench.now() + 5e9);
    std::string routes = rig.line("show ip route");
    // Learned about 5 s ago: the next refresh is due in 25 s.
    EXPECT_NE(routes.find("C  192.168.1.0\t /24 is directly connected, ethernet0\r\n"
                          "R  172.20.0.0\t /16 [120/1] via 192.168.1.2 , 0:0:25 , ethernet0\r\n"
                          "S  172.16.0.0"),
              std::string::npos)
        << routes;

    // R2 falls silent: the route is overdue (the countdown stops at zero),
    // then invalid until it is flushed.
    rig.r2.getRipService()->disable();
    // About 65 s after the last update: past the 30 s refresh but short of the 180 s limit, so the
    // metric is still 1.
    rig.bench.runUntil(rig.bench.now() + 60e9);
    routes = rig.line("show ip route");
    EXPECT_NE(routes.find("R  172.20.0.0\t /16 [120/1] via 192.168.1.2 , 0:0:0 , ethernet0\r\n"), std::string::npos)
        << routes;
    // Now about 215 s without an update, past the 180 s after which a route is invalid. It is
    // still listed, but with metric 16, RIP's infinity, and "possibly down" in place of the
    // countdown.
    rig.bench.runUntil(rig.bench.now() + 150e9);
    routes = rig.line("show ip route");
    EXPECT_NE(routes.find("R  172.20.0.0\t /16 [120/16] via 192.168.1.2 , possibly down , ethernet0\r\n"),
              std::string::npos)
        << routes;
}

TEST(RouterShow, HistoryNewestFirst)
{
    RouterRig rig;
    // The unknown command is recorded like a valid one, while the empty line from the second
    // carriage return is not. "show history" lists itself first, so a command is stored before it
    // is carried out.
    rig.type("show version\rbogus\r\r");
    EXPECT_EQ(rig.line("show history"), "\r\n\t% show history\r\n\t% bogus\r\n\t% show version\r\n");
    EXPECT_EQ(rig.box.historyBrowse(), 2);
}

}  // namespace
