#pragma once
// Test bench for network scenarios: one simulation run unpaced from the
// test's own stack, devices and cables built in code, and the event log
// collected line by line. The bench implements the model's channel: its
// devices log into the event log's list with the bench's clock, repaints
// are counted, frames go to the followers a test adds and a device's
// console output to the console the test attached to it.
//
// When the bench ends it stops the run the way the application does (every
// process sees the stop and passivates) and checks what a finished run must
// leave: no process still scheduled and, once the devices and cables are
// gone, no packet alive that the bench made. In the tests a failure is a
// test failure; elsewhere (benchmarks) it ends the program.
//
//   NetworkBench bench;
//   auto& sw = bench.add<C_Switch>("S");  sw.addInterfaces("...", 4);
//   bench.connect(a.getInterface(0), sw.getInterface(0));
//   bench.attachConsole(a, &console);
//   bench.runUntil(1e9);
//   EXPECT_TRUE(bench.logged("S  (SWITCH)STARTED!"));
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef KELVARAN_GTEST
#include <gtest/gtest.h>
#endif

#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "net/c_consoleoutput.h"
#include "net/c_device.h"
#include "net/c_modelevents.h"
#include "net/logsink.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "support/testsim.h"

namespace testing_support {

// The bench's side of the channel.
class BenchEvents : public C_ModelEvents {
public:
    explicit BenchEvents(CSimulation& simulation) : C_ModelEvents(simulation) {}

    void repaint() override { ++repaints; }
    void framePut(C_Connection& cable, int direction, const C_Packet& frame) override
    {
        for (C_FrameFollower* f : followers)
            f->framePut(cable, direction, frame);
    }
    void frameCarried(C_Connection& cable, int direction, const C_Packet& frame) override
    {
        for (C_FrameFollower* f : followers)
            f->frameCarried(cable, direction, frame);
    }
    void cableGone(C_Connection& cable) override
    {
        for (C_FrameFollower* f : followers)
            f->cableGone(cable);
    }

    void dropped(const C_Device& where, DropReason reason) override
    {
        ++dropCount;
        if (drops.size() < KEPT_DROPS)
            drops.push_back({where.getName(), reason});
    }

    struct Drop {
        std::string where;
        DropReason reason;
    };
    int repaints = 0;
    // The first drops reported, in order (a large lab drops millions of
    // flooded frames: the benchmarks must not measure a record of them),
    // and how many there were.
    static constexpr std::size_t KEPT_DROPS = 64;
    std::vector<Drop> drops;
    long dropCount = 0;
    // Not owned; forgotten before the bench's own cables go.
    std::vector<C_FrameFollower*> followers;

protected:
    void logEvent(const ModelEvent& e) override { writeEventLine(&simulation(), e); }
};

class NetworkBench {
public:
    NetworkBench() : sim(DBL_MAX, "network"), channel(sim), packetsBefore(C_Packet::alive())
    {
        setSimulationStopping(0);
        pacer().clearStop();
        pacer().setSpeed(Pacer::MAX_SPEED);
        setLogDestination(LOG_TO_LIST);
        logSink().clear();
    }
    ~NetworkBench()
    {
        const std::string scheduled = endRun();
        channel.followers.clear();
        connections.clear();
        devices.clear();
        const long leaked = C_Packet::alive() - packetsBefore;
        logSink().clear();
        pacer().setSpeed(Pacer::REAL_TIME);
        setSimulationStopping(0);
        check(scheduled.empty(), "still scheduled after the stop:" + scheduled);
        check(leaked == 0, std::to_string(leaked) + " packet(s) alive after the bench");
    }
    NetworkBench(const NetworkBench&) = delete;
    NetworkBench& operator=(const NetworkBench&) = delete;

    // A device of the bench's simulation: D(events(), args...).
    template <class D, class... Args>
    D& add(Args&&... args)
    {
        auto d = std::make_unique<D>(channel, std::forward<Args>(args)...);
        D& ref = *d;
        devices.push_back(std::move(d));
        return ref;
    }

    C_Connection& connect(C_Interface* a, C_Interface* b)
    {
        connections.push_back(std::make_unique<C_Connection>(a, b, CONNECTION_SPEED, 0));
        return *connections.back();
    }
    void disconnect(C_Connection& c)
    {
        auto it = std::find_if(connections.begin(), connections.end(), [&](auto& p) { return p.get() == &c; });
        connections.erase(it);
    }
    void remove(C_Device& d)
    {
        auto it = std::find_if(devices.begin(), devices.end(), [&](auto& p) { return p.get() == &d; });
        channel.attachConsole(d, nullptr);
        devices.erase(it);
    }
    // The device's console output goes to `console` from now on (null:
    // nowhere). Not owned: detach it, or end the run, before it goes.
    void attachConsole(const C_Device& d, C_ConsoleOutput* console) { channel.attachConsole(d, console); }

    // Runs every process due up to simulated time t (ns) and returns at t.
    void runUntil(double t)
    {
        if (t > sim.time())
            hold(t - sim.time());
    }
    double now() const { return sim.time(); }

    // Stops the run: detaches the consoles, sets the stop flag and lets the
    // clock go on until every process has seen it, so that only the test's
    // own (main) process is scheduled. Returns the names of the processes
    // still scheduled after END_ROUNDS wake-ups (empty when none is).
    std::string endRun()
    {
        // The test's consoles may be gone already: what a process still
        // writes on its way to the stop goes nowhere.
        channel.detachConsoles();
        setSimulationStopping(1);
        for (int round = 0; round < END_ROUNDS; ++round) {
            const EventNotice* next = firstOther();
            if (!next)
                break;
            hold(next->time - sim.time());
        }
        std::string names;
        for (const EventNotice* n : sim.eventList.snapshot())
            if (const _process* p = processOf(n); p != _process::current)
                names += std::string(" ") + (p ? p->getName() : "(not a process)");
        return names;
    }

    // Every log line so far, the time stamps included.
    const std::vector<std::string>& log()
    {
        for (std::string& line : logSink().drain())
            lines.push_back(std::move(line));
        return lines;
    }
    // The log lines without their "[time] " stamps.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const std::string& line : log())
            out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }
    int count(const std::string& message)
    {
        const std::vector<std::string> all = messages();
        return int(std::count(all.begin(), all.end(), message));
    }
    bool logged(const std::string& message) { return count(message) > 0; }

    // The channel the bench's devices and cables report through.
    BenchEvents& events() { return channel; }

    TestSimulation sim;

private:
    static constexpr int END_ROUNDS = 100000;

    static const _process* processOf(const EventNotice* n)
    {
        return n->isKind(ProcessNotice::PROCESS_KIND) ? static_cast<const ProcessNotice*>(n)->process : nullptr;
    }
    // The first notice of another process than the running one (whose
    // notice stands first while it runs), or null.
    const EventNotice* firstOther() const
    {
        const EventNotice* first = sim.eventList.firstNotice();
        if (first && processOf(first) == _process::current)
            return sim.eventList.successor(first);
        return first;
    }
    static void check(bool ok, const std::string& what)
    {
#ifdef KELVARAN_GTEST
        EXPECT_TRUE(ok) << what;
#else
        if (!ok) {
            std::fprintf(stderr, "network bench: %s\n", what.c_str());
            std::abort();
        }
#endif
    }

    BenchEvents channel;
    long packetsBefore;
    std::vector<std::unique_ptr<C_Connection>> connections;
    std::vector<std::unique_ptr<C_Device>> devices;
    std::vector<std::string> lines;
};

}  // namespace testing_support
