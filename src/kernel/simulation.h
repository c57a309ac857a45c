#pragma once
// The simulation object: clock, event list, debugging switches, entity
// registry and the kernel's text input and output.
//
// CSimulation keeps the clock and switches; CTinySimulation does its input
// and output on the standard console (at most one exists at a time);
// CProcessSimulation creates the system process and runs the main routine.
#include <cstdarg>
#include <string>

#include "kernel/eventlist.h"
#include "kernel/linkage.h"
#include "kernel/process.h"

class CSimulation : public Head {
public:
    static constexpr int STEP = 1;
    static constexpr int TRACE = 2 | 4;
    static constexpr int KEYBOARD = 8;
    // Set by a simulation that overrides clockAdvancing: the kernel's quiet
    // path, which never calls the hook, is then not taken.
    static constexpr int CLOCK_HOOK = 16;
    static constexpr double NO_BREAKPOINT = -1.0;
    static constexpr int ABORT_EXIT_CODE = 99;

    CSimulation(const char* name, double endTime);
    ~CSimulation() override;

    virtual void printEventList();
    // The time of the first notice, or the clock when none is scheduled.
    // Not virtual: the kernel reads it on every switch.
    double time() const
    {
        const EventNotice* first = eventList.firstNotice();
        return first ? first->time : now;
    }
    virtual void menu();
    virtual void simulate();
    virtual void initSimulation();
    virtual bool endReached() const { return time() >= endTime; }
    virtual void report();
    virtual const char* getName() const { return name.c_str(); }
    virtual void vprint(const char* format, va_list args) = 0;
    // One character, or EOF when no input can come.
    virtual int readChar() = 0;
    virtual int keyPressed() = 0;
    // One line of at most size - 1 characters (newline kept), or null.
    virtual char* readLine(char* buffer, int size) = 0;
    [[noreturn]] virtual void exit(int code) = 0;

    // Called on the simulation thread just before the clock moves on from
    // `from` to `to`, the time of the first notice, whichever process runs
    // next. It may block (real-time pacing) and may schedule processes in
    // between with _process::activateAt; it must not switch processes.
    // An override takes effect once the simulation sets CLOCK_HOOK.
    virtual void clockAdvancing(double /*from*/, double /*to*/) {}

    void AdvanceTime(double t);
    void setStep(bool on);
    bool isStep() const { return flags & STEP; }
    void setTrace(bool on);
    bool isTrace() const { return flags & TRACE; }
    bool isKeyboardInterrupt() const { return flags & KEYBOARD; }
    // Stepping, tracing or watching the keyboard.
    bool isDebugging() const { return flags & (STEP | TRACE | KEYBOARD); }

    std::string name;
    int flags = 0;
    EventList eventList;
    double now = 0.0;
    double breakpoint = NO_BREAKPOINT;
    double endTime;
};

class CTinySimulation : public CSimulation {
public:
    CTinySimulation(const char* name, double endTime);

    void vprint(const char* format, va_list args) override;
    int readChar() override;
    int keyPressed() override;
    char* readLine(char* buffer, int size) override;
    [[noreturn]] void exit(int code) override;

    volatile int breakRequested = 0;
};

class CProcessSimulation : public CTinySimulation {
public:
    CProcessSimulation(double endTime, const char* name);
    ~CProcessSimulation() override;

    void simulate() override;

    _process* systemProcess() const { return system; }

private:
    _process* system;
};

// The first simulation constructed while none exists.
extern CSimulation* defaultSimulation;

// Formatted output through the simulation's vprint.
void print(CSimulation* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Through defaultSimulation, or standard output when there is none.
void kernelPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The framed error report; enters the menu and then returns.
void errorReport(CSimulation* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "SIMULATION SHUTDOWN" and program exit with code 99.
[[noreturn]] void shutdown();
