// Large networks, unpaced: flat LANs of hosts on a tree of 8-port switches,
// and LANs joined by routers on a backbone, every host pinging without end.
// Besides sim_per_wall each run reports the share of echoes answered, the
// ARP requests sent and the packets dropped after waiting for ARP (counted
// in the log), the peak resident memory during the run and the heap
// allocations per frame handled by an IP interface after the first
// simulated second (when the ARP caches and pools have filled).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloccount.h"
#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_switch.h"
#include "net/logsink.h"
#include "services/c_ping.h"
#include "support/countingconsole.h"
#include "support/networkbench.h"

using namespace testing_support;

namespace {

constexpr int SWITCH_PORTS = 8;
// The resident memory is sampled and the log emptied every STEP of
// simulated time, as a front end would drain it between its frames.
constexpr double STEP = 10e6;
constexpr double WARM_UP = 1e9;

// Resident memory of the process now, MB (read without touching the heap).
double residentMb()
{
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0.0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    long pages = 0, resident = 0;
    if (n <= 0 || std::sscanf(text, "%ld %ld", &pages, &resident) != 2)
        return 0.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The address kind:00:n (n as 32 bits).
MacAddress macText(int kind, int n)
{
    return MacAddress::fromInt(std::uint64_t(kind) << 40 | unsigned(n));
}

// A tree of 8-port switches above the given stations: each leaf switch
// takes 7 stations and an uplink, each switch above takes 7 switches and
// an uplink, up to one root. Returns the root.
C_Switch* switchTree(NetworkBench& bench, const std::vector<C_Interface*>& stations, const std::string& prefix)
{
    std::vector<C_Interface*> below = stations;
    int level = 0;
    int made = 0;
    for (;;) {
        const int groups = int((below.size() + SWITCH_PORTS - 2) / (SWITCH_PORTS - 1));
        std::vector<C_Interface*> uplinks;
        C_Switch* last = nullptr;
        for (int g = 0; g < groups; ++g) {
            char name[32];
            std::snprintf(name, sizeof name, "%sS%d_%d", prefix.c_str(), level, g);
            C_Switch& sw = bench.add<C_Switch>(name);
            sw.addInterfaces(macText(0xfe, ++made), SWITCH_PORTS);
            const std::size_t first = std::size_t(g) * (SWITCH_PORTS - 1);
            const std::size_t end = std::min(below.size(), first + SWITCH_PORTS - 1);
            for (std::size_t i = first; i < end; ++i)
                bench.connect(below[i], sw.getInterface(int(i - first)));
            uplinks.push_back(sw.getInterface(SWITCH_PORTS - 1));
            last = &sw;
        }
        if (groups == 1)
            return last;
        below = uplinks;
        ++level;
    }
}

IpAddress hostIp(int network, int n)
{
    return IpAddress(10, std::uint8_t(network), std::uint8_t(n / 250), std::uint8_t(n % 250 + 1));
}

struct Run {
    long replies = 0;
    long results = 0;
    double simulated = 0.0;
    double wall = 0.0;
    double peakMb = 0.0;
    std::uint64_t allocations = 0;
    long frames = 0;
    long arpRequests = 0;
    long pendingDropped = 0;
};

// Counts the log lines of interest as they are written (the tail alone
// would lose them when a step writes more lines than it keeps).
void countLog(Run& run)
{
    logSink().setTee([&run](std::string_view line) {
        if (line.find(" poslal ziadost o MAC pre IP: ") != std::string_view::npos)
            ++run.arpRequests;
        else if (line.find(" vyhadzuje z cakajucich paketov paket") != std::string_view::npos)
            ++run.pendingDropped;
    });
}

// Takes the log lines written so far, as a front end would (into lines it
// keeps from one frame to the next).
void takeLog()
{
    static std::vector<std::string> lines;
    (void)logSink().drainInto(lines);
}

// Runs the bench for `duration` ns in steps, emptying the log and sampling
// the resident memory at each step; `start` runs first, inside the
// measurement.
void runMeasured(NetworkBench& bench, double duration, Run& run, const std::vector<C_Interface*>& ipInterfaces,
                 const std::function<void()>& start)
{
    auto framesSoFar = [&] {
        long frames = 0;
        for (C_Interface* i : ipInterfaces)
            frames += i->framesHandled();
        return frames;
    };
    long framesBefore = 0;
    std::uint64_t allocationsBefore = 0;
    countLog(run);
    const auto began = std::chrono::steady_clock::now();
    start();
    for (double t = STEP; t <= duration; t += STEP) {
        bench.runUntil(t);
        takeLog();
        run.peakMb = std::max(run.peakMb, residentMb());
        if (t == WARM_UP) {
            framesBefore = framesSoFar();
            allocationsBefore = heapAllocations();
        }
    }
    run.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    run.allocations += heapAllocations() - allocationsBefore;
    takeLog();
    logSink().setTee(nullptr);
    run.simulated += bench.now() * 1e-9;
    run.frames += framesSoFar() - framesBefore;
}

void report(benchmark::State& state, const Run& run)
{
    state.SetItemsProcessed(run.replies);
    state.counters["sim_per_wall"] = run.simulated / run.wall;
    state.counters["answered"] = run.results ? double(run.replies) / double(run.results) : 0.0;
    state.counters["echoes"] = double(run.results);
    state.counters["arp_requests"] = double(run.arpRequests);
    state.counters["pending_dropped"] = double(run.pendingDropped);
    state.counters["peak_rss_mb"] = run.peakMb;
    state.counters["allocs_per_frame"] = run.frames ? double(run.allocations) / double(run.frames) : 0.0;
}

void startPing(C_Host& host, IpAddress target)
{
    C_Ping& ping = host.getPing();
    ping.setCount(0);
    (void)ping.setTargetIp(target);
    (void)ping.start();
}

// The flat LAN: `count` hosts in 10.0.0.0/16 under a tree of switches,
// their consoles counted, the log emptied. `ports` gets the hosts'
// interfaces.
std::vector<C_Host*> flatLan(NetworkBench& bench, CountingConsole& console, int count,
                             std::vector<C_Interface*>& ports)
{
    std::vector<C_Host*> hosts;
    for (int n = 0; n < count; ++n) {
        C_Host& host = bench.add<C_Host>("H" + std::to_string(n), macText(0, n + 1));
        host.getInterface(0)->setIpMask(hostIp(0, n), IpAddress(255, 255, 0, 0));
        bench.attachConsole(host, &console);
        hosts.push_back(&host);
        ports.push_back(host.getInterface(0));
    }
    switchTree(bench, ports, "");
    logSink().clear();
    return hosts;
}

// N hosts on one switch tree, 7 to a leaf; host n pings host n + 7, the
// one at the same place on the next leaf. Arguments: hosts, simulated
// seconds, and the span (ms) over which the pings start one after another
// (0: all at once).
void BM_FlatLan(benchmark::State& state)
{
    const int hostCount = int(state.range(0));
    const double runFor = double(state.range(1)) * 1e9;
    const double span = double(state.range(2)) * 1e6;
    Run run;
    for (auto _ : state) {
        NetworkBench bench;
        CountingConsole console;
        std::vector<C_Interface*> ports;
        const std::vector<C_Host*> hosts = flatLan(bench, console, hostCount, ports);
        runMeasured(bench, runFor, run, ports, [&] {
            for (int n = 0; n < hostCount; ++n) {
                bench.runUntil(span * n / hostCount);
                startPing(*hosts[std::size_t(n)], hostIp(0, (n + SWITCH_PORTS - 1) % hostCount));
            }
        });
        run.replies += console.replies;
        run.results += console.results;
        logSink().clear();
    }
    report(state, run);
}
BENCHMARK(BM_FlatLan)->Name("BM_FlatLan256")->Args({256, 10, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlatLan)->Name("BM_FlatLan1024")->Args({1024, 10, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The flat LAN of 1 024 hosts over the first wave of MAC ageing: every
// switch learned every address in the first ARP round, and most of those
// entries, never refreshed, reach their lifetime together at about 300 s.
// Reports the wall time per simulated second from 10 s to 290 s and from
// 300 s to 330 s, and their ratio.
void BM_FlatLanAgeing(benchmark::State& state)
{
    constexpr int HOSTS = 1024;
    constexpr double BEFORE_FROM = 10e9, BEFORE_TO = 290e9, AFTER_FROM = 300e9, AFTER_TO = 330e9;
    double before = 0.0, after = 0.0;
    long replies = 0, results = 0;
    for (auto _ : state) {
        NetworkBench bench;
        CountingConsole console;
        std::vector<C_Interface*> ports;
        const std::vector<C_Host*> hosts = flatLan(bench, console, HOSTS, ports);
        for (int n = 0; n < HOSTS; ++n)
            startPing(*hosts[std::size_t(n)], hostIp(0, (n + SWITCH_PORTS - 1) % HOSTS));
        auto wallOf = [&](double from, double to) {
            bench.runUntil(from);
            takeLog();
            const auto began = std::chrono::steady_clock::now();
            for (double t = from + STEP; t <= to; t += STEP) {
                bench.runUntil(t);
                takeLog();
            }
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
        before += wallOf(BEFORE_FROM, BEFORE_TO) / ((BEFORE_TO - BEFORE_FROM) * 1e-9);
        after += wallOf(AFTER_FROM, AFTER_TO) / ((AFTER_TO - AFTER_FROM) * 1e-9);
        replies += console.replies;
        results += console.results;
        logSink().clear();
    }
    const double runs = double(state.iterations());
    state.counters["before_ms_per_sim_s"] = 1e3 * before / runs;
    state.counters["after_ms_per_sim_s"] = 1e3 * after / runs;
    state.counters["after_over_before"] = before > 0 ? after / before : 0.0;
    state.counters["answered"] = results ? double(replies) / double(results) : 0.0;
    state.counters["echoes"] = double(results);
}
BENCHMARK(BM_FlatLanAgeing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Larger LANs take a while: registered only when KELVARAN_BENCH_LARGE is
// set, to the number of hosts, or to anything else (a number not above 14
// included) for 2 000 and 5 000 hosts.
const bool largeLan = [] {
    const char* value = std::getenv("KELVARAN_BENCH_LARGE");
    if (!value)
        return false;
    const int hosts = std::atoi(value);
    std::vector<int> sizes{2000, 5000};
    if (hosts > 2 * (SWITCH_PORTS - 1))
        sizes = {hosts};
    // All pings at once, and started one after another over a second.
    for (const int n : sizes)
        for (const int span : {0, 1000})
            benchmark::RegisterBenchmark(("BM_FlatLan" + std::to_string(n)).c_str(), BM_FlatLan)
                ->Args({n, 10, span})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
    return true;
}();

// 16 LANs of 32 hosts, each on its own switch tree with its router; the
// routers meet on one backbone switch and know every other LAN by a static
// route. Host k of LAN j pings host k of LAN j + 1.
void BM_Routed512(benchmark::State& state)
{
    constexpr int LANS = 16;
    constexpr int HOSTS_PER_LAN = 32;
    constexpr double RUN_FOR = 60e9;
    const IpAddress lanMask(255, 255, 0, 0);
    const IpAddress backboneMask(255, 255, 255, 0);
    auto backboneIp = [](int j) { return IpAddress(10, 255, 0, std::uint8_t(j + 1)); };
    auto gatewayIp = [](int j) { return IpAddress(10, std::uint8_t(j), 255, 254); };
    Run run;
    for (auto _ : state) {
        NetworkBench bench;
        CountingConsole console;
        std::vector<C_Host*> hosts;
        std::vector<C_Interface*> ipInterfaces;
        C_Switch& backbone = bench.add<C_Switch>("BB");
        backbone.addInterfaces(macText(0xfd, 0), LANS);
        for (int j = 0; j < LANS; ++j) {
            C_Router& r = bench.add<C_Router>("R" + std::to_string(j));
            r.addInterface(macText(0xfc, 2 * j));
            r.addInterface(macText(0xfc, 2 * j + 1));
            C_InterfaceRouter& lan = *r.getRouterInterface(0);
            C_InterfaceRouter& up = *r.getRouterInterface(1);
            lan.setIpMask(gatewayIp(j), lanMask);
            lan.setAdminShutdown(0);
            up.setIpMask(backboneIp(j), backboneMask);
            up.setAdminShutdown(0);
            for (int k = 0; k < LANS; ++k)
                if (k != j)
                    r.getRouteTable().addRoute(IpAddress(10, std::uint8_t(k), 0, 0), lanMask, backboneIp(k), 1, 1, 1);
            bench.connect(&up, backbone.getInterface(j));
            ipInterfaces.push_back(&lan);
            ipInterfaces.push_back(&up);
            std::vector<C_Interface*> stations;
            for (int n = 0; n < HOSTS_PER_LAN; ++n) {
                C_Host& host =
                    bench.add<C_Host>("H" + std::to_string(j) + "_" + std::to_string(n), macText(j + 1, n + 1));
                host.getInterface(0)->setIpMask(hostIp(j, n), lanMask);
                host.setDefaultGateway(gatewayIp(j));
                bench.attachConsole(host, &console);
                hosts.push_back(&host);
                stations.push_back(host.getInterface(0));
                ipInterfaces.push_back(host.getInterface(0));
            }
            stations.push_back(&lan);
            switchTree(bench, stations, "L" + std::to_string(j));
        }
        logSink().clear();
        runMeasured(bench, RUN_FOR, run, ipInterfaces, [&] {
            for (int j = 0; j < LANS; ++j)
                for (int n = 0; n < HOSTS_PER_LAN; ++n)
                    startPing(*hosts[std::size_t(j * HOSTS_PER_LAN + n)], hostIp((j + 1) % LANS, n));
        });
        run.replies += console.replies;
        run.results += console.results;
        logSink().clear();
    }
    report(state, run);
}
BENCHMARK(BM_Routed512)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
