#pragma once
#include <cstdint>

// The program's one pseudo-random generator: values 0..32767 in the
// classic linear-congruential sequence, never seeded, so every run draws
// the same numbers. Safe from any thread.
int standardRandom();
// Back to the first value of the sequence (tests only).
void resetStandardRandom();
// The position in the sequence, and a return to one (a session run again
// draws the numbers its first run drew).
std::uint32_t standardRandomState();
void setStandardRandomState(std::uint32_t position);

inline constexpr int STANDARD_RANDOM_MAX = 32767;
