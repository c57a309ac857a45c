// Runs the document-file fuzz target without libFuzzer: over the files named
// on the command line, or over N inputs: mutated bytes of seed document
// files, and seed documents whose mutated "Contents" are put in a sound
// container (fuzz_documentfile_driver [-n COUNT] [-s SEED] [FILE...]).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/compoundfile.h"
#include "driverargs.h"
#include "mutate.h"

extern unsigned long long fuzzDocumentsBuilt;

namespace {
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file of the given "Contents" and "Settings".
std::vector<std::uint8_t> container(const fs::path& p, const std::vector<std::uint8_t>& contents,
                                    const std::vector<std::uint8_t>& settings)
{
    if (!CompoundFile::writeDocument(p.string(), contents, settings).empty())
        return {};
    return bytesOf(p);
}
}  // namespace

int main(int argc, char** argv)
{
    const fuzzing::DriverArgs args = fuzzing::driverArgs(argc, argv, 1000);
    if (fuzzing::runFiles(args.files))
        return 0;
    const unsigned long long count = args.count, seed = args.seed;
    const fs::path scratch = fs::temp_directory_path() / ("kelvaran-fuzz-seed-" + std::to_string(::getpid()) + ".ntw");
    const std::vector<std::vector<std::uint8_t>> contents = fuzzing::seedContents();
    const std::vector<std::vector<std::uint8_t>> settings = fuzzing::seedSettings();
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& c : contents)
        for (const auto& s : settings)
            seeds.push_back(container(scratch, c, s));
    const auto start = std::chrono::steady_clock::now();
    for (const auto& b : seeds)
        LLVMFuzzerTestOneInput(b.data(), b.size());
    fuzzing::Mutator files_(seed, seeds);
    fuzzing::Mutator streams(seed + 1, contents);
    fuzzing::Mutator settingStreams(seed + 2, settings);
    for (unsigned long long i = 0; i < count; ++i) {
        const std::vector<std::uint8_t> b =
            i % 2 ? files_.next() : container(scratch, streams.next(), i % 4 ? settings[1] : settingStreams.next());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    fs::remove(scratch);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu inputs (seed %llu), %llu built, %.1f s\n", count, seed, fuzzDocumentsBuilt, seconds);
    return 0;
}
