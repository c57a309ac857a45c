#pragma once
// A typed hand-off between processes: a first-in, first-out queue of one
// item type and the process that takes from it. Producers put items of that
// type only; the taker gets them back as that type. A debug build checks the
// type of every item taken.
#include <cassert>
#include <memory>

#include "kernel/entity.h"
#include "kernel/process.h"

template <class T>
class Inbox : public FifoQueue {
public:
    Inbox(CSimulation* initOwner, const char* initName, int initSize = -1, _process* initTaker = nullptr)
        : FifoQueue(initOwner, initName, initSize), takerProcess(initTaker)
    {
    }

    // Only items of the inbox's type go in.
    void insert(Transaction*) = delete;
    void insert(std::unique_ptr<Transaction>) = delete;
    void put(std::unique_ptr<T> item) { FifoQueue::insert(item.release()); }

    // The first item, owned by the caller; the inbox must not be empty.
    std::unique_ptr<T> take()
    {
        Transaction* item = remove();
        assert(dynamic_cast<T*>(item) != nullptr);
        return std::unique_ptr<T>(static_cast<T*>(item));
    }
    // The first item without taking it out, or null.
    T* front() const { return static_cast<T*>(first()); }

    // The process that takes from the inbox (null: none yet).
    _process* taker() const { return takerProcess; }
    void setTaker(_process* process) { takerProcess = process; }
    // Runs the taker right after the current process suspends, unless it is
    // scheduled already.
    void wakeTaker() const
    {
        if (takerProcess && takerProcess->idle())
            takerProcess->activateAfter(_process::current);
    }

private:
    _process* takerProcess;
};
