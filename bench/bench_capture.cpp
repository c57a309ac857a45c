// The cost of recording: the ping storm of 64 hosts on 8 switches, once
// unrecorded and once with every cable recorded into one pcapng file.
// Compare items_per_second (replies) and sim_per_wall of the two.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "capture/c_capturerecorder.h"
#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "services/c_ping.h"
#include "support/countingconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

// Builds a line of switches with hosts on them, starts an endless ping from each host and times
// how fast the simulation runs, once with an idle recorder and once with a recording one. The
// argument chooses: 0 leaves the cables unrecorded, 1 passes them all to the recorder. Each
// iteration builds a new network, so the cables must be collected before recording starts and
// recording must start before the pings. Replies, simulated seconds and wall seconds are summed
// over the iterations and turned into counters at the end.
void BM_PingStormRecorded(benchmark::State& state)
{
    constexpr int SWITCHES = 8;
    constexpr int HOSTS_PER_SWITCH = 8;
    constexpr int HOSTS = SWITCHES * HOSTS_PER_SWITCH;
    constexpr double RUN_FOR = 60e9;
    const bool record = state.range(0) != 0;
    // The process id in the name keeps two benchmark processes running side by side from writing
    // to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelvaran-bench-" + std::to_string(::getpid()) + ".pcapng"))
            .string();
    long replies = 0, frames = 0;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        NetworkBench bench;
        CountingConsole console;
        C_CaptureRecorder recorder(bench.events());
        // The recorder follows the events in both variants, so the unrecorded run still includes
        // whatever an idle follower costs.
        bench.events().followers.push_back(&recorder);
        std::vector<CaptureCable> cables;
        std::vector<C_Host*> hosts;
        C_Switch* previous = nullptr;
        for (int s = 0; s < SWITCHES; ++s) {
            char name[16];
            std::snprintf(name, sizeof name, "S%d", s);
            C_Switch& sw = bench.add<C_Switch>(name);
            // Ten ports: 0 to 7 for hosts, 8 to the previous switch, 9 to the next. Port 8 of the
            // first switch and port 9 of the last stay unconnected.
            sw.addInterfaces("0000000000ff", HOSTS_PER_SWITCH + 2);
            if (previous)
                cables.push_back(
                    {&bench.connect(previous->getInterface(HOSTS_PER_SWITCH + 1), sw.getInterface(HOSTS_PER_SWITCH)),
                     name});
            for (int h = 0; h < HOSTS_PER_SWITCH; ++h) {
                const int n = s * HOSTS_PER_SWITCH + h;
                char hostName[16], mac[16];
                std::snprintf(hostName, sizeof hostName, "H%d", n);
                // Two hex digits complete the 12 that make up a MAC: host 3 of switch 2 is n = 19,
                // so its MAC ends in 13 and its address is 10.0.0.20.
                std::snprintf(mac, sizeof mac, "0200000001%02x", n);
                C_Host& host = bench.add<C_Host>(hostName, *MacAddress::parse(mac));
                host.getInterface(0)->setIpMask(IpAddress(10, 0, 0, std::uint8_t(n + 1)), IpAddress(255, 255, 255, 0));
                bench.attachConsole(host, &console);
                cables.push_back({&bench.connect(host.getInterface(0), sw.getInterface(h)), hostName});
                hosts.push_back(&host);
            }
            previous = &sw;
        }
        // Any text returned counts as a failure, and the loop is left before a ping is started.
        if (record && !recorder.startAll(cables, path, "bench").empty()) {
            state.SkipWithError("cannot record");
            break;
        }
        for (int n = 0; n < HOSTS; ++n) {
            C_Ping& ping = hosts[std::size_t(n)]->getPing();
            ping.setCount(0);
            // Host 19 pings host 27; host 60 wraps round to host 4, so the last switch's pings
            // cross the whole line.
            const int target = (n + HOSTS_PER_SWITCH) % HOSTS;
            (void)ping.setTargetIp(IpAddress(10, 0, 0, std::uint8_t(target + 1)));
            (void)ping.start();
        }
        // Building the network stays out of sim_per_wall, but not out of items_per_second, which
        // uses the benchmark's own timer.
        const auto start = std::chrono::steady_clock::now();
        bench.runUntil(RUN_FOR);
        std::string summary;
        if (record)
            (void)recorder.stopAll(summary);  // the last write belongs to the cost
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += bench.now() * 1e-9;
        replies += console.replies;
        // atol reads the number the summary begins with and gives 0 when there is none, as in the
        // unrecorded run.
        frames += long(std::atol(summary.c_str()));
        state.PauseTiming();
        bench.log();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(replies);
    state.counters["sim_per_wall"] = simulated / wall;
    state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_PingStormRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
