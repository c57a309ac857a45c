/*
 * Steps one mutex-guarded 32-bit state; unsigned wrap-around supplies the modulus 2^32.
 */
#include "base/standardrandom.h"

#include <cstdint>
#include <mutex>

namespace {
std::mutex mutex;
std::uint32_t state = 1;
}  // namespace

int standardRandom()
{
    std::lock_guard lock(mutex);
    state = state * 214013u + 2531011u;
    // From state 1 the first step gives 2745024, so the first value drawn is 41.
    return int((state >> 16) & 0x7FFF);
}

void resetStandardRandom()
{
    std::lock_guard lock(mutex);
    state = 1;
}

std::uint32_t standardRandomState()
{
    std::lock_guard lock(mutex);
    return state;
}

void setStandardRandomState(std::uint32_t position)
{
    std::lock_guard lock(mutex);
    state = position;
}
