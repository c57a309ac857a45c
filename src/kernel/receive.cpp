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

Transaction* receive(Queue& queue, double timeout)
{
    pacedHold(timeout);
    return queue.empty() ? nullptr : queue.remove();
}

Transaction* receive(Queue& queue, double timeout, double since)
{
    const double elapsed = _process::current->owner->time() - since;
    return receive(queue, std::max(timeout - elapsed, 0.0));
}
