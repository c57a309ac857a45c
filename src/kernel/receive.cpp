/*
 * Passes items between processes through a queue, with the receiver's paced hold serving as the
 * time-out that a delivery cuts short.
 */
#include "kernel/receive.h"

#include <algorithm>
#include <cassert>

#include "kernel/pacedhold.h"

void putAndWake(Queue& queue, std::unique_ptr<Transaction> item, _process* receiver)
{
    assert(receiver != _process::current);
    queue.insert(std::move(item));
    // activateAfter does nothing while the receiver still has a notice, so its pending hold must
    // go first.
    receiver->cancel();
    receiver->activateAfter(_process::current);
}

bool awaitItem(Queue& queue, double timeout)
{
    pacedHold(timeout);
    return !queue.empty();
}

std::unique_ptr<Transaction> receive(Queue& queue, double timeout)
{
    return awaitItem(queue, timeout) ? queue.take<Transaction>() : nullptr;
}

std::unique_ptr<Transaction> receive(Queue& queue, double timeout, double since)
{
    const double elapsed = _process::current->owner->time() - since;
    return receive(queue, std::max(timeout - elapsed, 0.0));
}
