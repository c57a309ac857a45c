// Every frame the labs put on their cables, decoded layer by layer and
// summarised as the simulation pane shows them, compared with the text
// stored in tests/golden/expected/frames/. KELVARAN_UPDATE_GOLDEN=1 writes
// the stored text anew.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/c_sniffertext.h"
#include "base/standardrandom.h"
#include "cli/c_cli.h"
#include "document/c_macpool.h"
#include "kernel/pacer.h"

namespace {

// The name serves twice: it picks the document in examples/ and the stored text to compare with.
struct Lab {
    const char* name;
    std::vector<const char*> commands;  // run after the lab is open, before stepping
    int frames;
};

// Opens one lab in a fresh interpreter and returns what its commands printed, followed by the
// frames it stepped through. A failed command therefore shows up as a difference in the text.
std::string decodeLab(const Lab& lab)
{
    pacer().setSpeed(Pacer::MAX_SPEED);
    // The random numbers and the MAC pool outlive an interpreter. Without starting both anew, a
    // lab's addresses and timing could depend on the labs decoded before it.
    resetStandardRandom();
    clearMacPool();
    std::ostringstream out;
    C_Cli cli{out, true};
    cli.execute(std::string("open \"" KELVARAN_SOURCE_DIR "/examples/") + lab.name + ".ntw\"");
    for (const char* c : lab.commands)
        cli.execute(c);
    std::string text = out.str();
    const StepResult r = cli.application().stepFrames(lab.frames);
    for (const FrameEvent& e : r.events)
        text += e.stamp + " " + e.from + ":" + std::to_string(e.fromPort) + " -> " + e.to + ":" +
                std::to_string(e.toPort) + " [" + e.protocol + "] " + e.summary + "\n" + frameLayersText(*e.frame) +
                "\n\n";
    pacer().setSpeed(Pacer::REAL_TIME);
    return text;
}

TEST(GoldenFrames, EveryLabFrameDecodesAsStored)
{
    const Lab labs[] = {
        {"lan", {"console Host_1", "enter ping 192.168.1.2"}, 12},
        {"router", {"console Host_4", "enter tracert 192.168.2.5"}, 40},
        {"rip", {"wait 70", "console Host_4", "enter ping 192.168.3.10"}, 40},
        {"ring", {"wait 50", "console Host_4", "enter ping 192.168.1.6"}, 40},
        {"web", {}, 60},
    };
    // The presence of the variable decides, not its value: KELVARAN_UPDATE_GOLDEN=0 updates as
    // well.
    const bool update = std::getenv("KELVARAN_UPDATE_GOLDEN") != nullptr;
    const std::filesystem::path dir = std::filesystem::path(KELVARAN_SOURCE_DIR) / "tests/golden/expected/frames";
    for (const Lab& lab : labs) {
        const std::string text = decodeLab(lab);
        const std::filesystem::path file = dir / (std::string(lab.name) + ".txt");
        // Nothing is compared in this mode, so the new texts have to be read before they are kept.
        if (update) {
            std::filesystem::create_directories(dir);
            std::ofstream(file, std::ios::binary) << text;
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        // A missing text ends the test here, whereas a difference below lets the remaining labs be
        // compared.
        ASSERT_TRUE(in) << file;
        const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text, stored) << lab.name;
    }
}

}  // namespace
