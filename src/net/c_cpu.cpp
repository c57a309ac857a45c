/*
 * Serves jobs first come, first served: useCpu queues one and sleeps, body seizes the facility,
 * holds for the duration and wakes the requester.
 */
#include "net/c_cpu.h"

#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"

C_Cpu::C_Cpu(CSimulation& simulation) : _process("CPU", &simulation), facility(&simulation, "CPU") {}

void C_Cpu::useCpu(double duration)
{
    // Queued before the process is scheduled, so that body finds it.
    jobs.push_back({duration, _process::current});
    schedule(this, 0.0);
    passivate();
}

void C_Cpu::body()
{
    for (;;) {
        if (simulationStopping || jobs.empty()) {
            passivate();
            continue;
        }
        const Job job = jobs.front();
        jobs.pop_front();
        facility.seize(this);
        pacedHold(job.duration);
        facility.release(this);
        wake(job.requester);
    }
}
