#pragma once
// A device's CPU: a process that serves timed jobs in order. The requester
// passivates and continues right after the CPU process when its job is done.
#include <deque>

#include "kernel/entity.h"
#include "kernel/process.h"

class C_Cpu : public _process {
public:
    explicit C_Cpu(CSimulation& simulation);
    void body() override;
    // Called by the current process, which sleeps for the job's duration.
    void useCpu(double duration);

    Facility facility;

private:
    struct Job {
        double duration;
        _process* requester;
    };
    std::deque<Job> jobs;
};
