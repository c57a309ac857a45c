/*
 * Samples the resident set on a watcher thread and pauses the pacer when it passes a threshold.
 * The mutex guards the flags, thresholds and callback shared by the watcher and its callers; the
 * limit is a separate atomic, so it can change while the watcher runs and is picked up at the next
 * sample.
 */
#include "app/c_memoryguard.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "kernel/pacer.h"

namespace {
std::atomic<std::size_t> limitBytes{defaultMemoryLimit()};
constexpr auto SAMPLE_INTERVAL = std::chrono::milliseconds(20);
}  // namespace

std::size_t residentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return n == 2 ? std::size_t(resident) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

std::size_t physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? std::size_t(pages) * std::size_t(page) : 0;
}

std::size_t defaultMemoryLimit()
{
    constexpr std::size_t LAPTOP = std::size_t(2048) * MEGABYTE;
    const std::size_t half = physicalMemoryBytes() / 2;
    return half != 0 && half < LAPTOP ? half : LAPTOP;
}

void setMemoryLimit(std::size_t bytes)
{
    limitBytes.store(bytes);
}

std::size_t memoryLimit()
{
    return limitBytes.load();
}

void C_MemoryGuard::start(Tripped onTripped)
{
    // Assigning to a thread that is still joinable would terminate the program.
    stop();
    std::lock_guard lock(mutex);
    stopping = false;
    paused = false;
    threshold = 0;
    tripped = std::move(onTripped);
    watcher = std::thread([this] { watch(); });
}

void C_MemoryGuard::stop()
{
    {
        std::lock_guard lock(mutex);
        if (!watcher.joinable())
            return;
        stopping = true;
    }
    wakeup.notify_all();
    // Joined without holding the mutex, which watch needs in order to see stopping and leave.
    watcher.join();
    std::lock_guard lock(mutex);
    tripped = nullptr;
}

bool C_MemoryGuard::holding() const
{
    std::lock_guard lock(mutex);
    return paused && pacer().isPaused();
}

void C_MemoryGuard::check()
{
    const std::size_t limit = memoryLimit();
    const std::size_t resident = residentBytes();
    Tripped report;
    {
        std::lock_guard lock(mutex);
        if (paused && !pacer().isPaused())
            paused = false;  // resumed: the next pause needs more memory
        if (limit == 0 || resident <= limit) {
            threshold = limit;
            thresholdLimit = limit;
            return;
        }
        // A new limit starts afresh.
        if (threshold < limit || limit != thresholdLimit)
            threshold = limit;
        thresholdLimit = limit;
        if (paused || pacer().isPaused() || resident <= threshold)
            return;
        pacer().setPaused(true);
        paused = true;
        // With a limit of 800 MB, a pause at 810 MB raises the threshold to 910 MB; a sample of
        // 800 MB or less puts it back to the limit.
        threshold = resident + limit / 8;
        report = tripped;
    }
    // Called with the mutex free, so the callback may ask holding(); calling stop() from it on the
    // watcher would make that thread join itself.
    if (report)
        report(resident, limit);
}

void C_MemoryGuard::watch()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        lock.unlock();
        check();
        lock.lock();
        wakeup.wait_for(lock, SAMPLE_INTERVAL, [this] { return stopping; });
    }
}
