#pragma once
// The program's pseudo-random sequence: values 0..SIM_RAND_MAX from the
// classic linear congruential generator (state = state * 214013 + 2531011,
// value = bits 16..30 of the state), started from 1 and never seeded, so
// every run of the program draws the same values in the same order
// (41, 18467, 6334, ...). Simulation thread only.
#include <cstdint>

inline constexpr int SIM_RAND_MAX = 32767;

class RandomSequence {
public:
    int next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state = 1;
};

// The next value of the program-wide sequence.
int simRandom();
