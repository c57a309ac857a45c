#pragma once
// A router whose console is a real router console box, cabled to a second
// router, on a network bench; and the helpers of the router console tests.
#include <cstdio>
#include <string>
#include <string_view>

#include "commands/c_routercommands.h"
#include "console/c_routerconsole.h"
#include "consoletest.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "net/c_routetable.h"
#include "support/boxconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

inline IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

inline std::string routeText(const C_RouteTable& t)
{
    std::string s;
    for (const RouteEntry& e : t.getEntries()) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s/%s via %s if%d d%d m%d;", CConsoleBox::formatIp(e.network).c_str(),
                      CConsoleBox::formatIp(e.mask).c_str(), CConsoleBox::formatIp(e.nextHop).c_str(), e.interfaceIndex,
                      e.distance, e.metric);
        s += buf;
    }
    return s;
}

// Router R1 with two interfaces; ethernet0 is cabled to R2 (192.168.1.2/24).
// The box is R1's console. R1 itself is configured through the console.
struct RouterRig {
    NetworkBench bench;
    C_Router& r1 = bench.add<C_Router>("R1");
    C_Router& r2 = bench.add<C_Router>("R2");
    C_RouterConsole box{commandTrees()};
    BoxConsole output{box};

    RouterRig()
    {
        r1.addInterface("00e0a0000a01");
        r1.addInterface("00e0a0000a02");
        r2.addInterface("00e0b0000b01");
        r2.getInterface(0)->setIpMask(ip(192, 168, 1, 2), ip(255, 255, 255, 0));
        r2.getRouterInterface(0)->setAdminShutdown(0);
        bench.connect(r1.getInterface(0), r2.getInterface(0));
        box.setCommandRunner([this](const ConsoleCommand& command) { return runRouterCommand(r1, command); });
        bench.attachConsole(r1, &output);
        box.attachWindow();
        bench.runUntil(1e3);  // the link comes up
    }

    // Types the keys; returns the text from the start of the line typed on.
    std::string type(std::string_view keys)
    {
        const std::size_t mark = box.text().size() - box.lastLine().size();
        for (char c : keys)
            box.typeChar(c);
        return box.text().substr(mark);
    }
    // One line and Enter: what the console printed between the echo of the
    // line and the prompt that follows it.
    std::string line(const std::string& text)
    {
        const std::string shown = type(text + "\r");
        const std::size_t start = shown.find("\r\n") + 2;
        return shown.substr(start, shown.size() - start - box.prompt().size());
    }
    // ethernet0 at 192.168.1.1/24, up; ethernet1 at 10.1.0.1/16, left shut
    // down; the console is left in global configuration mode.
    void configure()
    {
        type(
            "enable\rconfigure terminal\r"
            "interface ethernet 0\rip address 192.168.1.1 255.255.255.0\rno shutdown\rexit\r"
            "interface ethernet 1\rip address 10.1.0.1 255.255.0.0\rexit\r");
    }
    C_InterfaceRouter& port(int i) { return *r1.getRouterInterface(i); }
};
