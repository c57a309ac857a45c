#pragma once
// Shared pieces of the global-module tests: a simulation whose clock is set
// by hand, and a fixture that puts the module-wide state back to its
// program-start values around every test.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "kernel/pacer.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/logsink.h"
#include "net/writelog.h"

// time() is the plain clock field, so a test sets `now` directly.
class FixedClock : public CSimulation {
public:
    explicit FixedClock(double t = 0.0) : CSimulation("fixed clock", 1e18) { now = t; }
    void vprint(const char*, va_list) override {}
    int readChar() override { return EOF; }
    int keyPressed() override { return 0; }
    char* readLine(char*, int) override { return nullptr; }
    [[noreturn]] void exit(int code) override { std::exit(code); }
};

class GlobalState : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        pacer().clearStop();
        pacer().setPaused(false);
        pacer().setSpeed(Pacer::REAL_TIME);
        setLogDestination(LOG_TO_FILE);
        setLogListHold(0);
        logSink().setNotify(nullptr);
        logSink().clear();
    }
};
