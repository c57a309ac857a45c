#pragma once
// The process's memory against a limit. While a simulation runs, a watcher
// thread samples the resident set a few dozen times a second; once it
// passes the limit with the clock running, the watcher pauses the clock and
// reports it. The user may then delete devices or save; resuming lets the
// clock run until the memory grows by another eighth of the limit.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Resident set of this process, bytes (0 where it cannot be read).
std::size_t residentBytes();
// Physical memory of the machine, bytes (0 where it cannot be read).
std::size_t physicalMemoryBytes();

// The limit a program starts with: 2 GiB, or half the machine's memory
// where that is less.
std::size_t defaultMemoryLimit();
// Process-wide, any thread. Zero means no limit.
void setMemoryLimit(std::size_t bytes);
std::size_t memoryLimit();

inline constexpr std::size_t MEGABYTE = 1024 * 1024;
// Whole megabytes, rounded up.
inline std::size_t megabytes(std::size_t bytes)
{
    return (bytes + MEGABYTE - 1) / MEGABYTE;
}

class C_MemoryGuard {
public:
    // Called on the watcher thread after it paused the clock, with the
    // resident set and the limit in bytes.
    using Tripped = std::function<void(std::size_t resident, std::size_t limit)>;

    C_MemoryGuard() = default;
    ~C_MemoryGuard() { stop(); }
    C_MemoryGuard(const C_MemoryGuard&) = delete;
    C_MemoryGuard& operator=(const C_MemoryGuard&) = delete;

    void start(Tripped tripped);
    void stop();
    // Samples once now (the watcher does it on its own as well).
    void check();
    // True from a pause of the guard until the clock is resumed.
    bool holding() const;

private:
    void watch();

    mutable std::mutex mutex;
    std::condition_variable wakeup;
    bool stopping = false;
    bool paused = false;
    // The pause comes past this; after one the guard allows an eighth of
    // the limit more (thresholdLimit: the limit it was set for).
    std::size_t threshold = 0;
    std::size_t thresholdLimit = 0;
    Tripped tripped;
    std::thread watcher;
};
