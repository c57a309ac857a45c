#pragma once
// Notifications from the simulation thread to a front end: queued in order,
// never blocking the poster, run by the front end on its own thread. The
// application core owns one (C_Application::frontEndEvents).
#include <deque>
#include <functional>
#include <mutex>

class C_EventQueue {
public:
    using Event = std::function<void()>;

    // Any thread. The wake callback (if set) is called after each post; it
    // must be cheap and must not block.
    void post(Event event)
    {
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(event));
        }
        std::lock_guard lock(wakeMutex);
        if (wake)
            wake();
    }
    // The front end's thread: runs every queued event in order. Returns the
    // number run.
    int deliver()
    {
        std::deque<Event> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(events);
        }
        for (Event& e : batch)
            e();
        return int(batch.size());
    }
    bool empty() const
    {
        std::lock_guard lock(mutex);
        return events.empty();
    }
    void setWake(std::function<void()> callback)
    {
        std::lock_guard lock(wakeMutex);
        wake = std::move(callback);
    }

private:
    mutable std::mutex mutex;
    std::deque<Event> events;
    std::mutex wakeMutex;
    std::function<void()> wake;
};
