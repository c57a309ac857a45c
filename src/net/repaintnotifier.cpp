/*
 * Raises the repaint flag and calls the notifier with a non-recursive mutex held, so a notifier
 * must not call either function here.
 */
#include "net/repaintnotifier.h"

#include <mutex>
#include <utility>

std::atomic<int> repaintRequested{0};

namespace {
std::mutex notifierMutex;
RepaintNotifier& notifierSlot()
{
    static RepaintNotifier notifier;
    return notifier;
}
}  // namespace

void setRepaintNotifier(RepaintNotifier notifier)
{
    std::lock_guard<std::mutex> lock(notifierMutex);
    notifierSlot() = std::move(notifier);
}

void requestRepaint()
{
    // Set first, so the flag is already up when the notifier runs.
    repaintRequested = 1;
    std::lock_guard<std::mutex> lock(notifierMutex);
    if (notifierSlot())
        notifierSlot()(WM_REPAINT_REQUEST, 0, 0);
}
