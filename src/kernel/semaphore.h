#pragma once
// A counting semaphore for kernel processes. The list holds the sleeping
// processes in the order in which they began to wait; a sleeping process is
// idle and is linked in through its own links, so it must be in no other
// list meanwhile. Destroying the semaphore destroys its sleepers.
#include "kernel/linkage.h"

class CSimulation;

class CSemaphore : public Head {
public:
    // A negative initial value is fatal.
    CSemaphore(CSimulation* owner, int initValue);

    // Takes a unit, or sleeps until a signal wakes the current process.
    void wait();
    // Wakes the longest sleeper (after the signaller suspends), or adds a unit.
    void signal();

    int getValue() const { return value; }

    CSimulation* owner;
    int value;

private:
    void checkOwner(const char* message) const;
};
