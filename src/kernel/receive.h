#pragma once
// Waiting for an item with a time-out.
//
// A producer hands an item to its receiving process with putAndWake(): the
// item joins the queue and the receiver runs right after the producer
// suspends, whatever it was doing: a wait in receive() ends there, and so
// does any other hold of the receiver (an idle receiver is activated).
// The receiver waits with receive(): a paced hold (see pacedhold.h) of the
// time-out, which the next putAndWake() ends early. It then takes the first
// item of the queue, or null when the queue is empty: the time-out passed.
// awaitItem() is the same wait, leaving the item in the queue.
//
// The wait is for the next arrival: an item already queued when it begins
// does not shorten it, it is taken when the wait ends (deliberate: a
// receiver that wants it at once checks the queue first). When the time-out
// and a delivery fall on one instant the event order decides: a producer
// that runs first delivers in time; a time-out that comes first returns
// null, and the delivery then wakes the receiver again.
#include <cassert>
#include <memory>

#include "kernel/entity.h"
#include "kernel/inbox.h"
#include "kernel/process.h"

// Queues `item` and wakes `receiver` right after the current process,
// which must be another process.
void putAndWake(Queue& queue, std::unique_ptr<Transaction> item, _process* receiver);

// The current process waits up to `timeout` for a delivery; true when the
// queue then holds an item, which stays in it.
bool awaitItem(Queue& queue, double timeout);
// The same, taking the first item; null when none.
std::unique_ptr<Transaction> receive(Queue& queue, double timeout);
// The same with the time-out counted from `since` (not after now): what is
// left of it, none when it has passed. A zero wait still yields to the
// processes due now.
std::unique_ptr<Transaction> receive(Queue& queue, double timeout, double since);

// The same on a typed inbox: putAndWake wakes the inbox's taker, receive
// hands back an item of the inbox's type.
template <class T>
void putAndWake(Inbox<T>& inbox, std::unique_ptr<T> item)
{
    putAndWake(static_cast<Queue&>(inbox), std::move(item), inbox.taker());
}
template <class T, class... Times>
std::unique_ptr<T> receive(Inbox<T>& inbox, Times... times)
{
    std::unique_ptr<Transaction> item = receive(static_cast<Queue&>(inbox), times...);
    assert(!item || dynamic_cast<T*>(item.get()) != nullptr);
    return std::unique_ptr<T>(static_cast<T*>(item.release()));
}
