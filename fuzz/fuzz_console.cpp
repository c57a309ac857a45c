// Fuzz target of the device consoles: the input is a key sequence (see
// consolekeys.h) typed into the console of a host and of a router on a small
// network, with the simulation running on after every Enter. Whatever is
// typed, nothing breaks and the consoles stay consistent.
//
// Network: PC1 (10.0.0.1/24, gateway 10.0.0.254) - R1 ethernet0
// (10.0.0.254/24); R1 ethernet1 (192.168.1.1/24) - PC2 (192.168.1.2/24,
// gateway 192.168.1.1). The consoles are PC1's and R1's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "commands/c_hostcommands.h"
#include "commands/c_routercommands.h"
#include "console/c_hostconsole.h"
#include "console/c_routerconsole.h"
#include "console/c_treecommanddlg.h"
#include "consolekeys.h"
#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "support/boxconsole.h"
#include "support/networkbench.h"

namespace {

// Simulated time is counted in nanoseconds held in doubles, so these spans say how far the
// simulated network advances, not how long a run takes.
constexpr double NS_PER_SECOND = 1e9;
constexpr double AFTER_ENTER = 0.3 * NS_PER_SECOND;
constexpr double RUN_STEP = 2.0 * NS_PER_SECOND;
// Long enough for any ping or tracert to end once interrupted.
constexpr double WIND_DOWN = 120.0 * NS_PER_SECOND;

// One set of command trees serves every input in the process. The static flag's initializer calls
// buildCommandTrees through the comma operator, so the build happens on the first call alone.
const C_TreeCommandDlg& trees()
{
    static C_TreeCommandDlg t;
    static const bool built = (t.buildCommandTrees(), true);
    (void)built;
    return t;
}

IpAddress ip(int a, int b, int c, int d)
{
    return IpAddress(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
}

// Member order matters: the outputs are built on the boxes, and the device references come from
// bench, so each must follow what it uses. Destruction runs in reverse, so bench goes before the
// outputs and boxes.
struct Network {
    C_HostConsole hostBox{trees()};
    C_RouterConsole routerBox{trees()};
    testing_support::BoxConsole hostOutput{hostBox};
    testing_support::BoxConsole routerOutput{routerBox};
    testing_support::NetworkBench bench;
    C_Host& pc1 = bench.add<C_Host>("PC1", MacAddress("00000000000a"));
    C_Host& pc2 = bench.add<C_Host>("PC2", MacAddress("00000000000b"));
    C_Router& r1 = bench.add<C_Router>("R1");

    Network()
    {
        const IpAddress mask(255, 255, 255, 0);
        // The router's interfaces have to be added before they are fetched by index 0 and 1 below.
        r1.addInterface("00e0a0000a01");
        r1.addInterface("00e0a0000a02");
        pc1.getInterface(0)->setIpMask(ip(10, 0, 0, 1), mask);
        pc2.getInterface(0)->setIpMask(ip(192, 168, 1, 2), mask);
        pc1.setDefaultGateway(ip(10, 0, 0, 254));
        pc2.setDefaultGateway(ip(192, 168, 1, 1));
        r1.getInterface(0)->setIpMask(ip(10, 0, 0, 254), mask);
        r1.getInterface(1)->setIpMask(ip(192, 168, 1, 1), mask);
        r1.getRouterInterface(0)->setAdminShutdown(0);
        r1.getRouterInterface(1)->setAdminShutdown(0);
        bench.connect(pc1.getInterface(0), r1.getInterface(0));
        bench.connect(r1.getInterface(1), pc2.getInterface(0));
        // Host commands hand back an empty reply, while the router's runner returns what
        // runRouterCommand gives.
        hostBox.setCommandRunner([this](const ConsoleCommand& command) {
            runHostCommand(pc1, command);
            return ConsoleReply{};
        });
        bench.attachConsole(pc1, &hostOutput);
        hostBox.attachWindow();
        routerBox.setCommandRunner([this](const ConsoleCommand& command) { return runRouterCommand(r1, command); });
        bench.attachConsole(r1, &routerOutput);
        routerBox.attachWindow();
        bench.runUntil(1e3);
    }
    // Detaches both consoles while bench and the outputs still exist, since the body runs before
    // any member is destroyed.
    ~Network()
    {
        bench.attachConsole(pc1, nullptr);
        bench.attachConsole(r1, nullptr);
    }
    // The command runners capture this, so a copy would hold runners that act on the original's
    // devices.
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    void run(double ns) { bench.runUntil(bench.now() + ns); }
};

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG, and a fuzzer sees
// a failure as a crash.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkBox(const CConsoleBox& box, bool finished)
{
    check(box.caret() <= box.text().size());
    check(box.selectionStart() <= box.selectionEnd() && box.selectionEnd() <= box.text().size());
    check(box.historyCount() >= 0 && std::size_t(box.historyCount()) <= CConsoleBox::HISTORY_CAPACITY);
    // Up on an empty history moves the browse slot to -1.
    check(box.historyCount() == 0 || (box.historyBrowse() >= 0 && box.historyBrowse() < box.historyCount()));
    check(box.tree() == C_TreeCommandDlg::treeNumberOf(box.mode()) || box.consoleKind() == CConsoleBox::HOST_CONSOLE);
    check(box.root() != nullptr);
    // Once every command has ended, the command line begins with the prompt.
    if (finished)
        check(box.lastLine().compare(0, box.prompt().size(), box.prompt()) == 0);
}

// Position in the text for a byte: 0 the start, 255 the end.
std::size_t position(const CConsoleBox& box, std::uint8_t b)
{
    // Multiplying before dividing keeps the fraction: in a text of 100 characters, byte 128 gives
    // 12800 / 255 = 50. Empty text gives 0.
    return box.text().size() * b / 255;
}

}  // namespace

// Each input gets a fresh network, so devices and console text do not carry over from one input to
// the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzing;
    Network net;
    CConsoleBox* box = &net.hostBox;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        switch (b) {
        case KEY_UP:
            box->pressKey(ConsoleKey::up);
            break;
        case KEY_DOWN:
            box->pressKey(ConsoleKey::down);
            break;
        case KEY_DELETE:
            box->pressKey(ConsoleKey::deleteKey);
            break;
        case SWITCH_CONSOLE:
            // The cast gives both branches a common pointer type; the two console classes do not
            // convert to each other.
            box = box == &net.hostBox ? static_cast<CConsoleBox*>(&net.routerBox) : &net.hostBox;
            break;
        case RUN_SIMULATION:
            net.run(RUN_STEP);
            break;
        case CUT:
            box->cut();
            break;
        case CLEAR:
            box->clear();
            break;
        case SELECT:
            // With fewer than two bytes left the selection is skipped, and a remaining byte is
            // then read as an ordinary key.
            if (i + 2 < size) {
                box->selectByKey(position(*box, data[i + 1]), position(*box, data[i + 2]));
                i += 2;
            }
            break;
        case PASTE: {
            if (i + 1 >= size)
                break;
            // The length is cut to what is left: with size 10, i = 4 and a length byte of 9, 4
            // bytes are pasted and i becomes 9, ending the loop. The test above keeps the
            // subtraction from wrapping.
            const std::size_t n = std::min<std::size_t>(data[i + 1], size - i - 2);
            box->paste(std::string_view(reinterpret_cast<const char*>(data + i + 2), n));
            i += 1 + n;
            break;
        }
        case REPEAT:
            if (i + 2 < size) {
                // Gives 8 to 512 repeats: a byte of 64 wraps to 8, and 255 gives 8 * 63 + 8 = 512.
                const std::size_t n = 8 * std::size_t(data[i + 2] % 64) + 8;
                for (std::size_t k = 0; k < n; ++k)
                    box->typeChar(char(data[i + 1]));
                i += 2;
            }
            break;
        default:
            box->typeChar(char(b));
            // Only an Enter that is its own input byte advances the simulation here; the PASTE and
            // REPEAT cases add no run.
            if (b == CConsoleBox::KEY_ENTER)
                net.run(AFTER_ENTER);
            break;
        }
        // Both boxes are checked after each key, because simulated time can bring output to the
        // one not in use. A command may still be running, so the prompt is not required yet.
        checkBox(net.hostBox, false);
        checkBox(net.routerBox, false);
    }
    // Stop what runs on and let it end.
    net.hostBox.typeChar(CConsoleBox::KEY_CTRL_C);
    net.routerBox.typeChar(CConsoleBox::KEY_CTRL_C);
    net.run(WIND_DOWN);
    // The prompt check below relies on this: with neither console busy, each last line must start
    // with its prompt.
    check(!net.hostBox.isBusy() && !net.routerBox.isBusy());
    checkBox(net.hostBox, true);
    checkBox(net.routerBox, true);
    return 0;
}
