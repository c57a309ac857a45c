// Documents through the application core: what a saved topology brings
// back when it is opened, the MAC addresses it takes, and the names and
// addresses the editing gestures refuse.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_devicesettings.h"
#include "app/c_simulator.h"
#include "base/standardrandom.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "document/c_macpool.h"
#include "document/compoundfile.h"
#include "document/documentfile.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "net/c_routetable.h"
#include "net/logsink.h"
#include "net/writelog.h"
#include "services/c_ping.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

namespace {

// Drives a running C_Application through whole documents: each test builds a topology with editing
// calls or typed console lines, reads the devices back inside withSimulator, and compares that
// with what saving, opening, undoing or refusing leaves behind. The log sink, the pacer, the MAC
// pool and the standard random generator outlive a test, so SetUp puts them in a known state
// before the simulation starts. Model time moves on through runSeconds, which tests call when
// something has to happen in the model before the next check. Files go to a directory of the
// test's own, removed in TearDown.
class AppDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogDestination(LOG_TO_LIST);
        logSink().clear();
        pacer().setSpeed(Pacer::MAX_SPEED);
        // The pool and the generator are reset together, before any device exists, so that each
        // test draws its MAC addresses from the same starting point, whatever ran earlier in the
        // process.
        clearMacPool();
        resetStandardRandom();
        // Process id and test name together keep tests that run side by side, or one after
        // another, from reading each other's files.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("kelvaran_appdoc_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        app.startSimulation(true);
    }
    void TearDown() override
    {
        app.stopSimulation();
        // The speed was raised for the whole process, so it is put back for whatever runs next.
        pacer().setSpeed(Pacer::REAL_TIME);
        std::filesystem::remove_all(dir);
    }
    // Advances the model by s seconds from its present time, which counts in nanoseconds:
    // runSeconds(0.5) at time 2e9 runs until 2.5e9. The ASSERT leaves just this helper when it
    // fails; the calling test goes on with its next line.
    void runSeconds(double s)
    {
        double now = 0;
        simulationCall([&] { now = C_Simulator::running()->time(); });
        ASSERT_TRUE(simulationRunUntil(now + s * 1e9));
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // The name has to be in the document, since the result of the lookup is dereferenced as it is.
    // Tests look elements up again this way after opening a file instead of using references from
    // before.
    CWSElement& element(const char* name) { return *app.document().findByName(name); }
    // Feeds the line key by key, as a user would, and ends it with Enter. It neither advances the
    // model nor delivers queued front end events, so a test that needs either has to see to it.
    void type(CConsoleBox& box, const std::string& line)
    {
        for (char c : line)
            box.typeChar(c);
        box.typeChar(CConsoleBox::KEY_ENTER);
    }
    // A router with two addressed interfaces whose MACs come from the pool.
    CWSElement& addRouter()
    {
        CWSElement& r = app.createElement(KIND_ROUTER, 0, 0);
        runSeconds(1);
        std::string offered = newMac();
        // The drawn address goes in twice, as the interface's MAC and as the one that was offered;
        // in TypedMacsAreCheckedEverywhere, where the last argument is left out, an address in use
        // is refused. EXPECT is used because gtest's ASSERT macros return no value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(app.addRouterInterface(r, offered, {10, 0, 0, 1}, {255, 0, 0, 0}, offered), "");
        offered = newMac();
        EXPECT_EQ(app.addRouterInterface(r, offered, {192, 168, 1, 100}, {255, 255, 255, 0}, offered), "");
        return r;
    }

    std::filesystem::path dir;
    C_Application app;
};

TEST_F(AppDocumentTest, ServicesAndRouterConfigurationSurviveSaveAndOpen)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    CWSElement& router = addRouter();
    // 63 is binary 111111, the six lowest service flags set together.
    app.setHostServices(host, 63);
    ASSERT_EQ(app.configureDhcpServer(host, {192, 168, 1, 20}, {255, 255, 255, 0}, {192, 168, 1, 6},
                                      {192, 168, 1, 100}),
              "");
    // The record and the page go straight into the servers of the running device, not through an
    // editing call of the application, so the save has to pick up what the device itself holds.
    // The cast relies on the element having been made as KIND_HOST.
    app.withSimulator([&](C_Simulator&) {
        auto* h = static_cast<C_Host*>(host.device());
        h->getDnsServer()->addRecord("mail.kelvaran.sk", {192, 168, 1, 7});
        h->getHttpServer()->addPage("/about.html", "About");
    });
    C_ConsoleDlg* console = app.openConsole(router);
    ASSERT_TRUE(console);
    CConsoleBox& box = *console->box();
    // The order matters, as each line is understood in the mode the earlier ones entered: "no
    // shutdown" needs the interface mode, the first "exit" leaves it for "ip route", and "network"
    // and "passive-interface" need the mode of "router rip". The closing "end" gives the prompt
    // R1# checked below.
    for (const char* line : {"enable", "configure terminal", "hostname R1", "interface ethernet 1", "no shutdown",
                             "exit", "ip route 172.16.0.0 255.255.0.0 ethernet 1 7", "router rip",
                             "network 192.168.1.0", "passive-interface ethernet 1", "exit", "end"})
        type(box, line);
    ASSERT_EQ(box.prompt(), "R1#");

    // Both snapshots are plain values taken while the devices exist; newDocument replaces the
    // topology before they are compared.
    HostSettings hostBefore;
    RouterSettings routerBefore;
    app.withSimulator([&](C_Simulator&) {
        hostBefore = readHostSettings(*static_cast<C_Host*>(host.device()));
        routerBefore = readRouterSettings(*static_cast<C_Router*>(router.device()));
    });
    // These checks keep the comparison at the end from passing on two equally empty snapshots. Two
    // DNS records are expected although the test added one, so the other was there already.
    ASSERT_EQ(hostBefore.services, 63);
    ASSERT_EQ(hostBefore.dnsRecords.size(), 2u);
    ASSERT_EQ(routerBefore.staticRoutes.size(), 1u);
    ASSERT_TRUE(routerBefore.ripEnabled);
    ASSERT_EQ(app.save(path("a.ntw")), "");

    app.newDocument(true);
    ASSERT_EQ(app.open(path("a.ntw"), true), "");
    CWSElement& host2 = element("Host_1");
    // The element is still found as Router_2 although the console gave the router the host name
    // R1: the two names are separate. Elements are numbered across kinds, so the host took 1 and
    // the router 2.
    CWSElement& router2 = element("Router_2");
    HostSettings hostAfter;
    RouterSettings routerAfter;
    app.withSimulator([&](C_Simulator&) {
        hostAfter = readHostSettings(*static_cast<C_Host*>(host2.device()));
        routerAfter = readRouterSettings(*static_cast<C_Router*>(router2.device()));
    });
    EXPECT_EQ(hostAfter, hostBefore);
    EXPECT_EQ(routerAfter, routerBefore);
    C_ConsoleDlg* reopened = app.openConsole(router2);
    ASSERT_TRUE(reopened);
    // The host name has come back, but the privileged mode has not: a newly opened console starts
    // at R1> where the old one stood at R1#.
    EXPECT_EQ(reopened->box()->prompt(), "R1>");
}

// Configuration typed into a router console changes the document; show
// commands, refused lines and settings given their present value do not.
TEST_F(AppDocumentTest, RouterConsoleConfigurationMarksTheDocumentModified)
{
    // The lines are typed in configuration mode on a fresh router; changes is how often onModified
    // must fire over all of them.
    struct Row {
        std::vector<std::string> lines;
        int changes;
    };
    // The counts also pin the starting state. "shutdown", "no shutdown", "no shutdown" gives 1
    // because a new interface is already down: the first line changes nothing, the second brings
    // it up, the third repeats. Split horizon starts off, so on, on, off gives 1 + 0 + 1 = 2. In
    // the RIP row "router rip", two networks and the passive interface count one each, making 4.
    // Entering an interface's mode counts nothing, and adding a route and removing it again counts
    // 2.
    const std::vector<Row> rows = {
        {{"hostname R1"}, 1},
        {{"hostname Router"}, 0},
        {{"interface ethernet 0", "ip address 10.0.0.2 255.0.0.0"}, 1},
        {{"interface ethernet 0", "ip address 10.0.0.1 255.0.0.0"}, 0},
        {{"interface ethernet 0", "ip address 300.0.0.1 255.0.0.0"}, 0},
        {{"interface ethernet 0", "no ip address 10.0.0.1 255.0.0.0"}, 1},
        {{"interface ethernet 1", "shutdown", "no shutdown", "no shutdown"}, 1},
        {{"ip route 172.16.0.0 255.255.0.0 10.0.0.2", "ip route 172.16.0.0 255.255.0.0 10.0.0.2"}, 1},
        {{"ip route 172.16.0.0 255.255.0.0 ethernet 1", "no ip route 172.16.0.0 255.255.0.0 ethernet 1"}, 2},
        {{"no ip route 172.16.0.0 255.255.0.0 10.0.0.2"}, 0},
        // A statement that covers no interface is kept too.
        {{"router rip", "network 10.0.0.0", "network 1.0.0.0", "passive-interface ethernet 0"}, 4},
        {{"router rip", "network 10.0.0.0", "network 10.0.0.0"}, 2},
        {{"interface ethernet 0", "ip split-horizon", "ip split-horizon", "no ip split-horizon"}, 2},
        {{"router rip", "exit", "no router rip", "no router rip"}, 2},
        {{"do show running-config", "exit", "show running-config", "show ip route", "ping 10.0.0.9"}, 0},
    };
    for (const Row& row : rows) {
        // A new document for each row, so that no row finds settings an earlier one left.
        app.newDocument(true);
        CWSElement& router = addRouter();
        C_ConsoleDlg* console = app.openConsole(router);
        ASSERT_TRUE(console);
        CConsoleBox& box = *console->box();
        type(box, "enable");
        type(box, "configure terminal");
        int changes = 0;
        // Hooked up only now, so that building the router and entering configuration mode are not
        // counted.
        app.onModified = [&] { ++changes; };
        std::string trace;
        for (const std::string& line : row.lines) {
            type(box, line);
            trace += line + "; ";
        }
        // The callback holds a reference to changes, which ends with this pass of the loop; it has
        // to be gone before the next newDocument and addRouter could call it.
        app.onModified = nullptr;
        EXPECT_EQ(changes, row.changes) << trace;
    }
}

// Taking back the router's last interface takes its routes with it and is
// refused while a cable is plugged in; a route goes only when it is there.
TEST_F(AppDocumentTest, RouterGivesBackItsLastInterfaceAndAConfiguredRoute)
{
    CWSElement& router = addRouter();
    CWSElement& host = app.createElement(KIND_HOST, 100, 0);
    runSeconds(1);
    bool added = false;
    // With an empty gateway the route goes out through the interface given, here 1. Adding it
    // again is no error: the call still returns an empty text, and only the added flag tells a new
    // route from a repeated one.
    ASSERT_EQ(app.addStaticRoute(router, {172, 16, 0, 0}, {255, 255, 0, 0}, {}, 1, &added), "");
    EXPECT_TRUE(added);
    ASSERT_EQ(app.addStaticRoute(router, {172, 16, 0, 0}, {255, 255, 0, 0}, {}, 1, &added), "");
    EXPECT_FALSE(added);
    // A route through interface 0, which must outlive the removal of interface 1.
    ASSERT_EQ(app.addStaticRoute(router, {172, 17, 0, 0}, {255, 255, 0, 0}, {}, 0), "");
    const std::string lastMac = app.routerView(router).interfaces[1].mac;
    // The third and fourth arguments are the interface on the first and on the second device: the
    // host's is left at -1, the router's is 1, the very interface that is to be taken back.
    CWSConnection* cable = app.connectElements(host.number, router.number, -1, 1);
    ASSERT_TRUE(cable);
    runSeconds(1);

    EXPECT_EQ(app.removeLastRouterInterface(router), "Interface 1 of Router_1 has a cable");
    EXPECT_EQ(app.routerView(router).interfaces.size(), 2u);
    app.deleteConnection(cable);
    ASSERT_EQ(app.removeLastRouterInterface(router), "");
    EXPECT_FALSE(macInUse(lastMac));
    const C_Application::RouterView view = app.routerView(router);
    ASSERT_EQ(view.interfaces.size(), 1u);
    for (const SavedRoute& r : view.routes)
        EXPECT_EQ(r.interfaceIndex, 0) << CConsoleBox::formatIp(r.network);
    std::vector<C_StaticRoute> configured;
    app.withSimulator([&](C_Simulator&) { configured = static_cast<C_Router*>(router.device())->staticRoutes(); });
    ASSERT_EQ(configured.size(), 1u);
    EXPECT_EQ(configured[0].network, IpAddress(172, 17, 0, 0));

    EXPECT_EQ(app.removeStaticRoute(router, {172, 16, 0, 0}, {255, 255, 0, 0}, {}, 1), "Router_1 has no such route");
    EXPECT_EQ(app.removeStaticRoute(router, {172, 17, 0, 0}, {255, 255, 0, 0}, {}, 0), "");
    app.withSimulator([&](C_Simulator&) { configured = static_cast<C_Router*>(router.device())->staticRoutes(); });
    EXPECT_TRUE(configured.empty());
    // Interfaces are taken back from the end: interface 1 went above, this call takes interface 0,
    // and the next one finds none left.
    ASSERT_EQ(app.removeLastRouterInterface(router), "");
    EXPECT_EQ(app.removeLastRouterInterface(router), "Router_1 has no interface");
    // The router still works without interfaces.
    runSeconds(2);
}

// Undoing the delete of a router brings back what it was configured with:
// its static route and RIP networks, not the routes RIP had taught it.
TEST_F(AppDocumentTest, RestoredRouterKeepsItsConfigurationNotItsLearntRoutes)
{
    CWSElement& r1 = addRouter();
    CWSElement& r2 = app.createElement(KIND_ROUTER, 200, 0);
    runSeconds(1);
    std::string offered = newMac();
    ASSERT_EQ(app.addRouterInterface(r2, offered, {10, 0, 0, 2}, {255, 0, 0, 0}, offered), "");
    offered = newMac();
    ASSERT_EQ(app.addRouterInterface(r2, offered, {192, 168, 2, 1}, {255, 255, 255, 0}, offered), "");
    CWSElement& host = app.createElement(KIND_HOST, 300, 0);
    runSeconds(1);
    ASSERT_TRUE(app.connectElements(r1.number, r2.number, 0, 0));
    ASSERT_TRUE(app.connectElements(host.number, r2.number, -1, 1));
    runSeconds(1);
    for (CWSElement* r : {&r1, &r2}) {
        C_ConsoleDlg* console = app.openConsole(*r);
        ASSERT_TRUE(console);
        for (const char* line : {"enable", "configure terminal", "interface ethernet 0", "no shutdown", "exit",
                                 "interface ethernet 1", "no shutdown", "exit", "router rip", "network 10.0.0.0",
                                 "network 192.168.1.0", "network 192.168.2.0", "exit", "end"})
            type(*console->box(), line);
    }
    ASSERT_EQ(app.addStaticRoute(r1, {172, 16, 0, 0}, {255, 255, 0, 0}, {}, 1), "");
    // RIP's standard update interval is 30 seconds, so 70 seconds of model time spans two of them.
    runSeconds(70);
    auto learnt = [&](CWSElement& r) {
        int n = 0;
        for (const SavedRoute& route : app.routerView(r).routes)
            n += route.network == IpAddress(192, 168, 2, 0) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(learnt(r1), 1) << "RIP taught R1 the network behind R2";
    RouterSettings before;
    app.withSimulator([&](C_Simulator&) { before = readRouterSettings(*static_cast<C_Router*>(r1.device())); });
    // The routing table holds the learnt route by now, yet the settings list a single static one:
    // the line between configured and learnt is drawn when the settings are read.
    ASSERT_EQ(before.staticRoutes.size(), 1u);

    const C_Application::SavedElement saved = app.saveElement(r1);
    // Copied because r1 refers to the element that is deleted next; from there on the test goes by
    // number and by the pointer restoreElement returns.
    const std::uint32_t number = r1.number;
    app.deleteElement(&r1);
    runSeconds(1);
    CWSElement* back = app.restoreElement(saved);
    ASSERT_TRUE(back);
    runSeconds(1);
    ASSERT_EQ(back->number, number);
    RouterSettings after;
    app.withSimulator([&](C_Simulator&) { after = readRouterSettings(*static_cast<C_Router*>(back->device())); });
    EXPECT_EQ(after, before);
    std::string config;
    C_ConsoleDlg* console = app.openConsole(*back);
    ASSERT_TRUE(console);
    type(*console->box(), "enable");
    type(*console->box(), "show running-config");
    app.withSimulator([&](C_Simulator&) { config = console->box()->text(); });
    // The learnt network must not have turned into a configured route on the way through delete
    // and restore, while the static one must be there.
    EXPECT_EQ(config.find("ip route 192.168.2.0"), std::string::npos) << config;
    EXPECT_NE(config.find("ip route 172.16.0.0"), std::string::npos) << config;
    // RIP runs again and teaches the route anew, once the cable is back.
    ASSERT_TRUE(app.connectElements(back->number, r2.number, 0, 0));
    runSeconds(70);
    EXPECT_EQ(learnt(*back), 1);
}

// An interface taken back while the router's ping to its network runs:
// the later echoes find no route and the ping ends as usual.
TEST_F(AppDocumentTest, InterfaceTakenBackWhileAPingUsesIt)
{
    CWSElement& router = addRouter();
    CWSElement& hub = app.createElement(KIND_HUB, 100, 0);
    runSeconds(1);
    CWSConnection* cable = app.connectElements(router.number, hub.number, 1);
    ASSERT_TRUE(cable);
    C_ConsoleDlg* console = app.openConsole(router);
    ASSERT_TRUE(console);
    CConsoleBox& box = *console->box();
    for (const char* line : {"enable", "configure terminal", "interface ethernet 1", "no shutdown", "exit", "exit"})
        type(box, line);
    runSeconds(2);
    type(box, "ping 192.168.1.50");
    // One millisecond of model time: enough to get the ping going, far too short for it to finish.
    runSeconds(0.001);
    // The cable has to go first, since an interface with a cable in it is not given back.
    app.deleteConnection(cable);
    ASSERT_EQ(app.removeLastRouterInterface(router), "");
    // Emptied after the interface is gone, so that the count below covers just the rest of the
    // ping.
    logSink().clear();
    runSeconds(10);
    // (Console output is queued for a front end that this test does not run.)
    bool running = true;
    // running starts out true, so the check below fails unless the model really reports the ping
    // as ended.
    app.withSimulator([&](C_Simulator&) { running = static_cast<C_Router*>(router.device())->getPing().isRunning(); });
    EXPECT_FALSE(running);
    int answered = 0;
    // The log text is matched letter for letter; each line that holds it adds 1, the comparison
    // being a bool.
    for (const std::string& l : logSink().drain())
        answered += l.find("Router_1 prisiel 'echo reponse' paket v timeoute") != std::string::npos;
    EXPECT_EQ(answered, 2);
}

// Taking a service away makes the host anew: its other services keep their
// configuration, its cable is made again, and its console (busy with a ping
// of the old host) speaks to the new one.
TEST_F(AppDocumentTest, HostRunsExactlyTheServiceSetItIsGiven)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    CWSElement& hub = app.createElement(KIND_HUB, 100, 0);
    runSeconds(1);
    ASSERT_TRUE(app.connectElements(host.number, hub.number));
    // Three services to begin with, so that one can be dropped while the other two are watched.
    app.setHostServices(host, DNS_SERVER | HTTP_SERVER | HTTP_CLIENT);
    ASSERT_EQ(app.addDnsRecord(host, "mail.kelvaran.sk", {192, 168, 1, 7}), "");
    runSeconds(1);
    C_ConsoleDlg* console = app.openConsole(host);
    ASSERT_TRUE(console);
    CConsoleBox& box = *console->box();
    type(box, "ping 192.168.1.50");
    // No device has the pinged address, so half a second later the console is still waiting for
    // the old host's ping, which is the state the rebuild has to clear up.
    runSeconds(0.5);
    ASSERT_TRUE(box.isBusy());
    // Asks host.device() afresh on each call, so after the rebuild it reads the new device and not
    // the one that is gone.
    auto settings = [&] {
        HostSettings s;
        app.withSimulator([&](C_Simulator&) { s = readHostSettings(*static_cast<C_Host*>(host.device())); });
        return s;
    };
    HostSettings expected = settings();

    // The host is rebuilt (a new object, which may take the old one's address).
    app.setHostServiceSet(host, DNS_SERVER | HTTP_CLIENT);
    // What is expected is the earlier state with two edits: the new flags, and no pages, as these
    // go with the HTTP server. Everything else, such as the record for mail.kelvaran.sk, must be
    // equal.
    expected.services = DNS_SERVER | HTTP_CLIENT;
    expected.httpPages.clear();
    EXPECT_EQ(settings(), expected);
    EXPECT_EQ(host.serviceFlags, DNS_SERVER | HTTP_CLIENT);
    // Checked before the model runs on: the console has to be free as soon as the service set is
    // changed, not when the ping would have timed out.
    EXPECT_FALSE(box.isBusy());
    bool linked = false;
    runSeconds(1);
    app.withSimulator([&](C_Simulator&) { linked = host.device()->getInterface(0)->isLinked(); });
    EXPECT_TRUE(linked);
    // The search starts at this mark, so text the console showed before the rebuild cannot satisfy
    // it.
    const std::size_t from = box.text().size();
    type(box, "ipconfig");
    EXPECT_NE(box.text().find("192.168.1.1", from), std::string::npos) << box.text();

    // Adding only adds: the host stays the same object.
    const C_Device* now = host.device();
    app.setHostServiceSet(host, DNS_SERVER | HTTP_CLIENT | DHCP_SERVER);
    // Equal addresses prove the point here because the old host was not released in between; after
    // a rebuild the comparison would tell nothing, as a new object may sit at the old address.
    EXPECT_EQ(host.device(), now);
    EXPECT_EQ(settings().services, DNS_SERVER | HTTP_CLIENT | DHCP_SERVER);
}

// A document of the previous version: the router's addressed interfaces
// come up and join RIP, as they always did.
TEST_F(AppDocumentTest, DocumentWithoutSettingsOpensAsBefore)
{
    CKelvaranDoc old;
    CWSElement& r = old.addElement(KIND_ROUTER, 0, 0);
    r.data.name = "Router_1";
    // One interface has an address and the other has none, so both cases are seen in one router.
    r.data.interfaces = {{{10, 0, 0, 1}, {255, 0, 0, 0}, "0200000000a1"}, {{}, {}, "0200000000a2"}};
    // Written with storeContents and writeContents, where the other tests that make a file by hand
    // call saveDocument.
    ASSERT_EQ(CompoundFile::writeContents(path("old.ntw"), storeContents(old)), "");
    ASSERT_EQ(app.open(path("old.ntw"), true), "");
    RouterSettings s;
    app.withSimulator(
        [&](C_Simulator&) { s = readRouterSettings(*static_cast<C_Router*>(element("Router_1").device())); });
    // The addressed interface 0 and the bare interface 1 must come out opposite in both flags.
    EXPECT_EQ(s.interfaces, (std::vector<RouterSettings::Interface>{{false, false}, {true, true}}));
    EXPECT_TRUE(s.ripEnabled);
    EXPECT_EQ(s.ripNetworks, (std::vector<IpAddress>{{10, 0, 0, 0}}));
}

// Devices take their MACs from the document's texts, letter case kept; a
// text that is no address (only a hand-made document has one) gives
// 000000000000 and still comes back as written when the document is saved.
TEST_F(AppDocumentTest, MacTextsOfTheDocumentComeBackAsWritten)
{
    CKelvaranDoc made;
    CWSElement& h = made.addElement(KIND_HOST, 0, 0);
    h.data.name = "Host_1";
    h.data.mac = "02A0c9ABCDEF";
    // The switch's MAC text is left empty, the second kind of text that yields no address.
    made.addElement(KIND_SWITCH, 0, 0).data = {"Switch_2", {}, {}, {}, "", {}, {}};
    CWSElement& r = made.addElement(KIND_ROUTER, 0, 0);
    r.data.name = "Router_3";
    r.data.interfaces = {{{10, 0, 0, 1}, {255, 0, 0, 0}, "0200000000A1"}, {{}, {}, "not a mac"}};
    ASSERT_EQ(saveDocument(made, path("made.ntw")), "");
    ASSERT_EQ(app.open(path("made.ntw"), true), "");
    std::vector<std::string> macs;
    // At most two interfaces of each device are read, which keeps the switch's list short: one
    // from the host, two from the switch and two from the router make the five texts expected.
    app.withSimulator([&](C_Simulator&) {
        for (const char* name : {"Host_1", "Switch_2", "Router_3"})
            for (int i = 0; i < element(name).device()->getInterfaceCount() && i < 2; ++i)
                macs.push_back(element(name).device()->getInterface(i)->getMac().text());
    });
    EXPECT_EQ(macs, (std::vector<std::string>{"02A0c9ABCDEF", "000000000000", "000000000000", "0200000000A1",
                                              "000000000000"}));
    // Loaded into a separate document, so the texts checked are those in the file. The router's
    // second interface runs with 000000000000 and is still saved as "not a mac", so the device's
    // address must not overwrite the document's text.
    ASSERT_EQ(app.save(path("again.ntw")), "");
    CKelvaranDoc again;
    ASSERT_EQ(loadDocument(path("again.ntw"), again), "");
    EXPECT_EQ(again.findByName("Host_1")->data.mac, "02A0c9ABCDEF");
    EXPECT_EQ(again.findByName("Switch_2")->data.mac, "");
    const auto& interfaces = again.findByName("Router_3")->data.interfaces;
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0].mac, "0200000000A1");
    EXPECT_EQ(interfaces[1].mac, "not a mac");
}

// The pool starts afresh, as in a new process, and the generator hands out
// the same sequence that made the document: nothing may come twice.
TEST_F(AppDocumentTest, OpeningTakesEveryMacOfTheDocument)
{
    app.createElement(KIND_HOST, 0, 0);
    app.createElement(KIND_SWITCH, 0, 0);
    addRouter();
    ASSERT_EQ(app.save(path("a.ntw")), "");
    std::vector<std::string> saved;
    for (auto& e : app.document().elements) {
        if (!e->data.mac.empty())
            saved.push_back(e->data.mac);
        for (const InterfaceData& in : e->data.interfaces)
            saved.push_back(in.mac);
    }
    // The host's, the switch's, the router's two (and its first once more
    // as the element's own).
    ASSERT_EQ(saved.size(), 5u);

    // The document is emptied before the pool is cleared, so that an address found in use
    // afterwards can only have been taken by the open.
    app.newDocument(true);
    clearMacPool();
    resetStandardRandom();
    ASSERT_EQ(app.open(path("a.ntw"), true), "");
    for (const std::string& mac : saved)
        EXPECT_TRUE(macInUse(mac)) << mac;
    // The saved list holds four different addresses. A restarted generator would soon repeat them,
    // so six draws give it room to do so if the pool did not hold them back.
    for (int i = 0; i < 6; ++i) {
        const std::string mac = newMac();
        EXPECT_EQ(std::find(saved.begin(), saved.end(), mac), saved.end()) << mac;
    }
}

TEST_F(AppDocumentTest, TypedMacsAreCheckedEverywhere)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    CWSElement& sw = app.createElement(KIND_SWITCH, 0, 0);
    CWSElement& router = addRouter();
    const std::string routerMac = app.routerView(router).interfaces[0].mac;
    // The format rows are 11 digits, 12 good digits with three letters after them, and 12
    // characters ending in g, which is no hexadecimal digit. The other two are well formed but
    // belong to the host and to the router.
    const struct {
        std::string mac;
        const char* error;
    } rows[] = {
        {"0200c91234f", "Bad format of MAC address"},  {"0200c91234ffXYZ", "Bad format of MAC address"},
        {"0200c91234fg", "Bad format of MAC address"}, {host.data.mac, "Existing MAC address"},
        {routerMac, "Existing MAC address"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(app.addRouterInterface(router, row.mac, {}, {}), row.error) << row.mac;
        EXPECT_EQ(app.applyLayer2Properties(sw, "Switch_2", row.mac), row.error) << row.mac;
        // Left out for the host's own address, which the host may of course keep.
        if (row.mac != host.data.mac) {
            EXPECT_EQ(app.applyHostProperties(host, "Host_1", row.mac, {}, {}, {}, 0), row.error) << row.mac;
        }
    }
    // Five refused calls must not have left a half-made interface behind.
    EXPECT_EQ(app.routerView(router).interfaces.size(), 2u);
    // Twelve proper digits are accepted and enter the pool, which is why the same call is refused
    // two lines further on.
    EXPECT_EQ(app.addRouterInterface(router, "0200c91234ff", {}, {}), "");
    EXPECT_TRUE(macInUse("0200c91234ff"));
    EXPECT_EQ(app.addRouterInterface(router, "0200c91234ff", {}, {}), "Existing MAC address");
}

TEST_F(AppDocumentTest, RenamingRefusesANameAnotherDeviceHas)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    CWSElement& other = app.createElement(KIND_HOST, 0, 0);
    CWSElement& sw = app.createElement(KIND_SWITCH, 0, 0);
    CWSElement& router = app.createElement(KIND_ROUTER, 0, 0);
    runSeconds(1);
    const std::string taken = "A device named Host_1 exists already";
    EXPECT_EQ(app.rename(other, "Host_1"), taken);
    EXPECT_EQ(app.rename(router, "Host_1"), taken);
    // The host's own MAC, and an unused one for the switch below, leave the name as the one thing
    // to refuse.
    EXPECT_EQ(app.applyHostProperties(other, "Host_1", other.data.mac, {}, {}, {}, 0), taken);
    EXPECT_EQ(app.applyLayer2Properties(sw, "Host_1", "0200000000b1"), taken);
    EXPECT_EQ(other.data.name, "Host_2");
    EXPECT_EQ(app.rename(host, "Host_1"), "");  // its own name
    EXPECT_EQ(app.rename(router, "Core"), "");
    std::string deviceName;
    // Read without running the model any further: the new name has to be in the device when rename
    // returns.
    app.withSimulator([&](C_Simulator&) { deviceName = router.device()->getName(); });
    EXPECT_EQ(deviceName, "Core");
    EXPECT_EQ(app.document().findByName("Core"), &router);
}

TEST_F(AppDocumentTest, ARefusedOpenKeepsTheTopology)
{
    CWSElement& sw = app.createElement(KIND_SWITCH, 0, 0);
    runSeconds(1);
    CKelvaranDoc bad;
    // Names set straight on the elements skip the check that rename makes, which is how a file
    // with two equal names comes about.
    bad.addElement(KIND_HUB, 0, 0).data.name = "Twice";
    bad.addElement(KIND_HUB, 0, 0).data.name = "Twice";
    ASSERT_EQ(saveDocument(bad, path("bad.ntw")), "");
    EXPECT_NE(app.open(path("bad.ntw"), true).find("two devices are named \"Twice\""), std::string::npos);
    // The address is compared, not just the name: the old element itself must remain, not a copy
    // built again after the failed open.
    EXPECT_EQ(app.document().findByName("Switch_1"), &sw);
    EXPECT_TRUE(app.hasDevice(sw));
}

}  // namespace
