#include "app/c_loadprocess.h"

#include "net/writelog.h"

C_LoadProcess::C_LoadProcess(CSimulation* simulation) : _process("Delay Process", simulation) {}

C_LoadProcess::~C_LoadProcess()
{
    // Nobody may wait for ever on a command that will not run.
    for (Posted& p : commands)
        if (p.done)
            p.done->signal();
}

void C_LoadProcess::post(Command command, std::shared_ptr<C_Completion> done)
{
    commands.push_back({std::move(command), std::move(done)});
    activate(0.0, 0);
}

void C_LoadProcess::body()
{
    writeEventLine(owner, ModelEvent{EventKind::LoadStarted});
    for (;;) {
        // Commands posted before the first pass are not lost.
        while (!commands.empty()) {
            Posted p = std::move(commands.front());
            commands.pop_front();
            p.command();
            if (p.done)
                p.done->signal();
        }
        passivate();
    }
}
