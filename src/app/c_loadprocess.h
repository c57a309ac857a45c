#pragma once
// Runs the configuration commands that a front end posts (router
// interfaces, static routes, host services) inside the simulation, and
// signals their completion to a poster that waits.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "app/c_completion.h"
#include "kernel/process.h"

class C_LoadProcess : public _process {
public:
    using Command = std::function<void()>;

    explicit C_LoadProcess(CSimulation* simulation);
    ~C_LoadProcess() override;
    void body() override;

    // Simulation thread: queues the command and schedules the process at
    // the present time. `done`, if given, is signalled after the command.
    void post(Command command, std::shared_ptr<C_Completion> done = nullptr);

private:
    struct Posted {
        Command command;
        std::shared_ptr<C_Completion> done;
    };
    std::deque<Posted> commands;
};
