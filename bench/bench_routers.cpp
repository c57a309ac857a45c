// A line of 16 routers running RIP, a host at each end pinging the other
// without end, unpaced for one simulated hour.
#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "net/c_consoleoutput.h"
#include "services/c_ping.h"
#include "support/countingconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Measures how fast a long line of routers simulates while RIP spreads the routes and two hosts
// ping each other from end to end. A helper gives a router one working port at a time and
// announces that port's network to RIP; the benchmark joins the routers port to port between the
// hosts. Each iteration starts from a new network with no routes set by hand, so the pings depend
// on what RIP has learned by then.
void addPort(C_Router& r, MacAddress mac, IpAddress address)
{
    const IpAddress mask(255, 255, 255, 0);
    r.addInterface(mac);
    // The port just added is the last one, hence count - 1.
    C_InterfaceRouter& i = *r.getRouterInterface(r.getInterfaceCount() - 1);
    i.setIpMask(address, mask);
    i.setAdminShutdown(0);
    r.getRipService()->addNetwork(address & mask);
}

void BM_RipLine16(benchmark::State& state)
{
    constexpr int ROUTERS = 16;
    constexpr double RUN_FOR = 3600e9;
    long replies = 0;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        NetworkBench bench;
        CountingConsole console;
        // Network k is 192.168.k.0/24; router k joins networks k and k + 1.
        C_Host& a = bench.add<C_Host>("A", MacAddress("00000000000a"));
        C_Host& b = bench.add<C_Host>("B", MacAddress("00000000000b"));
        a.getInterface(0)->setIpMask(IpAddress(192, 168, 0, 10), IpAddress(255, 255, 255, 0));
        b.getInterface(0)->setIpMask(IpAddress(192, 168, ROUTERS, 10), IpAddress(255, 255, 255, 0));
        a.setDefaultGateway(IpAddress(192, 168, 0, 1));
        // Host B sits on network 16, where the last router's second port has the address ending in
        // 2; host A uses the first router's port ending in 1.
        b.setDefaultGateway(IpAddress(192, 168, ROUTERS, 2));
        bench.attachConsole(a, &console);
        bench.attachConsole(b, &console);
        C_Interface* left = a.getInterface(0);
        for (int k = 0; k < ROUTERS; ++k) {
            char name[16], mac[32];
            std::snprintf(name, sizeof name, "R%d", k);
            C_Router& r = bench.add<C_Router>(name);
            std::snprintf(mac, sizeof mac, "0000000001%02x", 2 * k);
            addPort(r, *MacAddress::parse(mac), IpAddress(192, 168, std::uint8_t(k), 1));
            std::snprintf(mac, sizeof mac, "0000000001%02x", 2 * k + 1);
            addPort(r, *MacAddress::parse(mac), IpAddress(192, 168, std::uint8_t(k + 1), 2));
            bench.connect(left, r.getInterface(0));
            // The second port becomes the loose end that the next router, or finally host B, is
            // cabled to.
            left = r.getInterface(1);
        }
        bench.connect(left, b.getInterface(0));
        for (auto [from, to] : {std::pair{&a, IpAddress(192, 168, ROUTERS, 10)}, {&b, IpAddress(192, 168, 0, 10)}}) {
            C_Ping& ping = from->getPing();
            ping.setCount(0);
            (void)ping.setTargetIp(to);
            (void)ping.start();
        }
        // The hour includes the time RIP needs to spread the routes, so the early echoes are sent
        // while routes are still missing.
        const auto start = std::chrono::steady_clock::now();
        bench.runUntil(RUN_FOR);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += bench.now() * 1e-9;
        replies += console.replies;
        state.PauseTiming();
        bench.log();  // drop the lines outside the measurement
        state.ResumeTiming();
    }
    state.SetItemsProcessed(replies);
    state.counters["sim_per_wall"] = simulated / wall;
}
BENCHMARK(BM_RipLine16)->Unit(benchmark::kMillisecond);

}  // namespace
