#pragma once
// A one-shot completion signal: one thread waits, another signals.
#include <chrono>
#include <condition_variable>
#include <mutex>

class C_Completion {
public:
    void signal()
    {
        std::lock_guard lock(mutex);
        done = true;
        cv.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return done; });
    }
    // False when the time ran out first.
    bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, timeout, [&] { return done; });
    }

private:
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
