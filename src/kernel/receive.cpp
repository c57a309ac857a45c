#include "kernel/receive.h"

#include <algorithm>
#include <cassert>

#include "kernel/pacedhold.h"

void putAndWake(Queue& queue, Transaction* item, _process* receiver)
{
    assert(receiver != _process::current);
    queue.insert(item);
    receiver->cancel();
    receiver->activateAfter(_process::current);
}

bool awaitItem(Queue& queue, double timeout)
{
    pacedHold(timeout);
    return !queue.empty();
}

Transaction* receive(Queue& queue, double timeout)
{
    return awaitItem(queue, timeout) ? queue.remove() : nullptr;
}

Transaction* receive(Queue& queue, double timeout, double since)
{
    const double elapsed = _process::current->owner->time() - since;
    return receive(queue, std::max(timeout - elapsed, 0.0));
}
