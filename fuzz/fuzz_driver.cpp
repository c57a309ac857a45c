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

#include "driverargs.h"
#include "mutate.h"


int main(int argc, char** argv)
{
    const fuzzing::DriverArgs args = fuzzing::driverArgs(argc, argv, 1000000);
    if (fuzzing::runFiles(args.files))
        return 0;
    const unsigned long long count = args.count, seed = args.seed;
    const auto start = std::chrono::steady_clock::now();
    fuzzing::Mutator mutator(seed);
    unsigned long long accepted = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        std::vector<std::uint8_t> b = mutator.next();
        CKelvaranDoc doc;
        accepted += loadContents(b, doc).empty();
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu inputs (seed %llu), %llu accepted, %.1f s\n", count, seed, accepted, seconds);
    return 0;
}
