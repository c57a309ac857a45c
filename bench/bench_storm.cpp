// Memory under load: a broadcast storm (a plain switch with two cables to
// one hub and one ARP request) run through kelvaran-cli's interpreter, and
// what one device of each kind costs once the simulation has made it.
#include <chrono>
#include <functional>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_memoryguard.h"
#include "app/c_simulator.h"
#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "document/cwselement.h"
#include "kernel/pacer.h"
#include "net/logsink.h"
#include "net/writelog.h"

namespace {

constexpr double MB = 1024.0 * 1024.0;

// Arg: simulated milliseconds per iteration. Counters: the resident set
// after the first and after the last iteration, and simulated seconds per
// wall second.
void BM_Storm(benchmark::State& state)
{
    std::ostringstream out;
    C_Cli cli(out, true);
    for (const char* line : {"speed max", "add switch", "add hub", "add host", "connect Switch_1 Hub_2",
                             "connect Switch_1 Hub_2", "connect Host_3 Hub_2",
                             "host Host_3 - - 10.0.0.1 255.0.0.0 0.0.0.0 0", "console Host_3", "enter ping 10.0.0.2"})
        cli.execute(line);
    const std::string wait = "wait " + std::to_string(double(state.range(0)) / 1000.0);
    double first = 0, wall = 0, simulated = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        cli.execute(wait);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        simulated += double(state.range(0)) / 1000.0;
        if (first == 0)
            first = double(residentBytes()) / MB;
        logSink().clear();
    }
    state.counters["rss_first_MB"] = first;
    state.counters["rss_last_MB"] = double(residentBytes()) / MB;
    state.counters["sim_per_wall"] = simulated / wall;
    if (cli.failures() != 0)
        state.SkipWithError(out.str().c_str());
    pacer().setSpeed(Pacer::REAL_TIME);
    clearMacPool();
}
BENCHMARK(BM_Storm)->Arg(1)->Arg(10)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Makes `devices` elements of the kinds `kindOf(i)` gives, runs them for a
// simulated second and reports the resident bytes they added per device.
void deviceBytes(benchmark::State& state, int devices, const std::function<std::int32_t(int)>& kindOf)
{
    setLogDestination(LOG_TO_LIST);
    pacer().setSpeed(Pacer::MAX_SPEED);
    double perDevice = 0;
    for (auto _ : state) {
        C_Application app;
        app.startSimulation(true);
        const std::size_t before = residentBytes();
        for (int i = 0; i < devices; ++i)
            app.createElement(kindOf(i), 40 * (i % 100), 40 * (i / 100));
        double now = 0;
        simulationCall([&] { now = C_Simulator::running()->time(); });
        simulationRunUntil(now + 1e9);
        perDevice = (double(residentBytes()) - double(before)) / devices;
        state.PauseTiming();
        app.stopSimulation();
        logSink().clear();
        clearMacPool();
        state.ResumeTiming();
    }
    state.counters["bytes_per_device"] = perDevice;
    pacer().setSpeed(Pacer::REAL_TIME);
}

// Arg: the element kind. Counter: resident bytes per device, 2000 of them
// made and run for a simulated second. Run one kind per process for a
// clean figure (--benchmark_filter=BM_DeviceBytes/1).
void BM_DeviceBytes(benchmark::State& state)
{
    const auto kind = std::int32_t(state.range(0));
    deviceBytes(state, 2000, [kind](int) { return kind; });
}
BENCHMARK(BM_DeviceBytes)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 10 000-device document of BM_BuildAndSave10000 (every fifth device
// a switch, the others hosts) made by the simulation and run for a
// simulated second. Counter: resident bytes per device.
void BM_DocumentBytes10000(benchmark::State& state)
{
    deviceBytes(state, 10000, [](int i) { return i % 5 == 0 ? KIND_SWITCH : KIND_HOST; });
}
BENCHMARK(BM_DocumentBytes10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
