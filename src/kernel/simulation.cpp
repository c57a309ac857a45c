#include "kernel/simulation.h"

#include <sys/select.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "kernel/entity.h"

CSimulation* defaultSimulation = nullptr;

void print(CSimulation* s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    s->vprint(format, args);
    va_end(args);
}

void kernelPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (defaultSimulation)
        defaultSimulation->vprint(format, args);
    else
        std::vprintf(format, args);
    va_end(args);
}

// Not fatal by itself: once the menu is left with continue, control returns to the caller, which
// has to stop its own operation.
void errorReport(CSimulation* s, const char* format, ...)
{
    print(s, "************************************************************\n");
    print(s, "Time : %.2lf  ERROR : ", s->time());
    va_list args;
    va_start(args, format);
    s->vprint(format, args);
    va_end(args);
    print(s, "\n************************************************************\n");
    s->menu();
}

void shutdown()
{
    kernelPrint("SIMULATION SHUTDOWN\n");
    if (defaultSimulation)
        defaultSimulation->exit(CSimulation::ABORT_EXIT_CODE);
    // Reached when no simulation is registered. _Exit runs no destructors or exit handlers and
    // need not flush, so buffered output is written first.
    std::fflush(nullptr);
    std::_Exit(CSimulation::ABORT_EXIT_CODE);
}

// --- CSimulation ----------------------------------------------------------

CSimulation::CSimulation(const char* initName, double initEndTime)
    : name(initName ? initName : ""), endTime(initEndTime)
{
    // A later simulation does not take over while this one lives; the destructor frees the place.
    if (!defaultSimulation)
        defaultSimulation = this;
}

CSimulation::~CSimulation()
{
    if (defaultSimulation == this)
        defaultSimulation = nullptr;
    // The event list member and, as a Head, the registered entities go with it.
}

void CSimulation::simulate()
{
    print(this, "**ERROR** %s\n", "Method CSimulation::simulate() is empty.");
    exit(ABORT_EXIT_CODE);
}

void CSimulation::initSimulation()
{
    print(this, "**ERROR** %s\n", "Method CSimulation::initSimulation() is empty.");
    exit(ABORT_EXIT_CODE);
}

void CSimulation::setStep(bool on)
{
    flags = on ? (flags | STEP) : (flags & ~STEP);
}

void CSimulation::setTrace(bool on)
{
    flags = on ? (flags | TRACE) : (flags & ~TRACE);
}

// A time behind the clock is reported and leaves it unchanged; an equal one returns before the
// breakpoint and trace steps. The clock jumps from event to event, so with a breakpoint at 50 a
// move from 40 to 60 stops at 60.
void CSimulation::AdvanceTime(double t)
{
    if (t < now) {
        errorReport(this, "AdvanceTime: Causality error");
        return;
    }
    if (t == now)
        return;
    now = t;
    if (breakpoint != NO_BREAKPOINT && breakpoint <= now) {
        print(this, "Breakpoint reaching time %.2lf\n", now);
        setStep(true);
        print(this, "Step is ON\n");
        // Cleared before the menu opens, so that it fires once and a new one entered there is
        // kept.
        breakpoint = NO_BREAKPOINT;
        menu();
    } else if (isTrace()) {
        print(this, "Time:  %.2lf\n", now);
    }
}

void CSimulation::printEventList()
{
    print(this, "Event list\n----------\n");
    if (eventList.empty()) {
        print(this, " (empty)\n");
    } else {
        std::string text;
        for (EventNotice* n = eventList.firstNotice(); n; n = n->next())
            print(this, "%s\n", n->describe(text).c_str());
    }
    print(this, "\n");
}

void CSimulation::report()
{
    print(this,
          "                     \n----------------------SIMULATION REPORT---------------------------\n"
          "Simulation name : %s\n",
          getName());
    print(this, "Simulation time : %8.2lf\n", time());
    for (Link* l = first(); l; l = l->suc())
        static_cast<CEntity*>(l)->report();
    print(this, "\n----------------------- END OF REPORT ----------------------------\n");
}

// Handles one command per pass and stays until continue or the end of input. Continue leaves the
// flags alone, so with step on the next resume opens the menu again.
void CSimulation::menu()
{
    for (;;) {
        print(this, "SIM>");
        const int ch = readChar();
        print(this, "\r");
        if (ch == EOF) {
            // No console: act as "continue".
            return;
        }
        switch (std::toupper(ch)) {
        case '\r':
        case '\n':
        case 'C':
            if (!isStep())
                print(this, "  running...\r");
            return;
        case '?':
        case 'H':
            print(this,
                  "\n Continue       (c,<CR>)\n Abort          (a)\n Report         (r)\n"
                  " Eventlist info (e)\n Step on/off    (s)\n Trace on/off   (t)\n"
                  " Breakpoint     (b)\n Debug flags    (d)\n Help           (h,?)\n"
                  " ------------------\n");
            break;
        case 'A': {
            print(this, "Press Y to abort simulation:");
            const int answer = readChar();
            print(this, "\n");
            if (answer != EOF && std::toupper(answer) == 'Y') {
                print(this, "**ERROR** %s\n", "SIMULATION ABORTED");
                exit(ABORT_EXIT_CODE);
            }
            break;
        }
        case 'B': {
            const bool isSet = breakpoint != NO_BREAKPOINT;
            if (isSet) {
                print(this, "Breakpoint is set to time = %.2lf\n", breakpoint);
                print(this, "New time breakpoint (<CR>=no change, 0=clear): ");
            } else {
                print(this, "Set time breakpoint (<CR>=none): ");
            }
            char line[80];
            if (!readLine(line, sizeof line) || line[0] == '\0' || line[0] == '\n') {
                print(this, "No change.\n");
                break;
            }
            char* end = nullptr;
            // strtod stops at the first character it cannot use, so "12abc" gives 12. It also
            // accepts "nan" and "inf", which have to be refused: NaN would slip through the
            // comparison with the current time.
            const double t = std::strtod(line, &end);
            if (end == line || std::isinf(t) || std::isnan(t)) {
                print(this, "Bad input. No change.\n");
            } else if (isSet && t == 0.0) {
                // Zero clears only a breakpoint that is set; otherwise it goes on to the next
                // test. At time 40, an entry of 40 is refused and 45 is accepted.
                breakpoint = NO_BREAKPOINT;
                print(this, "Breakpoint was removed.\n");
            } else if (t <= time()) {
                print(this, "Can't break in the past. No change.\n");
            } else {
                breakpoint = t;
                print(this, "Breakpoint is set to time = %.2lf\n", breakpoint);
            }
            break;
        }
        case 'D':
            print(this, "Debug flags\n-----------\n");
            print(this, "  Trace: %s  Step: %s", isTrace() ? "ON" : "OFF", isStep() ? "ON" : "OFF");
            if (breakpoint != NO_BREAKPOINT)
                print(this, "  Breakpoint at: %.2lf\n", breakpoint);
            else
                print(this, "  Breakpoint: NONE\n");
            break;
        case 'E':
            printEventList();
            break;
        case 'R':
            report();
            break;
        case 'S':
            setStep(!isStep());
            print(this, isStep() ? "Step is ON\n" : "Step is OFF\n");
            break;
        case 'T':
            setTrace(!isTrace());
            print(this, isTrace() ? "Trace is ON\n" : "Trace is OFF\n");
            break;
        default:
            print(this, "Press ? for help\n");
            break;
        }
    }
}

// --- CTinySimulation ------------------------------------------------------

namespace {
bool hasConsole()
{
    return ::isatty(STDIN_FILENO) == 1;
}

void interruptHandler(int)
{
    // Further interrupts are ignored until the handler is installed again at the end, so the
    // question below is not asked twice at once.
    std::signal(SIGINT, SIG_IGN);
    kernelPrint("\n*** Ctrl-Break ***\n");
    auto* s = static_cast<CTinySimulation*>(defaultSimulation);
    if (!s) {
        kernelPrint("**ERROR** %s\n", "SIMULATION ABORTED");
        shutdown();
    }
    // With keyboard interrupts on, the handler asks nothing: the next resume learns of the break
    // through keyPressed() and opens the menu.
    s->breakRequested = 1;
    if (!s->isKeyboardInterrupt()) {
        kernelPrint("Press Y to abort simulation:");
        const int ch = s->readChar();
        kernelPrint("\n");
        // Without a console nobody can answer: an interrupt then aborts.
        if (ch == EOF || std::toupper(ch) == 'Y') {
            kernelPrint("**ERROR** %s\n", "SIMULATION ABORTED");
            shutdown();
        }
    }
    std::signal(SIGINT, interruptHandler);
}
}  // namespace

CTinySimulation::CTinySimulation(const char* initName, double initEndTime) : CSimulation(initName, initEndTime)
{
    if (defaultSimulation != this) {
        print(this, "**ERROR** %s (%s)\n", "Only one CTinySimulation processor is allowed",
              "(defaultSimulation != this)");
        exit(ABORT_EXIT_CODE);
    }
    // This call also fetches the previous setting. If SIGINT was already ignored, as some shells
    // arrange for background jobs, it stays ignored.
    auto before = std::signal(SIGINT, SIG_IGN);
    if (before != SIG_IGN)
        std::signal(SIGINT, interruptHandler);
    breakRequested = 0;
}

void CTinySimulation::vprint(const char* format, va_list args)
{
    std::vprintf(format, args);
    // Prompts end without a newline and could otherwise stay in the buffer while the program waits
    // for the answer.
    std::fflush(stdout);
}

int CTinySimulation::readChar()
{
    if (!hasConsole())
        return EOF;
    const int ch = std::getchar();
    return ch;
}

int CTinySimulation::keyPressed()
{
    if (breakRequested) {
        breakRequested = 0;
        return 1;
    }
    if (!isKeyboardInterrupt() || !hasConsole())
        return 0;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(STDIN_FILENO, &set);
    timeval zero{0, 0};
    // The zero timeout makes this a poll. The key is left for the menu to read, and a failed
    // select counts as no key.
    return ::select(STDIN_FILENO + 1, &set, nullptr, nullptr, &zero) > 0 ? 1 : 0;
}

char* CTinySimulation::readLine(char* buffer, int size)
{
    if (!hasConsole())
        return nullptr;
    return std::fgets(buffer, size, stdin);
}

void CTinySimulation::exit(int code)
{
    // Quick exit: the caller may stand on a process stack, where running
    // static destructors is unsafe.
    std::fflush(nullptr);
    std::_Exit(code);
}

// --- CProcessSimulation ---------------------------------------------------

CProcessSimulation::CProcessSimulation(double initEndTime, const char* initName)
    : CTinySimulation(initName, initEndTime)
{
    system = new _process("System Process", this, true);
    // hold() asserts that the running process owns the first notice, so the main process needs one
    // before simulate() can hold.
    system->notice = new ProcessNotice(0.0, system);
    eventList.insert(system->notice, false);
}

CProcessSimulation::~CProcessSimulation()
{
    // Terminated processes are otherwise freed at the next resume, and none need follow the end of
    // a run.
    _process::destroyTerminated();
    // The system process runs on the thread's own stack and has no fiber to
    // unwind; it is freed with its simulation.
    delete system;
}

void CProcessSimulation::simulate()
{
    initSimulation();
    print(this, "Start simulation\n");
    // The run happens inside this call: the main process's notice moves endTime ahead, and the
    // processes due before it get control. With endTime 1000 and a start at 0, control comes back
    // at 1000 and later events stay unrun.
    hold(endTime);
    print(this, "End simulation\n");
    report();
}
