// Runs the document fuzz target without libFuzzer: over the files named on
// the command line, or over N mutated seed documents
// (fuzz_document_driver [-n COUNT] [-s SEED] [FILE...]).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mutate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Named files are run once each and nothing is generated. Otherwise -s fixes the sequence of
// inputs, and a larger -n continues the same sequence.
int main(int argc, char** argv)
{
    unsigned long long count = 1000000;
    unsigned long long seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            count = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "-s") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else
            files.emplace_back(argv[i]);
    }
    if (!files.empty()) {
        for (const std::string& f : files) {
            std::ifstream in(f, std::ios::binary);
            // The extra parentheses around the first iterator keep this line from being parsed as
            // a function declaration.
            std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(b.data(), b.size());
        }
        std::printf("%zu files run\n", files.size());
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    // Without a seed list the mutator starts from the stored contents of an empty and of a filled
    // document.
    fuzzing::Mutator mutator(seed);
    unsigned long long accepted = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        std::vector<std::uint8_t> b = mutator.next();
        // The target returns 0 for refused and accepted input alike, so the input is loaded here
        // once more, into a new document, to count those for which loadContents gives an empty
        // error text. The time printed includes this load.
        CKelvaranDoc doc;
        accepted += loadContents(b, doc).empty();
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu inputs (seed %llu), %llu accepted, %.1f s\n", count, seed, accepted, seconds);
    return 0;
}
