// Every bundled lab opens and does what its script expects.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/c_application.h"
#include "app/c_bridge.h"
#include "app/c_simulator.h"
#include "cli/c_cli.h"
#include "kernel/pacer.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"

namespace {

TEST(ExamplesTest, EveryLabScriptSucceeds)
{
    namespace fs = std::filesystem;
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KELVARAN_SOURCE_DIR) / "examples")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".cli" || name.rfind("make-", 0) == 0)
            continue;
        ++scripts;
        const std::string command = "cd '" KELVARAN_SOURCE_DIR "' && '" KELVARAN_CLI_PATH
                                    "' --speed max --script 'examples/" +
                                    name + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }
    EXPECT_GT(scripts, 0);
}

TEST(ExamplesTest, TheReadmeNamesEveryCommand)
{
    std::ifstream in(KELVARAN_SOURCE_DIR "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t from = readme.find("## kelvaran-cli");
    ASSERT_NE(from, std::string::npos);
    const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    for (const CliCommand& c : cliCommands())
        EXPECT_NE(section.find("`" + std::string(c.name)), std::string::npos) << c.name;
}

// The ring lab's spanning tree leaves its processes passive between timer
// ticks: the gaps they leave are paced like any other, so at speed 1 the
// clock keeps to the wall clock (and never runs ahead of it).
TEST(ExamplesTest, TheRingLabKeepsToTheWallClockAtSpeedOne)
{
    using namespace std::chrono;
    pacer().setSpeed(Pacer::REAL_TIME);
    C_Application app;
    const auto start = steady_clock::now();
    ASSERT_EQ(app.open(KELVARAN_SOURCE_DIR "/examples/ring.ntw"), "");
    double simulated = 0, wall = 0;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(milliseconds(100));
        simulationCall([&] { simulated = C_Simulator::running()->time() * 1e-9; });
        wall = duration<double>(steady_clock::now() - start).count();
        ASSERT_LE(simulated, wall + 0.005) << "ahead of the wall clock after " << wall << " s";
    }
    EXPECT_GT(simulated / wall, 0.9);
    app.stopSimulation();
}

}  // namespace
