// Placeholder front end until the command-line simulator exists: runs a tiny
// kernel model and prints its report.
#include <cstdio>

#include "simulator/simulation.h"

namespace {
class Ticker : public _process {
public:
    explicit Ticker(CSimulation* s) : _process("Ticker", s) {}
    void body() override
    {
        for (int i = 0; i < 3; ++i) {
            std::printf("tick at %.0f\n", owner->time());
            hold(1e9);
        }
        passivate();
    }
};

class Demo : public CProcessSimulation {
public:
    Demo() : CProcessSimulation(5e9, "Kelvaran demo") {}
    void initSimulation() override { ticker.activate(0.0); }
    Ticker ticker{this};
};
}  // namespace

int main()
{
    Demo demo;
    demo.simulate();
    return 0;
}
