// Set-up at scale: 10 000 devices placed in the editor, made by the
// simulation at its next refresh pass, and the topology saved.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_simulator.h"
#include "document/c_macpool.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/logsink.h"
#include "net/writelog.h"

namespace {

void BM_BuildAndSave10000(benchmark::State& state)
{
    constexpr int DEVICES = 10000;
    setLogDestination(LOG_TO_LIST);
    pacer().setSpeed(Pacer::MAX_SPEED);
    char dir[] = "/tmp/kelvaran-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = std::string(dir) + "/big.ntw";
    for (auto _ : state) {
        C_Application app;
        app.startSimulation(true);
        // Every fifth device a switch, the others hosts, on a grid.
        for (int i = 0; i < DEVICES; ++i)
            app.createElement(i % 5 == 0 ? KIND_SWITCH : KIND_HOST, 40 * (i % 100), 40 * (i / 100));
        double now = 0;
        simulationCall([&] { now = C_Simulator::running()->time(); });
        simulationRunUntil(now + 1e9);
        const std::string error = app.save(path);
        if (!error.empty())
            state.SkipWithError(error.c_str());
        state.PauseTiming();
        app.stopSimulation();
        logSink().clear();
        clearMacPool();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    rmdir(dir);
    pacer().setSpeed(Pacer::REAL_TIME);
}
BENCHMARK(BM_BuildAndSave10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
