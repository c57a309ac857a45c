/*
 * Runs posted requests on the simulation thread, one batch per period.
 */
#include "app/c_refresh.h"

#include "kernel/formatsimtime.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/writelog.h"

C_Refresh::C_Refresh(CSimulation* simulation, double initPeriod)
    : _process("Delay Process", simulation), period(initPeriod)
{
}

void C_Refresh::post(Request request)
{
    std::lock_guard lock(mutex);
    requests.push_back(std::move(request));
}

void C_Refresh::body()
{
    writeEventLine(owner, ModelEvent{EventKind::RefreshStarted});
    for (;;) {
        // No new hold is scheduled while stopping, so the process stays passive unless something
        // activates it.
        if (simulationStopping) {
            passivate();
            continue;
        }
        std::deque<Request> batch;
        {
            // Requests run after the mutex is released, so one may post another; that one waits
            // for the next pass.
            std::lock_guard lock(mutex);
            batch.swap(requests);
        }
        for (Request& r : batch)
            r();
        if (clockChanged)
            clockChanged(formatSimTime(owner, false));
        pacedHold(period);
    }
}

bool C_Refresh::hasRequests()
{
    std::lock_guard lock(mutex);
    return !requests.empty();
}
