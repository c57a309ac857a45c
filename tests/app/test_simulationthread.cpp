// The simulation thread, the bridge, the clock gate and the stop path.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/c_bridge.h"
#include "app/c_simulationthread.h"
#include "app/c_simulator.h"
#include "devices/c_host.h"
#include "devices/c_switch.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "net/logsink.h"
#include "net/writelog.h"
#include "services/c_ping.h"
#include "support/captureconsole.h"
#include "support/station.h"

using namespace testing_support;
using namespace std::chrono;

namespace {

// Drives the simulation thread directly, with no application object around it. The pacer and the
// log sink are global, so both ends of a test reset them.
class SimulationThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogDestination(LOG_TO_LIST);
        logSink().clear();
        pacer().setPaused(false);
        pacer().setSpeed(Pacer::MAX_SPEED);
    }
    void TearDown() override
    {
        // Some tests have stopped the thread already, so a second stop has to do no harm.
        thread.stop();
        pacer().setPaused(false);
        pacer().setSpeed(Pacer::REAL_TIME);
        logSink().clear();
    }
    double simTime()
    {
        // Stays -1 if the call is refused because no simulation runs.
        double t = -1;
        simulationCall([&] { t = C_Simulator::running()->time(); });
        return t;
    }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const std::string& l : logSink().drain())
            out.push_back(l.substr(l.find("] ") + 2));
        return out;
    }
    C_SimulationThread thread;
};

// Two stations across a switch answering each other's frames for ever.
void buildEchoPair(C_Simulator& sim, Station** a, Station** b)
{
    // The simulator owns what it adopts. The raw pointers handed back are good only until the
    // device is destroyed or the simulation stops.
    auto* sa =
        static_cast<Station*>(sim.adopt(std::make_unique<Station>(sim.events(), "A", MacAddress("00000000000a"))));
    auto* sb =
        static_cast<Station*>(sim.adopt(std::make_unique<Station>(sim.events(), "B", MacAddress("00000000000b"))));
    auto* sw = static_cast<C_Switch*>(sim.adopt(std::make_unique<C_Switch>(sim.events(), "S")));
    sw->addInterfaces("0000000000ff", 2);
    sim.adopt(std::make_unique<C_Connection>(sa->getInterface(0), sw->getInterface(0)));
    sim.adopt(std::make_unique<C_Connection>(sb->getInterface(0), sw->getInterface(1)));
    *a = sa;
    *b = sb;
}

TEST_F(SimulationThreadTest, StartsWithTheRefreshThenTheLoadProcess)
{
    // The gate is set in the setup function, before the clock starts. Set from outside afterwards,
    // it would come too late at maximum speed.
    thread.start([](C_Simulator& s) { s.getBridge().setGate(0.0); });
    ASSERT_TRUE(simulationRunUntil(0.0));
    const auto lines = messages();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Start Simulator!");
    EXPECT_EQ(lines[1], "Refresh process ADDED and STARTED!");
    EXPECT_EQ(lines[2], "Load process STARTED!");
    thread.stop();
    writeLogLine(nullptr, {"silent while stopped"});
    EXPECT_TRUE(logSink().drain().empty());
    setSimulationStopping(0);  // as a new start does, before its simulator exists
    writeLogLine(nullptr, {"after"});
    // With no simulator there is no time to print, so the stamp reads "none".
    EXPECT_EQ(logSink().drain(), std::vector<std::string>{"[ none ] after"});
}

TEST_F(SimulationThreadTest, ACommandPostedBeforeTheLoadProcessFirstRunsIsNotLost)
{
    bool ran = false;
    thread.start([&](C_Simulator& s) {
        s.getBridge().setGate(0.0);
        // Posted while the simulator is still being set up. The load process has to find the
        // command on its first run instead of waiting for a wake-up that has already passed.
        s.getLoad().post([&] { ran = true; });
    });
    ASSERT_TRUE(simulationRunUntil(0.0));
    EXPECT_TRUE(ran);
}

TEST_F(SimulationThreadTest, TheGateHoldsTheClockExactly)
{
    int passes = 0;
    thread.start([&](C_Simulator& s) {
        s.getBridge().setGate(0.0);
        s.getRefresh().clockChanged = [&](const std::string&) { ++passes; };
    });
    ASSERT_TRUE(simulationRunUntil(5e9));
    EXPECT_EQ(simTime(), 5e9);
    EXPECT_EQ(passes, 6);  // at 0, 1, 2, 3, 4 and 5 s: processes due at the gate run
    // Real time passes here while the gate is closed; at maximum speed any leak would show at
    // once.
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(simTime(), 5e9);
    ASSERT_TRUE(simulationRunUntil(7.5e9));
    EXPECT_EQ(simTime(), 7.5e9);
    // Two more passes, at 6 and 7 s. The gate at 7.5 s falls between passes, and the clock still
    // stops exactly on it.
    EXPECT_EQ(passes, 8);
}

TEST_F(SimulationThreadTest, BridgeIsServedPromptlyWhilePacedAndPaused)
{
    pacer().setSpeed(Pacer::REAL_TIME);
    thread.start();
    std::this_thread::sleep_for(milliseconds(30));  // the refresh sleeps its second
    for (int i = 0; i < 5; ++i) {
        const auto start = steady_clock::now();
        // The call has to break into the pacing wait. If it waited for the refresh instead, it
        // could take up to a second, far over the 50 ms allowed.
        EXPECT_TRUE(simulationCall([] {}));
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 50);
    }
    pacer().setPaused(true);
    const double t = simTime();
    std::this_thread::sleep_for(milliseconds(30));
    const auto start = steady_clock::now();
    // Reading the time is itself a request, so this shows both that a paused simulation still
    // answers and that its clock stands still.
    EXPECT_EQ(simTime(), t);
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 50);
    pacer().setPaused(false);
}

TEST_F(SimulationThreadTest, RequestsDoNotStretchTheClock)
{
    pacer().setSpeed(10.0);  // one simulated second per 100 ms
    thread.start();
    const auto start = steady_clock::now();
    // About 300 ms of wall time, so about 3 simulated seconds. If each request cut a wait short
    // without making up for it, or added one, the clock would drift out of the window below.
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
        simulationCall([] {});
    }
    const double wall = duration<double>(steady_clock::now() - start).count();
    const double simulated = simTime() * 1e-9;
    // Paced at 10x: within a refresh period of ten times the wall time.
    EXPECT_GT(simulated, 10 * wall - 1.5);
    EXPECT_LT(simulated, 10 * wall + 1.5);
}

// Requests cut pacing waits short all the time; the clock still never runs
// ahead of the wall clock, and keeps up with it.
TEST_F(SimulationThreadTest, RequestsNeverPutTheClockAhead)
{
    pacer().setSpeed(Pacer::REAL_TIME);
    // Taken before the start, and the wall time is read after the simulated time below. Both make
    // the wall reading the later one, so the clock has no excuse for being ahead.
    const auto start = steady_clock::now();
    thread.start();
    double simulated = 0, wall = 0;
    for (int i = 0; i < 120; ++i) {
        std::this_thread::sleep_for(milliseconds(7));
        simulated = simTime() * 1e-9;
        wall = duration<double>(steady_clock::now() - start).count();
        ASSERT_LE(simulated, wall + 0.005) << "request " << i;
    }
    // Being late is checked only here, and more loosely, since a busy machine can delay the
    // thread.
    EXPECT_GT(simulated, wall - 0.1);
}

TEST_F(SimulationThreadTest, StopAndRestartUnderTrafficManyTimes)
{
    for (int round = 0; round < 25; ++round) {
        Station* a = nullptr;
        Station* b = nullptr;
        thread.start([&](C_Simulator& s) { buildEchoPair(s, &a, &b); });
        // Posts do not wait, so some of these may still be queued when the stop comes. They refer
        // to a and b, which live until the end of the round, after the stop.
        for (int i = 0; i < 20; ++i)
            simulationPost([&] {
                a->send("00000000000b", 100);
                b->send("00000000000a", 100);
            });
        // Waits 0, 200, 400, 600 or 800 microseconds, so that the stop meets the traffic at
        // different stages.
        std::this_thread::sleep_for(microseconds(200 * (round % 5)));
        thread.stop();
        EXPECT_EQ(C_Simulator::running(), nullptr);
        // With nothing running a call returns false instead of waiting for an answer that cannot
        // come.
        EXPECT_FALSE(simulationCall([] {}));
    }
}

TEST_F(SimulationThreadTest, DeletingADeviceWhileFramesCrossIt)
{
    Station* a = nullptr;
    Station* b = nullptr;
    thread.start([&](C_Simulator& s) {
        s.getBridge().setGate(0.0);
        buildEchoPair(s, &a, &b);
    });
    simulationCall([&] {
        for (int i = 0; i < 50; ++i)
            a->send("00000000000b", 1400);
    });
    // The gate is in nanoseconds: after 10 ns the frames have only just set out, so the switch is
    // destroyed with traffic under way.
    ASSERT_TRUE(simulationRunUntil(10.0));  // frames on the lines and in the switch
    simulationCall([&] {
        auto* sim = C_Simulator::running();
        for (auto& d : sim->getDevices())
            if (d->getName() == "S") {
                sim->destroy(d.get());
                // The loop must end here: destroying the device changes the list being walked.
                break;
            }
    });
    ASSERT_TRUE(simulationRunUntil(1e9));
    simulationCall([&] { a->send("00000000000b"); });
    ASSERT_TRUE(simulationRunUntil(2e9));
    EXPECT_TRUE(a->getInterface(0)->isLinked());  // its cable stays, the far end is gone
}

// A host of 10.0.0.0/24 on the switch's port.
C_Host* addHost(C_Simulator& sim, C_Switch& sw, int port, const std::string& name, MacAddress mac, int last)
{
    // The last argument is the final byte of the address: 1 gives 10.0.0.1.
    auto* h = static_cast<C_Host*>(sim.adopt(std::make_unique<C_Host>(sim.events(), name, mac)));
    h->getInterface(0)->setIpMask(IpAddress(10, 0, 0, std::uint8_t(last)), IpAddress(255, 255, 255, 0));
    sim.adopt(std::make_unique<C_Connection>(h->getInterface(0), sw.getInterface(port)));
    return h;
}

// Has to run on the simulation side, so the test calls it from within simulationCall. A failed
// ASSERT leaves only this helper.
void startPing(C_Host& from, int last)
{
    ASSERT_TRUE(from.getPing().setTargetIp(IpAddress(10, 0, 0, std::uint8_t(last))));
    ASSERT_TRUE(from.getPing().start());
}

// A device's console output reaches the console attached to that device and
// no other; once detached, or once its device is destroyed, a console hears
// nothing more, not even from a device made in the destroyed one's place.
TEST_F(SimulationThreadTest, ConsoleOutputGoesToTheConsoleOfItsDevice)
{
    // Both consoles are detached by the end of the test, one by hand and one with its device,
    // since the thread runs on until TearDown.
    CaptureConsole consoleA, consoleB;
    C_Switch* sw = nullptr;
    C_Host* a = nullptr;
    C_Host* b = nullptr;
    thread.start([&](C_Simulator& s) {
        s.getBridge().setGate(0.0);
        sw = static_cast<C_Switch*>(s.adopt(std::make_unique<C_Switch>(s.events(), "S")));
        // Two ports serve the first hosts; the third is kept for the host that replaces A, because
        // the old cable stays on port 0.
        sw->addInterfaces("0000000000ff", 3);
        a = addHost(s, *sw, 0, "A", "00000000000a", 1);
        b = addHost(s, *sw, 1, "B", "00000000000b", 2);
        s.events().attachConsole(*a, &consoleA);
        s.events().attachConsole(*b, &consoleB);
    });
    // The consoles are written on the simulation thread, so they are copied there and compared
    // outside.
    const auto transcripts = [&] {
        std::pair<std::string, std::string> t;
        simulationCall([&] { t = {consoleA.transcript, consoleB.transcript}; });
        return t;
    };

    simulationCall([&] { startPing(*a, 2); });
    ASSERT_TRUE(simulationRunUntil(10e9));
    simulationCall([&] {
        ASSERT_EQ(consoleA.results.size(), 3u);
        // rfind with position 0 tests only the start of the text, so 0 means that the line begins
        // with the reply.
        EXPECT_EQ(consoleA.results[0].rfind("Odpoved od 10.0.0.2", 0), 0u) << consoleA.results[0];
        EXPECT_EQ(consoleB.transcript, "");
        startPing(*b, 1);
    });
    ASSERT_TRUE(simulationRunUntil(20e9));
    const auto [afterA, afterB] = transcripts();
    simulationCall([&] {
        ASSERT_EQ(consoleB.results.size(), 3u);
        EXPECT_EQ(consoleB.results[0].rfind("Odpoved od 10.0.0.1", 0), 0u) << consoleB.results[0];
        C_Simulator& s = *C_Simulator::running();
        s.events().attachConsole(*b, nullptr);
        s.destroy(a);
        a = addHost(s, *sw, 2, "A2", "00000000000c", 1);
        startPing(*a, 2);
        startPing(*b, 1);
    });
    ASSERT_TRUE(simulationRunUntil(30e9));
    // Shows that the ping has come to its end, so the unchanged transcripts below are not merely a
    // sign that it is still going on.
    simulationCall([&] { EXPECT_TRUE(b->getPing().getState() == C_Ping::State::Idle); });
    EXPECT_EQ(transcripts(), std::make_pair(afterA, afterB));
}

}  // namespace
