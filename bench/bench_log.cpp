// Event log benchmarks: lines per second into the in-memory tail once it is
// full (the steady state of a long run), and lines that no destination keeps.
#include <cstdarg>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "app/c_simulatorevents.h"
#include "capture/c_capturerecorder.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_frameevents.h"
#include "net/logsink.h"
#include "net/writelog.h"

namespace {

class StampClock : public CSimulation {
public:
    StampClock() : CSimulation("log bench", 1e18) {}
    void vprint(const char*, va_list) override {}
    int readChar() override { return EOF; }
    int keyPressed() override { return 0; }
    char* readLine(char*, int) override { return nullptr; }
    [[noreturn]] void exit(int code) override { std::exit(code); }
};

// The channel a device of the application writes through.
struct AppChannel {
    explicit AppChannel(CSimulation& clock) : channel(clock, frames, captures), captures(channel) {}
    C_FrameEvents frames;
    C_SimulatorEvents channel;
    C_CaptureRecorder captures;
};

// A host's most frequent line, at a clock that moves by an odd step.
void writeLines(benchmark::State& state)
{
    StampClock clock;
    AppChannel app(clock);
    C_ModelEvents& events = app.channel;
    const std::string text = "Host_123 neodpovedam na ARP request";
    long lines = 0;
    for (auto _ : state) {
        clock.now += 1107.0;
        events.event(ModelEvent{EventKind::Untyped, nullptr, {{"text", text}}});
        ++lines;
    }
    state.SetItemsProcessed(lines);
}

void BM_LogLineTailFull(benchmark::State& state)
{
    setLogDestination(LOG_TO_LIST);
    logSink().clear();
    for (std::size_t i = 0; i < LOG_TAIL_LINES; ++i)
        writeLogLine(nullptr, {"Host_123 neodpovedam na ARP request"});
    writeLines(state);
    logSink().clear();
}
BENCHMARK(BM_LogLineTailFull);

// The list destination while it is held: the line reaches no one.
void BM_LogLineKeptByNone(benchmark::State& state)
{
    setLogDestination(LOG_TO_LIST);
    setLogListHold(1);
    writeLines(state);
    setLogListHold(0);
}
BENCHMARK(BM_LogLineKeptByNone);

}  // namespace
