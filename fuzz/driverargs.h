#pragma once
// The command line of the drivers that run a fuzz target without libFuzzer:
// files to run once each, or -n COUNT mutated inputs from -s SEED.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzing {

struct DriverArgs {
    unsigned long long count = 0;
    unsigned long long seed = 1;
    std::vector<std::string> files;
};

inline DriverArgs driverArgs(int argc, char** argv, unsigned long long count)
{
    DriverArgs args;
    args.count = count;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            args.count = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "-s") && i + 1 < argc)
            args.seed = std::strtoull(argv[++i], nullptr, 10);
        else
            args.files.emplace_back(argv[i]);
    }
    return args;
}

// Runs the target once over each file; false when no file was named.
inline bool runFiles(const std::vector<std::string>& files)
{
    if (files.empty())
        return false;
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("%zu files run\n", files.size());
    return true;
}

}  // namespace fuzzing
