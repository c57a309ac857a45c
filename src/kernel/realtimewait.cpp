#include "kernel/realtimewait.h"

#include <atomic>

#include "kernel/pacer.h"
#include "kernel/simulationstate.h"

namespace {
std::atomic<bool> requestPending{false};

bool takeRequest()
{
    return requestPending.load(std::memory_order_acquire) && requestPending.exchange(false, std::memory_order_acq_rel);
}
}  // namespace

void signalFrontEndRequest()
{
    requestPending.store(true, std::memory_order_release);
    pacer().interrupt();
}

bool paceClock(double from, double to, double& requestAt)
{
    for (;;) {
        if (takeRequest()) {
            requestAt = from;
            return true;
        }
        if (!(to > from) || simulationStopping.load(std::memory_order_relaxed) || pacer().unpaced())
            return false;
        // An interrupt ends the wait where the wall clock stands; a request
        // is then served there, and the rest of the gap is paced after it.
        from = pacer().advance(from, to);
    }
}
