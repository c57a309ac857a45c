// Console typing: the cost of one key against the length of the line it
// lands on. Flat from 100 to 100 000 characters when each key costs what it
// changes.
#include <string>

#include <benchmark/benchmark.h>

#include "console/consoletest.h"

namespace {

void BM_ConsoleTypeKey(benchmark::State& state)
{
    auto box = hostConsole();
    box->paste(std::string(std::size_t(state.range(0)), 'x'));
    for (auto _ : state) {
        box->typeChar('y');
        box->typeChar(CConsoleBox::KEY_BACKSPACE);
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["line"] = double(box->lastLine().size());
}
BENCHMARK(BM_ConsoleTypeKey)->RangeMultiplier(10)->Range(100, 100'000);

void BM_ConsolePaste100K(benchmark::State& state)
{
    const std::string clip(100'000, 'x');
    for (auto _ : state) {
        auto box = hostConsole();
        box->paste(clip);
        benchmark::DoNotOptimize(box->text().size());
    }
}
BENCHMARK(BM_ConsolePaste100K)->Unit(benchmark::kMicrosecond);

}  // namespace
