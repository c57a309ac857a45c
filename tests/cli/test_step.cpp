// Frame events and stepping frame by frame through the command interpreter.
#include <chrono>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/c_simulator.h"
#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "kernel/pacer.h"
#include "net/c_frameevents.h"

namespace {

const char* const LAN[] = {
    "add host", "add host", "add switch", "connect Host_1 Switch_3", "connect Host_2 Switch_3", "console Host_1"};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class StepTest : public ::testing::Test {
protected:
    StepTest()
    {
        pacer().setSpeed(Pacer::MAX_SPEED);
        resetStandardRandom();
        clearMacPool();
    }
    ~StepTest() override { pacer().setSpeed(Pacer::REAL_TIME); }
    std::string run(std::initializer_list<const char*> script)
    {
        for (const char* l : script)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    void buildLan()
    {
        for (const char* l : LAN)
            cli.execute(l);
        out.str("");
    }
    std::ostringstream out;
    C_Cli cli{out, true};
};

// The first frames of a ping across a switch, one line each.
TEST_F(StepTest, StepPrintsEachFrameInOrderWithItsSummary)
{
    buildLan();
    EXPECT_EQ(run({"enter ping 192.168.1.2"}), "");
    std::vector<std::string> got = lines(run({"step"}));
    for (const std::string& l : lines(run({"step 7"})))
        got.push_back(l);
    const char* expected[] = {
        "Host_1 -> Switch_3  ARP Who has 192.168.1.2? Tell 192.168.1.1",
        "Switch_3 -> Host_2  ARP Who has 192.168.1.2? Tell 192.168.1.1",
        "Host_2 -> Switch_3  ARP 192.168.1.2 is at ",
        "Switch_3 -> Host_1  ARP 192.168.1.2 is at ",
        "Host_1 -> Switch_3  ICMP Echo request (type 8) id 0 seq 1 192.168.1.1 > 192.168.1.2 TTL ",
        "Switch_3 -> Host_2  ICMP Echo request (type 8) id 0 seq 1 192.168.1.1 > 192.168.1.2 TTL ",
        "Host_2 -> Switch_3  ICMP Echo reply (type 0) id 0 seq 1 192.168.1.2 > 192.168.1.1 TTL ",
        "Switch_3 -> Host_1  ICMP Echo reply (type 0) id 0 seq 1 192.168.1.2 > 192.168.1.1 TTL ",
    };
    ASSERT_EQ(got.size(), std::size(expected)) << run({"log"});
    const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\.\d+\] (.*)$)");
    std::string previous;
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(got[i], m, stamp)) << got[i];
        EXPECT_EQ(m[1].str().rfind(expected[i], 0), 0u) << got[i];
        // Stamps of one width within the first second: text order is time order.
        const std::string t = got[i].substr(0, got[i].find(']'));
        EXPECT_LE(previous.size() == t.size() ? previous : std::string(), t) << got[i];
        previous = t;
    }
    EXPECT_EQ(cli.failures(), 0);
}

// The clock stands before each frame crosses: the switch has not yet
// logged the frame the last step reported.
TEST_F(StepTest, TheClockStandsBeforeTheFrameCrosses)
{
    buildLan();
    run({"enter ping 192.168.1.2", "step"});
    const std::string log = run({"log"});
    EXPECT_NE(log.find("poslal ziadost o MAC"), std::string::npos);
    EXPECT_EQ(log.find("Host_2 ARP response poslany"), std::string::npos) << log;
    // The clock does not move between commands while stepping.
    EXPECT_EQ(run({"log"}), "");
}

TEST_F(StepTest, NothingToStepReturnsAtOnce)
{
    run({"add switch", "add switch", "connect Switch_1 Switch_2", "log"});
    EXPECT_EQ(run({"step"}), "nothing to step: no frame is going to be sent\n");
    EXPECT_EQ(run({"step 4"}), "nothing to step: no frame is going to be sent\n");
    // The clock did not move: no refresh pass was logged.
    EXPECT_EQ(run({"log"}), "");
}

TEST_F(StepTest, AStepThatOutlastsTheTrafficEndsAtTheHorizon)
{
    buildLan();
    // ARP there and back, three echoes there and back, then only timers
    // that send nothing.
    const std::string text = run({"enter ping 192.168.1.2", "step 30"});
    EXPECT_NE(text.find("Switch_3 -> Host_1  ICMP Echo reply"), std::string::npos);
    EXPECT_NE(text.find("no further frame within 60 s"), std::string::npos);
    EXPECT_EQ(lines(text).size(), 4 + 3 * 4 + 1u) << text;
}

// A paused clock does not hold a step up; stepping stops the clock itself.
TEST_F(StepTest, StepRunsAPausedClock)
{
    buildLan();
    const std::string text = run({"enter ping 192.168.1.2", "pause", "step"});
    EXPECT_NE(text.find("Host_1 -> Switch_3  ARP Who has"), std::string::npos) << text;
}

// Hidden protocols neither count nor print; the clock goes past them.
TEST_F(StepTest, HiddenProtocolsAreSteppedOver)
{
    buildLan();
    EXPECT_EQ(run({"step-hide ARP", "enter ping 192.168.1.2"}), "");
    const std::vector<std::string> got = lines(run({"step 2"}));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].find("Host_1 -> Switch_3  ICMP Echo request"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find("Switch_3 -> Host_2  ICMP Echo request"), std::string::npos) << got[1];
    EXPECT_NE(run({"log"}).find("Host_2 ARP response poslany"), std::string::npos);
    // All shown again: the next frame is the echo reply.
    EXPECT_NE(run({"step-hide", "step"}).find("] Host_2 -> Switch_3  ICMP Echo reply"), std::string::npos);
    EXPECT_EQ(run({"step-hide SMTP"}), "error: usage: step-hide [ARP|ICMP|RIP|STP|DHCP|DNS|TCP|UDP|IP|ETH ...]\n");
}

// A protocol hidden while the clock stands at an instant with more frames
// of it: those frames are not handed out by the next step either.
TEST_F(StepTest, HidingDropsTheFramesHeldAtTheStop)
{
    buildLan();
    run({"add host", "connect Host_4 Switch_3", "console Host_1", "enter ping 192.168.1.2"});
    // The flood to Host_2 and Host_4 leaves the switch at the same instant.
    const std::vector<std::string> first = lines(run({"step 2"}));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[1].find("Switch_3 -> Host_"), std::string::npos) << first[1];
    const std::string next = run({"step-hide ARP", "step"});
    EXPECT_EQ(next.find("ARP"), std::string::npos) << next;
    EXPECT_NE(next.find("ICMP Echo request"), std::string::npos) << next;
}

TEST_F(StepTest, BadCountsAreRefused)
{
    for (const char* line : {"step 0", "step -2", "step x", "step 1.5", "step 1e7"})
        EXPECT_EQ(run({line}), "error: N must be a whole number from 1 to 1000000\n") << line;
    EXPECT_EQ(run({"step 1 2"}), "error: usage: step [--why] [N]\n");
    EXPECT_EQ(run({"step --why 1 2"}), "error: usage: step [--why] [N]\n");
}

// Interactive (no script): the clock runs freely; a step stops it and
// resume lets it run again.
TEST(StepInteractiveTest, StepStopsTheClockAndResumeReleasesIt)
{
    pacer().setSpeed(Pacer::MAX_SPEED);
    resetStandardRandom();
    clearMacPool();
    std::ostringstream out;
    C_Cli cli(out, false);
    for (const char* l : LAN)
        cli.execute(l);
    auto now = [&] {
        double t = -1;
        cli.application().withSimulator([&](C_Simulator& s) { t = s.time(); });
        return t;
    };
    // Real time from here; the ping is typed while the clock stands, so its
    // first frame is the first one the step meets, however slow the machine.
    pacer().setSpeed(Pacer::REAL_TIME);
    cli.execute("pause");
    cli.execute("enter ping 192.168.1.2");
    out.str("");
    cli.execute("step");
    EXPECT_NE(out.str().find("] Host_1 -> Switch_3  ARP Who has 192.168.1.2?"), std::string::npos) << out.str();
    const double stopped = now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(now(), stopped);
    cli.execute("resume");
    // The clock moves as soon as the simulation thread runs; the bound is
    // only there for a machine under heavy load.
    EXPECT_TRUE([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (; std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
            if (now() > stopped)
                return true;
        return false;
    }());
    EXPECT_EQ(cli.failures(), 0);
}

// Stepping on and off while the ping runs changes nothing in the log.
TEST(StepLogTest, TheLogIsTheSameWithAndWithoutStepping)
{
    pacer().setSpeed(Pacer::MAX_SPEED);
    const std::vector<std::vector<const char*>> middles = {
        {"wait 10"},
        {"step", "step 5", "resume", "wait 0.3", "step 2", "resume", "wait 1.2", "step 3", "resume", "wait 10"},
    };
    std::vector<std::string> logs;
    for (const auto& middle : middles) {
        resetStandardRandom();
        clearMacPool();
        std::ostringstream out;
        {
            C_Cli cli(out, true);
            for (const char* l : LAN)
                cli.execute(l);
            cli.execute("enter ping 192.168.1.2");
            for (const char* l : middle)
                cli.execute(l);
            out.str("");
            cli.execute("log");
            EXPECT_EQ(cli.failures(), 0);
        }
        // The lines of the first nine seconds: both runs went past them.
        std::string kept;
        for (const std::string& l : lines(out.str()))
            if (l.rfind("[00:00:0", 0) == 0)
                kept += l + "\n";
        logs.push_back(kept);
    }
    pacer().setSpeed(Pacer::REAL_TIME);
    EXPECT_NE(logs[0].find("prisiel 'echo reponse' paket"), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}

// A listener of the whole simulation sees every cable; without it nothing
// is reported.
class CountingListener : public C_FrameListener {
public:
    void framePut(const FrameEvent& e) override { events.push_back(e); }
    std::vector<FrameEvent> events;
};

TEST_F(StepTest, OneListenerSeesEveryCableAndNothingWithoutIt)
{
    buildLan();
    CountingListener listener;
    cli.application().withSimulator([&](C_Simulator& s) { s.getFrameEvents().setListener(&listener); });
    run({"enter ping 192.168.1.2", "wait 0.8"});
    cli.application().withSimulator([&](C_Simulator& s) { s.getFrameEvents().setListener(nullptr); });
    const std::size_t seen = listener.events.size();
    run({"wait 3"});
    EXPECT_EQ(listener.events.size(), seen);
    ASSERT_GE(seen, 8u);
    std::set<const C_Connection*> cables;
    for (std::size_t i = 0; i < seen; ++i) {
        const FrameEvent& e = listener.events[i];
        cables.insert(e.cable);
        if (i) {
            EXPECT_GE(e.time, listener.events[i - 1].time);
        }
        ASSERT_TRUE(e.frame);
        EXPECT_EQ(e.fromPort >= 0 && e.toPort >= 0, true);
    }
    EXPECT_EQ(cables.size(), 2u);
    const FrameEvent& first = listener.events[0];
    EXPECT_EQ(first.from, "Host_1");
    EXPECT_EQ(first.to, "Switch_3");
    EXPECT_EQ(first.protocol, "ARP");
    EXPECT_EQ(first.toPort, 0);
    // The second frame goes out on the switch's other port.
    EXPECT_EQ(listener.events[1].fromPort, 1);
}

}  // namespace
