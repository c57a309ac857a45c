// Runs the console fuzz target without libFuzzer: over the files named on
// the command line, over N inputs (mutated seed key sequences and random
// ones), or writes the seeds into a directory as a libFuzzer corpus
// (fuzz_console_driver [-n COUNT] [-s SEED] [-w DIR] [FILE...]).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "consolekeys.h"
#include "mutate.h"

// A failed check in the target ends the process through abort, so reaching the final message means
// that no input tripped one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The modes exclude each other: -w wins over named files, and files win over the generated inputs,
// which are the only ones that -n and -s affect.
int main(int argc, char** argv)
{
    unsigned long long count = 10000;
    unsigned long long seed = 1;
    std::string corpus;
    std::vector<std::string> files;
    // The value of an option is taken with ++i, so the loop steps over it. An option in last place
    // has no value to take and counts as a file name.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            count = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "-s") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "-w") && i + 1 < argc)
            corpus = argv[++i];
        else
            files.emplace_back(argv[i]);
    }
    if (!corpus.empty()) {
        int n = 0;
        for (const auto& s : fuzzing::consoleSeeds()) {
            // The stream does not create the directory. A failed open leaves it in the failed
            // state, so the test after the write catches that case too.
            std::ofstream out(corpus + "/seed" + std::to_string(n++), std::ios::binary);
            out.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write into %s\n", corpus.c_str());
                return 1;
            }
        }
        std::printf("%d seeds written\n", n);
        return 0;
    }
    if (!files.empty()) {
        for (const std::string& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(b.data(), b.size());
        }
        std::printf("%zu files run\n", files.size());
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    // The unchanged seeds run first and are not part of count.
    for (const auto& s : fuzzing::consoleSeeds())
        LLVMFuzzerTestOneInput(s.data(), s.size());
    fuzzing::Mutator mutator(seed, fuzzing::consoleSeeds());
    fuzzing::KeySequences sequences(seed);
    for (unsigned long long i = 0; i < count; ++i) {
        // Even turns take a random sequence, odd ones a mutated seed: -n 5 gives three random and
        // two mutated inputs. Both generators start from the same seed, so equal -n and -s repeat
        // the run.
        const std::vector<std::uint8_t> b = i % 2 ? mutator.next() : sequences.next();
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu inputs (seed %llu), %.1f s\n", count, seed, seconds);
    return 0;
}
