// Back and Reset: the session runs again from the document as opened, and
// a ping sent without a console.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/c_simulator.h"
#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "devices/c_managedswitch.h"
#include "devices/c_switch.h"
#include "document/c_macpool.h"
#include "kernel/pacer.h"

namespace {

std::string lab(const char* name)
{
    // The path is wrapped in quotes inside the command text, so lab("lan.ntw") gives open "<source
    // dir>/examples/lan.ntw" as a single line for execute.
    return std::string("open \"") + KELVARAN_SOURCE_DIR + "/examples/" + name + "\"";
}

// One interpreter over a fresh random sequence and MAC pool, as a new
// program would have them.
struct FreshProgram {
    FreshProgram()
    {
        resetStandardRandom();
        clearMacPool();
    }
};

// FreshProgram is a base and not a member on purpose: bases are constructed before members, so the
// random sequence and the MAC pool are reset before cli exists. Two sessions given the same script
// therefore start from the same state. Both resets act on state outside the object, which is why
// the tests close one session's scope before making the next.
class Session : FreshProgram {
public:
    // Runs every line even when an earlier one fails; a failure shows only in the returned text
    // and in cli.failures(). Emptying out afterwards means each call returns just what was printed
    // since the previous one, which lets tests compare the output of a single command.
    std::string run(const std::vector<std::string>& script)
    {
        for (const std::string& l : script)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    // The clock, the ARP caches, route tables and the switches' MAC tables.
    std::string tables()
    {
        // Collected in a stream of its own, because the run() calls below fill and empty out while
        // this text is being built.
        std::ostringstream s;
        s << "time " << C_Application::simulatedNow() << '\n';
        C_Application& app = cli.application();
        for (const auto& e : app.document().elements) {
            if (!e->isDevice())
                continue;
            const std::string& name = e->data.name;
            if (e->kind == KIND_HOST || e->kind == KIND_ROUTER)
                s << "arp " << name << '\n'
                  << run({"arp " + name}) << "routes " << name << '\n'
                  << run({"routes " + name});
            std::vector<std::string> macs;
            // The slot is held by a shared_ptr of its own, so it stays alive for as long as the
            // callback uses it.
            std::shared_ptr<ElementSlot> slot = e->slot;
            // The callback fills macs by reference and the list is sorted right after the call, so
            // it has to have finished when withSimulator returns. An element that is neither kind
            // of switch leaves table null and adds no lines.
            app.withSimulator([&](C_Simulator&) {
                const C_MacTable::Map* table = nullptr;
                if (auto* sw = dynamic_cast<C_Switch*>(slot->device))
                    table = &sw->getMacTable();
                else if (auto* ms = dynamic_cast<C_ManagedSwitch*>(slot->device))
                    table = &ms->getMacTable();
                if (table)
                    for (const auto& [mac, entry] : *table)
                        macs.push_back(mac.text() + " port " + std::to_string(entry.interfaceIndex) + " at " +
                                       std::to_string(entry.learnedAt));
            });
            // Sorting the finished text makes the result independent of the order in which the
            // table is iterated. Port and learning time are part of each line, so two sessions
            // agree only if they learned the same address on the same port at the same moment.
            std::sort(macs.begin(), macs.end());
            for (const std::string& m : macs)
                s << "mac " << name << ' ' << m << '\n';
        }
        return s.str();
    }
    // Declared before cli, which is constructed with a reference to it: members are built in this
    // order and destroyed in reverse, so the stream outlives the interpreter.
    std::ostringstream out;
    C_Cli cli{out, true};
};

struct Lab {
    const char* file;
    std::vector<std::string> inputs;  // commands between the steps
};

class BackTest : public ::testing::TestWithParam<Lab> {
protected:
    // The speed belongs to the shared pacer and not to a session, so the destructor puts real time
    // back for whatever test runs next in this process.
    BackTest() { pacer().setSpeed(Pacer::MAX_SPEED); }
    ~BackTest() override { pacer().setSpeed(Pacer::REAL_TIME); }
};

// Stepping forward to a frame and going back to it from a later one (with
// inputs on the way both times) give the same frame, the same tables and
// the same frames after it.
TEST_P(BackTest, BackLandsOnTheFrameSteppingForwardReaches)
{
    const Lab& l = GetParam();
    // The inputs go between two steps, so the rerun has to repeat them at the right frame and not
    // merely before the first one.
    std::vector<std::string> toTwelve = {lab(l.file), "step 3"};
    toTwelve.insert(toTwelve.end(), l.inputs.begin(), l.inputs.end());
    toTwelve.push_back("step 9");

    std::string stepped, forwardTables, forwardNext;
    std::size_t target = 0;
    {
        // One simulation at a time.
        Session forward;
        stepped = forward.run(toTwelve);
        ASSERT_EQ(forward.cli.failures(), 0) << stepped;
        // The count is read back instead of being taken as 12, since an input such as "wait 1" may
        // let frames pass as well.
        target = forward.cli.application().framesStepped();
        // The first step accounts for three frames, so a higher count shows that frames were
        // stepped after the inputs too.
        ASSERT_GT(target, 3u) << stepped;
        // Taken before the further six steps, which move the clock and may change the tables; the
        // second session is compared in the same order.
        forwardTables = forward.tables();
        forwardNext = forward.run({"step 6"});
    }

    Session back;
    std::vector<std::string> toThirty = toTwelve;
    // Goes well past the target, mixing steps with a wait, so that back has frames of both sorts
    // to undo.
    toThirty.insert(toThirty.end(), {"step 7", "wait 2", "step 5"});
    back.run(toThirty);
    ASSERT_EQ(back.cli.failures(), 0);
    const std::size_t reached = back.cli.application().framesStepped();
    ASSERT_GT(reached, target);
    // Back takes a distance and not a frame number: with a target of 12 and 30 frames reached, the
    // command would be "back 18".
    const std::string said = back.run({"back " + std::to_string(reached - target)});
    ASSERT_EQ(back.cli.failures(), 0) << said;
    EXPECT_EQ(back.cli.application().framesStepped(), target);
    // It names the frame it stands at: the last one stepped forward.
    const std::string lastForward = stepped.substr(stepped.rfind('['));
    EXPECT_EQ(said, "back at frame " + std::to_string(target) + ": " + lastForward);
    EXPECT_EQ(back.tables(), forwardTables);
    EXPECT_EQ(back.run({"step 6"}), forwardNext);
}

INSTANTIATE_TEST_SUITE_P(ExampleLabs, BackTest,
                         ::testing::Values(Lab{"router.ntw", {"ping Host_4 192.168.2.5"}},
                                           Lab{"lan.ntw", {"console Host_1", "enter ping 192.168.1.2"}},
                                           Lab{"ring.ntw", {}}, Lab{"rip.ntw", {"wait 1"}},
                                           Lab{"web.ntw", {"console Client", "enter ping 192.168.1.5"}}),
                         [](const auto& p) {
                             // Names each case after its lab, "router.ntw" becoming "router". The
                             // extension has to go because GoogleTest does not accept a dot in a
                             // parameterised test name.
                             return std::string(p.param.file).substr(0, std::string(p.param.file).find('.'));
                         });

class SessionTest : public ::testing::Test {
protected:
    SessionTest() { pacer().setSpeed(Pacer::MAX_SPEED); }
    ~SessionTest() override { pacer().setSpeed(Pacer::REAL_TIME); }
};

// A topology built by commands (new devices draw new MACs) runs again the
// same: the MACs, the frames and the tables.
TEST_F(SessionTest, BackRunsBuildingCommandsAgainWithTheSameMacs)
{
    // The numbers in the names run across all kinds of element in order of creation: after two
    // hosts the switch is the third element, hence Switch_3. Reordering the add commands would
    // break the connect lines.
    const std::vector<std::string> build = {"add host",
                                            "add host",
                                            "add switch",
                                            "connect Host_1 Switch_3",
                                            "connect Host_2 Switch_3",
                                            "console Host_1",
                                            "enter ping 192.168.1.2",
                                            "step 4"};
    std::string built, tables;
    {
        Session forward;
        forward.run(build);
        built = forward.run({"devices"});
        tables = forward.tables();
    }

    Session back;
    back.run(build);
    // Three frames on and three back end at the frame where build stopped, so the tables, clock
    // included, must equal those of the forward session.
    back.run({"step 3", "back 3"});
    EXPECT_EQ(back.cli.failures(), 0) << back.out.str();
    EXPECT_EQ(back.run({"devices"}), built);
    EXPECT_EQ(back.tables(), tables);
    // Back again from there, and forward again, keep agreeing.
    back.run({"back 2", "step 2"});
    EXPECT_EQ(back.tables(), tables);
}

// What the desktop types into a console, straight into its box: each
// command is an input of the session, run again by Back.
void typeInto(C_Application& app, const std::string& device, const std::string& line)
{
    CWSElement* e = nullptr;
    // There is no break, so with duplicate names the last element would be used.
    for (const auto& element : app.document().elements)
        if (element->data.name == device)
            e = element.get();
    ASSERT_NE(e, nullptr) << device;
    C_ConsoleDlg* dlg = app.openConsole(*e);
    // A failed ASSERT returns from this function only; the test that called it is marked as failed
    // but carries on.
    ASSERT_TRUE(dlg && dlg->box());
    for (char c : line)
        dlg->box()->typeChar(c);
    dlg->box()->typeChar(CConsoleBox::KEY_ENTER);
}

TEST_F(SessionTest, BackRunsConsoleTypingAgain)
{
    // One lambda serves both sessions, so the two get identical typing at the same point of the
    // run.
    auto typing = [](Session& s) {
        C_Application& app = s.cli.application();
        for (const char* l : {"enable", "configure terminal", "ip route 10.9.0.0 255.255.0.0 192.168.2.5", "end"})
            typeInto(app, "Router_1", l);
        typeInto(app, "Host_4", "ping 192.168.2.5");
    };
    std::string tables, next;
    std::size_t target = 0;
    {
        Session forward;
        forward.run({lab("router.ntw"), "step 2"});
        typing(forward);
        forward.run({"step 8"});
        ASSERT_EQ(forward.cli.failures(), 0) << forward.out.str();
        target = forward.cli.application().framesStepped();
        tables = forward.tables();
        next = forward.run({"step 5"});
    }
    ASSERT_NE(tables.find("10.9.0.0/16"), std::string::npos) << tables;

    Session back;
    back.run({lab("router.ntw"), "step 2"});
    typing(back);
    back.run({"step 8", "step 6", "wait 1", "step 3"});
    // Checked before going back, so a session that cannot be rerun fails here and not as a
    // puzzling difference in the tables.
    ASSERT_TRUE(back.cli.application().isRerunnable());
    const std::size_t reached = back.cli.application().framesStepped();
    back.run({"back " + std::to_string(reached - target)});
    EXPECT_EQ(back.cli.failures(), 0) << back.out.str();
    EXPECT_EQ(back.cli.application().framesStepped(), target);
    EXPECT_EQ(back.tables(), tables);
    EXPECT_EQ(back.run({"step 5"}), next);
}

// Edits the desktop makes through the application (a new host, its cable,
// its properties, a static route, a move) are inputs too.
TEST_F(SessionTest, BackRunsDesktopEditsAgain)
{
    auto edit = [](Session& s) {
        C_Application& app = s.cli.application();
        // The reference is used to the end of the lambda. The document holds its elements through
        // smart pointers, so the element itself stays put if the list grows.
        CWSElement& host = app.createElement(KIND_HOST, 40, 300);
        // Its device is made at the next refresh pass.
        s.run({"wait 1"});
        ASSERT_TRUE(app.hasDevice(host));
        std::string error;
        CWSElement* sw = nullptr;
        for (const auto& e : app.document().elements)
            if (e->data.name == "Switch_3")
                sw = e.get();
        ASSERT_NE(sw, nullptr);
        ASSERT_NE(app.connectElements(host.number, sw->number, -1, -1, &error), nullptr) << error;
        // An empty string means the properties were accepted; otherwise the returned text appears
        // in the failure. The host's present MAC is passed back in, so only the other properties
        // change.
        EXPECT_EQ(app.applyHostProperties(host, "Extra", host.data.mac, IpAddress(192, 168, 2, 9),
                                          IpAddress(255, 255, 255, 0), IpAddress(192, 168, 2, 100), 0),
                  "");
        CWSElement* router = app.document().findElement(1);
        ASSERT_NE(router, nullptr);
        // The gateway is the address just given to Extra.
        EXPECT_EQ(app.addStaticRoute(*router, IpAddress(10, 9, 0, 0), IpAddress(255, 255, 0, 0),
                                     IpAddress(192, 168, 2, 9), 1),
                  "");
        app.moveElement(host, 60, 320);
    };
    std::string devices, tables, next;
    std::size_t target = 0;
    {
        Session forward;
        forward.run({lab("router.ntw"), "step 2"});
        edit(forward);
        forward.run({"ping Extra 192.168.1.4", "step 8"});
        ASSERT_EQ(forward.cli.failures(), 0) << forward.out.str();
        target = forward.cli.application().framesStepped();
        devices = forward.run({"devices"});
        tables = forward.tables();
        next = forward.run({"step 5"});
    }
    // Makes sure the edits took effect in the forward session, as equal lists without the new host
    // would prove nothing.
    ASSERT_NE(devices.find("Extra"), std::string::npos) << devices;

    Session back;
    back.run({lab("router.ntw"), "step 2"});
    edit(back);
    back.run({"ping Extra 192.168.1.4", "step 8", "step 4", "wait 1", "step 2"});
    ASSERT_TRUE(back.cli.application().isRerunnable());
    const std::size_t reached = back.cli.application().framesStepped();
    back.run({"back " + std::to_string(reached - target)});
    EXPECT_EQ(back.cli.failures(), 0) << back.out.str();
    EXPECT_EQ(back.run({"devices"}), devices);
    EXPECT_EQ(back.tables(), tables);
    EXPECT_EQ(back.run({"step 5"}), next);
    // The new host is the sixth element and must get number 6 again in the rerun. It is looked up
    // afresh because the reference from edit belongs to the time before back. An x of 60 shows the
    // move was repeated, since the host was created at 40.
    const CWSElement* moved = back.cli.application().document().findElement(6);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->x, 60);
}

TEST_F(SessionTest, ResetReturnsToTheDocumentAsOpened)
{
    Session s;
    // Holds what open printed as well, yet is later compared with the output of "step 4" alone, so
    // the test also relies on open printing nothing.
    const std::string first = s.run({lab("router.ntw"), "step 4"});
    const std::string devices = s.run({"devices"});
    s.run({"ping Host_4 192.168.2.5", "step 10", "rename Host_5 Far", "wait 3"});
    ASSERT_EQ(s.cli.failures(), 0) << s.out.str();
    EXPECT_EQ(s.run({"reset"}), "reset to the document as opened\n");
    EXPECT_EQ(s.cli.application().framesStepped(), 0u);
    EXPECT_EQ(C_Application::simulatedNow(), 0);
    EXPECT_EQ(s.run({"devices"}), devices);
    EXPECT_EQ(s.run({"step 4"}), first);
    // After a reset the inputs before it are gone: back runs only the new ones.
    s.run({"step 2", "back 2"});
    EXPECT_EQ(s.cli.failures(), 0) << s.out.str();
    EXPECT_EQ(s.cli.application().framesStepped(), 4u);
    EXPECT_NE(s.run({"devices"}).find("Host_5"), std::string::npos);
}

TEST_F(SessionTest, BackRefusesWhatItCannotReach)
{
    struct Case {
        std::vector<std::string> before;
        std::string back;
        std::string error;
    };
    // Back has to leave a frame to stand at, so after 3 steps the furthest it goes is 2, to frame
    // 1. The expected texts are searched for within the output, so they may be just the beginning
    // of a message.
    const Case cases[] = {
        {{}, "back", "no frame has been stepped"},
        {{"step 3"}, "back 3", "only 3 frames stepped: back goes at most 2"},
        {{"step 3"}, "back 0", "N must be a whole number from 1"},
        {{"step 3"}, "back x", "N must be"},
        {{"step 3"}, "back 1 2", "usage: back [N]"},
    };
    for (const Case& c : cases) {
        Session s;
        s.run({lab("router.ntw")});
        s.run(c.before);
        const std::size_t frames = s.cli.application().framesStepped();
        const std::string said = s.run({c.back});
        EXPECT_NE(said.find("error: " + c.error), std::string::npos) << c.back << ": " << said;
        // Nothing changed.
        EXPECT_EQ(s.cli.application().framesStepped(), frames) << c.back;
    }
}

// ping H IP: one echo request and its reply, no console opened.
TEST_F(SessionTest, PingSendsOneEchoWithoutAConsole)
{
    Session s;
    s.run({lab("router.ntw"), "step-hide RIP", "step", "ping Host_4 192.168.2.5"});
    ASSERT_EQ(s.cli.failures(), 0) << s.out.str();
    std::string frames = s.run({"wait 10"});
    // Captures frames by reference, so after frames is assigned again below the same lambda counts
    // in the new output.
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = frames.find(what); at != std::string::npos; at = frames.find(what, at + 1))
            ++n;
        return n;
    };
    // Names the host's own cable and the direction, so the same echo passing over further cables
    // on its way is not counted again.
    EXPECT_EQ(count("Host_4 -> Switch_2  ICMP Echo request"), 1u) << frames;
    EXPECT_EQ(count("Switch_2 -> Host_4  ICMP Echo reply"), 1u) << frames;
    // The next console ping sends the usual three.
    s.run({"console Host_4", "enter ping 192.168.2.5"});
    frames = s.run({"wait 10"});
    EXPECT_EQ(count("Host_4 -> Switch_2  ICMP Echo request"), 3u) << frames;

    struct Case {
        const char* command;
        const char* error;
    };
    const Case refused[] = {
        {"ping Switch_2 192.168.2.5", "Switch_2 cannot ping: only hosts and routers send echoes"},
        {"ping Nobody 192.168.2.5", "no element named Nobody"},
        {"ping Host_4 255.255.255.255", "cannot ping 255.255.255.255"},
        {"ping Host_4 nowhere", "usage: ping H IP"},
    };
    for (const Case& c : refused)
        EXPECT_NE(s.run({c.command}).find(std::string("error: ") + c.error), std::string::npos) << c.command;
    // A router pings too.
    s.run({"ping Router_1 192.168.1.4"});
    frames = s.run({"wait 5"});
    EXPECT_NE(frames.find("Router_1 -> Switch_2  ICMP Echo request"), std::string::npos) << frames;
}

}  // namespace
