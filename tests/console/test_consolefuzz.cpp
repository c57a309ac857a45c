// The console fuzz target over its seeds and random key sequences, without
// libFuzzer (a short run; fuzz_console_driver or the libFuzzer build runs
// longer). The target aborts on any inconsistency it sees.
#include <gtest/gtest.h>

#include "../../fuzz/fuzz_console.cpp"
#include "../../fuzz/mutate.h"

namespace {

TEST(ConsoleFuzz, SeedsAndRandomKeySequences)
{
    for (const auto& seed : fuzzing::consoleSeeds())
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    fuzzing::Mutator mutator(20240611, fuzzing::consoleSeeds());
    fuzzing::KeySequences sequences(20240611);
    for (int i = 0; i < 1500; ++i) {
        const std::vector<std::uint8_t> input = i % 2 ? mutator.next() : sequences.next();
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

// The seeds reach what they are meant to: a ping answered through the
// router, and the router configured from its console.
TEST(ConsoleFuzz, SeedNetworkAnswers)
{
    Network net;
    for (char c : std::string_view("ping 192.168.1.2\r"))
        net.hostBox.typeChar(c);
    net.run(10e9);
    EXPECT_NE(net.hostBox.text().find("Odpoved od 192.168.1.2"), std::string::npos) << net.hostBox.text();
    for (char c : std::string_view("enable\rconf t\rhostname X\r"))
        net.routerBox.typeChar(c);
    EXPECT_EQ(net.routerBox.prompt(), "X(config)#");
}

}  // namespace
