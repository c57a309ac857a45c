// 64 hosts on 8 switches, every host pinging another without end, unpaced.
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "net/c_consoleoutput.h"
#include "services/c_ping.h"
#include "support/countingconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Builds a line of switches with eight hosts each, lets every host ping a host on the next switch
// and measures how fast the simulation advances. Each iteration uses a new network and one console
// shared by all hosts, whose reply count is therefore the total for the network. Only the run
// itself is timed for sim_per_wall, while the benchmark's own timer also covers building the
// network.
void BM_PingStorm64(benchmark::State& state)
{
    constexpr int SWITCHES = 8;
    constexpr int HOSTS_PER_SWITCH = 8;
    constexpr int HOSTS = SWITCHES * HOSTS_PER_SWITCH;
    constexpr double RUN_FOR = 60e9;
    long replies = 0;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        NetworkBench bench;
        CountingConsole console;
        std::vector<C_Host*> hosts;
        C_Switch* previous = nullptr;
        for (int s = 0; s < SWITCHES; ++s) {
            char name[16];
            std::snprintf(name, sizeof name, "S%d", s);
            C_Switch& sw = bench.add<C_Switch>(name);
            // Ports 0..7 hosts, 8 to the previous switch, 9 to the next.
            sw.addInterfaces("0000000000ff", HOSTS_PER_SWITCH + 2);
            // Links the previous switch's port 9 to this one's port 8. The first switch has
            // nothing to link to, and without a link back from the last the line has no loop for
            // broadcasts to circle in.
            if (previous)
                bench.connect(previous->getInterface(HOSTS_PER_SWITCH + 1), sw.getInterface(HOSTS_PER_SWITCH));
            for (int h = 0; h < HOSTS_PER_SWITCH; ++h) {
                // Numbers run on across the switches: host 5 on switch 3 is n = 29, named H29,
                // with a MAC ending in 1d and the address 10.0.0.30.
                const int n = s * HOSTS_PER_SWITCH + h;
                char hostName[16], mac[16];
                std::snprintf(hostName, sizeof hostName, "H%d", n);
                std::snprintf(mac, sizeof mac, "0000000001%02x", n);
                C_Host& host = bench.add<C_Host>(hostName, *MacAddress::parse(mac));
                host.getInterface(0)->setIpMask(IpAddress(10, 0, 0, std::uint8_t(n + 1)), IpAddress(255, 255, 255, 0));
                bench.attachConsole(host, &console);
                bench.connect(host.getInterface(0), sw.getInterface(h));
                hosts.push_back(&host);
            }
            previous = &sw;
        }
        // Each host pings the one at the same place on the next switch.
        for (int n = 0; n < HOSTS; ++n) {
            C_Ping& ping = hosts[std::size_t(n)]->getPing();
            ping.setCount(0);
            // Host 29 pings host 37, one link away; host 61 wraps to host 5, seven links back
            // along the line.
            const int target = (n + HOSTS_PER_SWITCH) % HOSTS;
            (void)ping.setTargetIp(IpAddress(10, 0, 0, std::uint8_t(target + 1)));
            (void)ping.start();
        }
        const auto start = std::chrono::steady_clock::now();
        bench.runUntil(RUN_FOR);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Simulated time is in nanoseconds, so RUN_FOR is 60 s.
        simulated += bench.now() * 1e-9;
        replies += console.replies;
        state.PauseTiming();
        bench.log();  // drop the lines outside the measurement
        state.ResumeTiming();
    }
    state.SetItemsProcessed(replies);
    // Simulated seconds per wall second: above 1 the simulation is faster than real time.
    state.counters["sim_per_wall"] = simulated / wall;
}
BENCHMARK(BM_PingStorm64)->Unit(benchmark::kMillisecond);

}  // namespace
