#pragma once
// The simulation's heartbeat: once per simulated second it serves the
// requests posted by a front end (devices, connections, a topology to
// rebuild), publishes the clock, and holds for one paced period.
//
// Requests queue in the order posted and each is served once; none is lost
// when several of one kind arrive within a second.
#include <deque>
#include <functional>
#include <mutex>

#include "kernel/process.h"

inline constexpr double REFRESH_PERIOD = 1e9;

class C_Refresh : public _process {
public:
    using Request = std::function<void()>;

    C_Refresh(CSimulation* simulation, double period = REFRESH_PERIOD);
    void body() override;

    // Any thread: served at the next pass.
    void post(Request request);

    // Any thread: true while requests wait for the next pass.
    bool hasRequests();

    // Called with the clock text at each pass (simulation thread).
    std::function<void(const std::string&)> clockChanged;

private:
    double period;
    std::mutex mutex;
    std::deque<Request> requests;
};
