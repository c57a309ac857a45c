#pragma once
// Helpers shared by the resource, statistics and semaphore tests.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/testsim.h"

namespace resource_tests {

using testing_support::FnProcess;
using testing_support::TestSimulation;

// A regular expression that matches the text literally.
inline std::string literal(const std::string& text)
{
    std::string re;
    for (const char ch : text) {
        if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos)
            re += '\\';
        re += ch;
    }
    return re;
}

// The death-test pattern of a fatal kernel error.
inline std::string fatalPattern(const std::string& line)
{
    return literal("**ERROR** " + line + "\n") + "(.|\n)*" + literal("SIMULATION SHUTDOWN\n");
}

// Activates the bodies at time 0, in order, and runs the simulation to its end.
inline void runProcesses(TestSimulation& sim,
                         std::vector<std::pair<const char*, std::function<void(FnProcess&)>>> bodies)
{
    std::vector<FnProcess*> procs;
    for (auto& [name, fn] : bodies)
        procs.push_back(new FnProcess(name, &sim, std::move(fn)));
    sim.init = [procs] {
        for (FnProcess* p : procs)
            p->activate(0.0);
    };
    sim.simulate();
}

}  // namespace resource_tests
