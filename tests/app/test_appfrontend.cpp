// The application core's operations that stand between the front ends and
// the model: device listings, what the workspace draws, the sniffer of a
// cable, the clock and the event log.
#include <algorithm>
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include "app/c_application.h"
#include "app/c_eventqueue.h"
#include "app/c_portstate.h"
#include "document/c_macpool.h"
#include "net/writelog.h"

namespace {

// Runs each test against a live simulation of its own application object. The clock and the log
// are reached through static members of C_Application, so they are shared between tests: SetUp
// puts both into a known state and TearDown gives the clock its normal speed back.
class AppFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C_Application::logToList();
        C_Application::clearLog();
        C_Application::setClockSpeed(C_Application::MAX_CLOCK_SPEED);
        app.startSimulation(true);
    }
    void TearDown() override
    {
        app.stopSimulation();
        C_Application::setClockSpeed(1.0);
    }
    // Takes simulated seconds while the clock counts nanoseconds, so 1 becomes 1e9. The ASSERT
    // leaves only this helper when it fails: the calling test goes on, with its events
    // undelivered.
    void runSeconds(double s)
    {
        ASSERT_TRUE(C_Application::runClockFor(s * 1e9));
        // Callbacks queued by the simulation run here, on the test's thread. Without this step a
        // test would see the simulated time pass but hear none of the answers.
        app.frontEndEvents().deliver();
    }
    // The order of the arguments matters: a becomes the first end of the cable and b the second.
    // No ports are named, so the application picks them.
    CWSConnection& cable(CWSElement& a, CWSElement& b)
    {
        CWSConnection* c = app.connectElements(a.number, b.number);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    C_Application app;
};

TEST_F(AppFrontEndTest, InterfacesAreListedFromTheDeviceOnceItExists)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    CWSElement& hub = app.createElement(KIND_HUB, 0, 0);
    // The clock has not run yet, so there is no device to ask. The list stays empty although the
    // document already holds an address for the host.
    EXPECT_TRUE(app.interfacesOf(host).empty());
    runSeconds(1);
    const auto hostInterfaces = app.interfacesOf(host);
    ASSERT_EQ(hostInterfaces.size(), 1u);
    EXPECT_EQ(hostInterfaces[0].ip, host.data.ip);
    EXPECT_EQ(hostInterfaces[0].mask, host.data.mask);
    EXPECT_EQ(hostInterfaces[0].mac, host.data.mac);
    const auto hubInterfaces = app.interfacesOf(hub);
    ASSERT_EQ(hubInterfaces.size(), std::size_t(LAYER2_PORT_COUNT));
    EXPECT_FALSE(hubInterfaces[0].mac.empty());

    // A router's interface added through the dialog's operation shows.
    CWSElement& router = app.createElement(KIND_ROUTER, 0, 0);
    runSeconds(1);
    EXPECT_TRUE(app.interfacesOf(router).empty());
    const std::string mac = newMac();
    // An empty string means success, any other text is the reason of a refusal. The clock does not
    // run between this call and the next listing, so the interface has to show at once.
    ASSERT_EQ(app.addRouterInterface(router, mac, IpAddress(10, 0, 0, 1), IpAddress(255, 0, 0, 0), mac), "");
    const auto routerInterfaces = app.interfacesOf(router);
    ASSERT_EQ(routerInterfaces.size(), 1u);
    EXPECT_EQ(routerInterfaces[0].ip, IpAddress(10, 0, 0, 1));
    EXPECT_EQ(routerInterfaces[0].mask, IpAddress(255, 0, 0, 0));
    EXPECT_EQ(routerInterfaces[0].mac, mac);
}

TEST_F(AppFrontEndTest, DeviceStatesArriveOnTheFrontEndsThreadByCableEnd)
{
    CWSElement& first = app.createElement(KIND_HOST, 0, 0);
    CWSElement& second = app.createElement(KIND_HOST, 0, 0);
    CWSElement& managed = app.createElement(KIND_MANAGED_SWITCH, 0, 0);
    CWSElement& hub = app.createElement(KIND_HUB, 0, 0);
    runSeconds(1);
    // The managed switch is the first end of one cable and the second end of the other, and the
    // third cable has no managed switch at all. Together they tell the two sides of portStates
    // apart.
    CWSConnection& switchFirst = cable(managed, first);
    CWSConnection& switchSecond = cable(second, managed);
    CWSConnection& plain = cable(hub, first);
    runSeconds(1);

    bool answered = false;
    C_Application::DeviceStates states;
    ASSERT_TRUE(app.requestDeviceStates([&](C_Application::DeviceStates s) {
        answered = true;
        states = std::move(s);
    }));
    // The answer waits in the queue until the front end delivers it.
    ASSERT_TRUE(C_Application::runClockFor(0));
    EXPECT_FALSE(answered);
    app.frontEndEvents().deliver();
    ASSERT_TRUE(answered);

    // Only the two hosts have an entry; the switch and the hub add none.
    EXPECT_EQ(states.hostAddresses.size(), 2u);
    EXPECT_EQ(states.hostAddresses[first.number], first.data.ip);
    EXPECT_EQ(states.hostAddresses[second.number], second.data.ip);
    // Which state a port has reached after one second is not the point here, so all four are
    // accepted.
    const int known[] = {PORT_BLOCKING, PORT_LISTENING, PORT_LEARNING, PORT_FORWARDING};
    auto isState = [&](int s) { return std::find(std::begin(known), std::end(known), s) != std::end(known); };
    // The count comes before operator[], which would itself insert an entry for a missing cable
    // and hide its absence.
    ASSERT_EQ(states.portStates[0].count(&switchFirst), 1u);
    EXPECT_TRUE(isState(states.portStates[0][&switchFirst]));
    EXPECT_EQ(states.portStates[1].count(&switchFirst), 0u);
    ASSERT_EQ(states.portStates[1].count(&switchSecond), 1u);
    EXPECT_TRUE(isState(states.portStates[1][&switchSecond]));
    EXPECT_EQ(states.portStates[0].count(&switchSecond), 0u);
    EXPECT_EQ(states.portStates[0].count(&plain) + states.portStates[1].count(&plain), 0u);
}

TEST_F(AppFrontEndTest, AfterRefreshTellsWhetherTheDeviceWasMade)
{
    CWSElement& kept = app.createElement(KIND_SWITCH, 0, 0);
    CWSElement& dropped = app.createElement(KIND_HUB, 0, 0);
    // The slots are copied before the deletion because the reference to the deleted element must
    // not be used afterwards. The shared pointer keeps the slot itself alive.
    std::shared_ptr<ElementSlot> keptSlot = kept.slot, droppedSlot = dropped.slot;
    // Deleted before the clock has run, so its device is never made.
    app.deleteElement(&dropped);
    // The value -1 stands for "not called", which keeps a callback that never ran apart from one
    // that answered false (0) or true (1).
    int keptMade = -1, droppedMade = -1;
    ASSERT_TRUE(app.afterRefresh(keptSlot, [&](bool made) { keptMade = made; }));
    ASSERT_TRUE(app.afterRefresh(droppedSlot, [&](bool made) { droppedMade = made; }));
    runSeconds(1);
    EXPECT_EQ(keptMade, 1);
    EXPECT_EQ(droppedMade, 0);
}

TEST_F(AppFrontEndTest, TheSnifferOfACableIsReachedByItsSlot)
{
    // A managed switch sends BPDUs on its own: frames cross the cable.
    CWSElement& managed = app.createElement(KIND_MANAGED_SWITCH, 0, 0);
    CWSElement& hub = app.createElement(KIND_HUB, 0, 0);
    runSeconds(1);
    CWSConnection& c = cable(managed, hub);
    const std::shared_ptr<ElementSlot> slot = c.slot;
    // Both start with values the first successful query must overwrite: a capture that is not
    // running and a count of 0.
    bool capturing = true;
    int count = -1;
    // The cable is in the document but not yet in the simulation, so the query is refused instead
    // of reporting an empty capture.
    EXPECT_FALSE(app.snifferState(slot, capturing, count));
    EXPECT_EQ(app.setSnifferCapture(slot, true), "the cable is not made yet");
    runSeconds(1);

    std::vector<int> codes;
    ASSERT_TRUE(app.watchSniffer(slot, [&](int code) { codes.push_back(code); }));
    ASSERT_TRUE(app.snifferState(slot, capturing, count));
    EXPECT_FALSE(capturing);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(app.setSnifferCapture(slot, false), "not capturing");
    EXPECT_EQ(app.setSnifferCapture(slot, true), "");
    EXPECT_EQ(app.setSnifferCapture(slot, true), "already capturing");
    runSeconds(5);
    ASSERT_TRUE(app.snifferState(slot, capturing, count));
    EXPECT_TRUE(capturing);
    ASSERT_GT(count, 0);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), SNIFFER_STARTED);
    // One notice arrives for each record, none merged or lost, so a watcher can keep its list in
    // step by counting them.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SNIFFER_NEW_RECORD), count);

    std::vector<CaptureRecord> records;
    ASSERT_TRUE(app.snifferRecords(slot, records));
    ASSERT_EQ(int(records.size()), count);
    CaptureRecord last;
    ASSERT_TRUE(app.snifferRecord(slot, count - 1, last));
    EXPECT_EQ(last.srcMac, records.back().srcMac);
    EXPECT_EQ(last.time, records.back().time);
    // Valid indexes run from 0 to count - 1: with 4 records, 3 is the last one and 4 is refused.
    EXPECT_FALSE(app.snifferRecord(slot, count, last));

    EXPECT_EQ(app.setSnifferCapture(slot, false), "");
    // The notice of the stop is still in the queue when setSnifferCapture returns, so it has to be
    // delivered before the last code is checked.
    app.frontEndEvents().deliver();
    EXPECT_EQ(codes.back(), SNIFFER_STOPPED);

    // Unwatched, the sniffer tells nobody any more.
    app.unwatchSniffer(slot);
    const std::size_t heard = codes.size();
    EXPECT_EQ(app.setSnifferCapture(slot, true), "");
    runSeconds(5);
    EXPECT_EQ(codes.size(), heard);
    ASSERT_TRUE(app.snifferState(slot, capturing, count));
    // The count passes that of the first capture, so the sniffer went on recording although nobody
    // was told.
    EXPECT_GT(count, int(records.size()));
}

TEST_F(AppFrontEndTest, TheClocksSpeedPauseAndTime)
{
    EXPECT_FALSE(C_Application::setClockSpeed(0));
    EXPECT_FALSE(C_Application::setClockSpeed(-2));
    // The two refused values left the speed as SetUp had set it.
    EXPECT_EQ(C_Application::clockSpeed(), C_Application::MAX_CLOCK_SPEED);
    EXPECT_TRUE(C_Application::setClockSpeed(5));
    EXPECT_EQ(C_Application::clockSpeed(), 5);
    C_Application::setClockSpeed(C_Application::MAX_CLOCK_SPEED);

    const double before = C_Application::simulatedNow();
    ASSERT_TRUE(C_Application::runClockFor(3e9));
    EXPECT_GE(C_Application::simulatedNow() - before, 3e9);

    EXPECT_FALSE(C_Application::isClockPaused());
    C_Application::setClockPaused(true);
    EXPECT_TRUE(C_Application::isClockPaused());
    C_Application::setClockPaused(false);
    EXPECT_FALSE(C_Application::isClockPaused());

    // Without a simulation the time reads 0 and a run is refused at once instead of waiting for a
    // clock that does not move.
    app.stopSimulation();
    EXPECT_EQ(C_Application::simulatedNow(), 0);
    EXPECT_FALSE(C_Application::runClockFor(1e9));
    // Started again so that TearDown stops a running simulation, as it does after the other tests.
    app.startSimulation(true);
}

// The simulation writes lines of its own meanwhile: only the test's lines count.
TEST_F(AppFrontEndTest, TheEventLogOfTheList)
{
    std::vector<std::string> teed;
    // Lines can also come from the simulation thread while the test reads, hence the mutex around
    // teed and the atomic counter.
    std::mutex teedMutex;
    std::atomic<int> notified{0};
    // Copies the matching lines out under the lock, so the result can be examined without holding
    // it.
    auto teedWith = [&](const std::string& text) {
        std::lock_guard lock(teedMutex);
        std::vector<std::string> lines;
        for (const std::string& l : teed)
            if (l.find(text) != std::string::npos)
                lines.push_back(l);
        return lines;
    };
    auto with = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    C_Application::teeLog([&](std::string_view line) {
        std::lock_guard lock(teedMutex);
        teed.emplace_back(line);
    });
    C_Application::notifyLog([&] { ++notified; });
    writeLogLine(nullptr, {"first line"});
    EXPECT_TRUE(C_Application::logContains("first line"));
    EXPECT_FALSE(C_Application::logContains("second line"));
    const std::vector<std::string> first = teedWith("first line");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GT(notified.load(), 0);
    const std::vector<std::string> drained = C_Application::drainLog();
    // Compares the whole line, stamp included: the tee and the drain have to hand out the same
    // text.
    EXPECT_EQ(std::count(drained.begin(), drained.end(), first[0]), 1);
    // A second drain no longer returns the line, yet logContains still finds it further down.
    // Draining marks lines as fetched and does not remove them from the log.
    EXPECT_EQ(with(C_Application::drainLog(), "first line"), 0);
    EXPECT_GT(C_Application::logCapacity(), 0u);

    C_Application::holdLog(true);
    writeLogLine(nullptr, {"held line"});
    C_Application::holdLog(false);
    // A line written while the log is held is dropped, not kept for later: it is missing from both
    // the log and the next drain after the release.
    EXPECT_FALSE(C_Application::logContains("held line"));
    EXPECT_EQ(with(C_Application::drainLog(), "held line"), 0);

    EXPECT_TRUE(C_Application::logContains("first line"));
    C_Application::clearLog();
    EXPECT_FALSE(C_Application::logContains("first line"));
    // Both callbacks refer to locals of this test, and the simulation writes on until TearDown.
    // They have to be detached before those locals go.
    C_Application::teeLog(nullptr);
    C_Application::notifyLog(nullptr);
    writeLogLine(nullptr, {"after"});
    EXPECT_TRUE(teedWith("after").empty());
    EXPECT_TRUE(C_Application::logContains("after"));
}

}  // namespace
