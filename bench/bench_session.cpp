// Back: running an example lab again from the document as opened up to
// frame 1000.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/c_application.h"
#include "kernel/pacer.h"

namespace {

const char* const LABS[] = {"lan.ntw", "router.ntw", "ring.ntw", "rip.ntw", "web.ntw"};
constexpr std::size_t TARGET = 1000;

void BM_StepBack(benchmark::State& state)
{
    const char* name = LABS[state.range(0)];
    state.SetLabel(name);
    pacer().setSpeed(Pacer::MAX_SPEED);
    {
        C_Application app;
        C_Application::logToList();
        C_Application::holdLog(true);
        if (!app.open(std::string(KELVARAN_SOURCE_DIR) + "/examples/" + name, true).empty()) {
            state.SkipWithError("the lab does not open");
            return;
        }
        // Past frame 1000; where the lab falls quiet, a ping from its first
        // host to its last one (inputs on the way).
        std::vector<CWSElement*> hosts;
        for (const auto& e : app.document().elements)
            if (e->kind == KIND_HOST)
                hosts.push_back(e.get());
        while (app.framesStepped() <= TARGET) {
            app.frontEndEvents().deliver();
            if (app.stepFrames(int(TARGET + 1 - app.framesStepped())).end != StepResult::NOTHING)
                continue;
            if (hosts.size() < 2 || !app.sendPing(*hosts.front(), *hosts.back()).empty())
                break;
        }
        if (app.framesStepped() <= TARGET) {
            state.SkipWithError("fewer than 1000 frames");
            return;
        }
        for (auto _ : state) {
            const std::string error = app.rerunTo(TARGET);
            // What a front end takes after each run.
            app.frontEndEvents().deliver();
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        state.counters["frames"] = double(app.framesStepped());
        app.stopSimulation();
        C_Application::holdLog(false);
    }
    pacer().setSpeed(Pacer::REAL_TIME);
}
BENCHMARK(BM_StepBack)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
