/*
 * Counts free units and parks processes that find none. The semaphore is itself the list of
 * sleepers: wait() links the current process in and passivates it, and signal() unlinks the first
 * one and schedules it behind the signaller.
 */
#include "kernel/semaphore.h"

#include "kernel/process.h"
#include "kernel/simulation.h"

CSemaphore::CSemaphore(CSimulation* initOwner, int initValue) : owner(initOwner), value(initValue)
{
    if (initValue < 0) {
        kernelPrint("**ERROR** %s (%s)\n", "CSemaphore - Bad initial value", "initValue < 0");
        shutdown();
    }
}

void CSemaphore::checkOwner(const char* message) const
{
    if (!_process::current || owner != _process::current->owner) {
        kernelPrint("**ERROR** %s (%s)\n", message, "owner != _process::current->owner");
        shutdown();
    }
}

void CSemaphore::wait()
{
    checkOwner("CSemaphore::wait - Process and semaphore owners are different");
    _process* c = _process::current;
    if (owner->isTrace())
        kernelPrint("Wait: \t\t Time: %.2lf   Process: %s    Value: %d %s\n", owner->time(), c->getName(), value,
                    value != 0 ? " " : "(sleep..)");
    if (value != 0) {
        --value;
        return;
    }
    // Link in before passivate(), which switches to another process: a signal from there must find
    // the sleeper.
    c->into(this);
    passivate();
}

void CSemaphore::signal()
{
    checkOwner("CSemaphore::signal - Process and semaphore owners are different");
    _process* c = _process::current;
    auto* sleeper = static_cast<_process*>(first());
    if (sleeper) {
        sleeper->out();
        // The unit goes straight to the sleeper: value stays 0, and wait() returns after
        // passivate() without taking one.
        sleeper->activateAfter(c);
    } else {
        ++value;
    }
    if (owner->isTrace()) {
        kernelPrint("Signal: \t Time: %.2lf   Process: %s    ", owner->time(), c->getName());
        if (sleeper)
            kernelPrint("Wakeup: %s\n", sleeper->getName());
        else
            kernelPrint("Value: %d\n", value);
    }
}
