// Editing gestures of the application core against a running simulation.
#include <gtest/gtest.h>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_eventqueue.h"
#include "app/c_simulator.h"
#include "devices/c_host.h"
#include "devices/c_managedswitch.h"
#include "document/c_macpool.h"
#include "kernel/formatsimtime.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/logsink.h"
#include "net/writelog.h"

namespace {

// "[" + the stamp of a log line written at t + "]".
std::string logLinePrefix(double t)
{
    char buf[SIM_TIME_TEXT_MAX];
    // What the call returns bounds the string, so the text in buf needs no terminating null.
    return "[" + std::string(buf, formatSimTimeTo(buf, t, true)) + "]";
}

// Unlike a front end, these tests also reach below the application object, to the pacer, the log
// sink and the running simulator. The pacer and the sink are shared by the whole process, so they
// are set for each test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogDestination(LOG_TO_LIST);
        logSink().clear();
        pacer().setSpeed(Pacer::MAX_SPEED);
        app.startSimulation(true);
    }
    void TearDown() override
    {
        app.stopSimulation();
        pacer().setSpeed(Pacer::REAL_TIME);
    }
    void runSeconds(double s)
    {
        // The gate takes an absolute time, so the current one is read first, on the simulation
        // side. At 2e9, runSeconds(1) runs to 3e9. Queued front end events are not delivered here;
        // tests that need them call deliver() themselves.
        double now = 0;
        simulationCall([&] { now = C_Simulator::running()->time(); });
        ASSERT_TRUE(simulationRunUntil(now + s * 1e9));
    }
    // Drains the log, so a line is returned only once. The stamp is cut off after the first "] ":
    // in "[ none ] after" that is found at 7, and the text from 9 on is "after".
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const std::string& l : logSink().drain())
            out.push_back(l.substr(l.find("] ") + 2));
        return out;
    }
    C_Application app;
};

TEST_F(ApplicationTest, ElementsGetNamesNumbersAndDevicesAtTheNextPass)
{
    CWSElement& hub = app.createElement(KIND_HUB, 10, 20);
    CWSElement& sw = app.createElement(KIND_SWITCH, 30, 40);
    CWSElement& host = app.createElement(KIND_HOST, 50, 60);
    // One numbering runs across all kinds, so the third element is Host_3 although it is the first
    // host, and its address ends in 3 as well.
    EXPECT_EQ(hub.data.name, "Hub_1");
    EXPECT_EQ(sw.data.name, "Switch_2");
    EXPECT_EQ(host.data.name, "Host_3");
    EXPECT_EQ(host.data.ip, IpAddress(192, 168, 1, 3));
    EXPECT_EQ(host.data.gateway, IpAddress(192, 168, 1, 100));
    EXPECT_TRUE(macInUse(host.data.mac));
    // Creating an element changes only the document; the device appears once the clock has run.
    EXPECT_FALSE(app.hasDevice(sw));
    runSeconds(1);
    EXPECT_TRUE(app.hasDevice(hub));
    EXPECT_TRUE(app.hasDevice(sw));
    const auto lines = messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Hub ready!"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Switch ready!"), lines.end());
}

TEST_F(ApplicationTest, ConnectingTakesTheFirstFreePortsAndDeletingFreesThem)
{
    CWSElement& a = app.createElement(KIND_SWITCH, 0, 0);
    CWSElement& b = app.createElement(KIND_HUB, 0, 0);
    runSeconds(1);
    CWSConnection* c1 = app.connectElements(a.number, b.number);
    CWSConnection* c2 = app.connectElements(a.number, b.number);
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->firstPort, 0);
    EXPECT_EQ(c2->firstPort, 1);
    EXPECT_EQ(c2->secondPort, 1);
    std::string error;
    // The ports are spelled out as -1 only to reach the error parameter. A cable from an element
    // to itself gives null and a reason.
    EXPECT_EQ(app.connectElements(a.number, a.number, -1, -1, &error), nullptr);
    EXPECT_FALSE(error.empty());
    runSeconds(1);
    app.deleteConnection(c1);
    CWSConnection* c3 = app.connectElements(a.number, b.number);
    ASSERT_TRUE(c3);
    // Port 0 is free again after the deletion while the second cable still holds port 1, so the
    // lowest free port is taken, not the next one after the last used.
    EXPECT_EQ(c3->firstPort, 0);
    runSeconds(1);
    app.deleteElement(&b);
    // Deleting the hub takes its two remaining cables out of the document at once, before the
    // clock runs.
    EXPECT_TRUE(app.document().connections.empty());
    // Lets the simulation follow the deletion; the check is that the run completes.
    runSeconds(2);
}

TEST_F(ApplicationTest, DeletingBeforeTheDeviceExistsCancelsIt)
{
    CWSElement& a = app.createElement(KIND_SWITCH, 0, 0);
    app.deleteElement(&a);
    runSeconds(1);
    // Starts at -1 so that a lambda that never ran cannot pass for zero devices.
    int devices = -1;
    app.withSimulator([&](C_Simulator& s) { devices = int(s.getDevices().size()); });
    EXPECT_EQ(devices, 0);
}

// A host deleted and brought back (undo) keeps its servers' tables, the
// records and pages added to them included, and a stopped server's too.
TEST_F(ApplicationTest, ARestoredHostKeepsItsServersTables)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    runSeconds(1);
    app.setHostServices(host, DNS_SERVER | HTTP_SERVER);
    ASSERT_EQ(app.addDnsRecord(host, "mail.lab", IpAddress(192, 168, 1, 5)), "");
    ASSERT_EQ(app.addWebPage(host, "/lab.html", "The lab page"), "");
    app.setHostServiceSet(host, HTTP_SERVER);  // the DNS server stops
    // Copied now, since host refers to an element that is deleted two lines further on.
    const std::uint32_t number = host.number;
    const C_Application::SavedElement saved = app.saveElement(host);
    app.deleteElement(&host);
    // The host is really gone from the simulation before it comes back, so the tables can only
    // come from the saved element.
    runSeconds(1);
    CWSElement* back = app.restoreElement(saved);
    ASSERT_TRUE(back);
    runSeconds(1);
    EXPECT_EQ(back->number, number);
    EXPECT_EQ(app.addWebPage(*back, "/lab.html", "again"), "The page exists already");
    app.setHostServices(*back, DNS_SERVER | HTTP_SERVER);
    // The DNS server was stopped when the host was saved. Its table still came back: the name is
    // refused even with another address, .6 instead of .5.
    EXPECT_EQ(app.addDnsRecord(*back, "mail.lab", IpAddress(192, 168, 1, 6)), "The record exists already");
}

TEST_F(ApplicationTest, ARestartRebuildsTheDocument)
{
    CWSElement& a = app.createElement(KIND_SWITCH, 0, 0);
    CWSElement& b = app.createElement(KIND_SWITCH, 0, 0);
    runSeconds(1);
    ASSERT_TRUE(app.connectElements(a.number, b.number));
    runSeconds(1);
    app.stopSimulation();
    app.startSimulation(true);
    int devices = 0;
    bool linked = false;
    // The clock has not run since the restart, so devices and cables must already be there once
    // startSimulation is done.
    app.withSimulator([&](C_Simulator& s) {
        devices = int(s.getDevices().size());
        linked = a.device() && a.device()->getInterface(0)->isLinked();
    });
    EXPECT_EQ(devices, 2);
    EXPECT_TRUE(linked);
}

// A device reports through its simulator's channel: its log lines carry the
// simulated time, its repaint requests reach the front end's queue and run
// there, one each, in the order they came.
TEST_F(ApplicationTest, TheModelReportsToTheFrontEndThroughItsSimulatorsChannel)
{
    CWSElement& element = app.createElement(KIND_MANAGED_SWITCH, 10, 20);
    runSeconds(1);
    // Earlier events and, below, earlier log lines are cleared away, so that the two deliveries
    // counted later can only be the two repaints.
    app.frontEndEvents().deliver();
    int repaints = 0;
    app.onRepaint = [&] { ++repaints; };
    logSink().drain();
    std::shared_ptr<ElementSlot> slot = element.slot;
    double at = 0;
    // Everything happens within one call on the simulation side, so the time in "at" is the very
    // time stamped on the line.
    simulationCall([&] {
        auto* sw = dynamic_cast<C_ManagedSwitch*>(slot->device);
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(&sw->events(), &C_Simulator::running()->events());
        at = sw->simulation().time();
        sw->log(EventKind::Untyped, {{"text", "channel check"}});
        sw->advanceState(false);
        sw->advanceState(false);
    });
    EXPECT_EQ(repaints, 0);  // queued, not run on the simulation thread
    EXPECT_EQ(app.frontEndEvents().deliver(), 2);
    EXPECT_EQ(repaints, 2);
    const std::vector<std::string> lines = logSink().drain();
    const std::string wanted = "] channel check";
    // Looks for a line ending in the wanted text. It must be longer than that text, because the
    // opening bracket and the stamp come before it.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.size() > wanted.size() && l.compare(l.size() - wanted.size(), wanted.size(), wanted) == 0;
    });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->substr(0, line->find(']') + 1), logLinePrefix(at));
    app.onRepaint = nullptr;
}

TEST_F(ApplicationTest, ClockEventsDoNotPileUpWhileTheFrontEndIsBusy)
{
    std::vector<std::string> shown;
    app.onClock = [&](const std::string& text) { shown.push_back(text); };
    app.frontEndEvents().deliver();
    shown.clear();
    // Nothing is delivered during this simulated hour. One queued event for each second would make
    // 3600, yet at most two may wait, and the single text shown is the latest, 01:00.
    runSeconds(3600);
    EXPECT_LE(app.frontEndEvents().deliver(), 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().substr(0, 5), "01:00");
    runSeconds(5);
    app.frontEndEvents().deliver();
    // Merging must not silence the clock: once the waiting event is delivered, the next change
    // queues a new one.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().substr(0, 5), "01:00");
    app.onClock = nullptr;
}

}  // namespace
