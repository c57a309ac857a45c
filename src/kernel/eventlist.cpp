#include "kernel/eventlist.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <new>

#include "base/freelist.h"
#include "kernel/process.h"

EventNotice::~EventNotice()
{
    if (list)
        list->remove(this);
}

EventNotice* EventNotice::next() const
{
    return list ? list->successor(this) : nullptr;
}

bool ProcessNotice::matches(const EventNotice& other) const
{
    if (other.kind != kind)
        return false;
    if (kind != PROCESS_KIND)
        return true;
    return static_cast<const ProcessNotice&>(other).process == process;
}

std::string& ProcessNotice::describe(std::string& text) const
{
    char buf[512];
    if (kind == PROCESS_KIND)
        std::snprintf(buf, sizeof buf, "Time: %.2lf  Process: %s", time, process ? process->getName() : "");
    else
        std::snprintf(buf, sizeof buf, "Event: %4d  Time: %.2lf", kind, time);
    text = buf;
    return text;
}

void* ProcessNotice::operator new([[maybe_unused]] std::size_t size)
{
    assert(size == sizeof(ProcessNotice));
    return FreeList<sizeof(ProcessNotice)>::allocate();
}

void ProcessNotice::operator delete(void* p, std::size_t)
{
    FreeList<sizeof(ProcessNotice)>::release(p);
}

// --- EventList ----------------------------------------------------------------

EventList::~EventList()
{
    for (Entry& e : heap) {
        e.notice->list = nullptr;
        delete e.notice;
    }
    heap.clear();
    for (Link* l = present.first(); l; l = l->suc())
        static_cast<EventNotice*>(l)->list = nullptr;
    present.clear();
}

EventNotice* EventList::successor(const EventNotice* notice) const
{
    assert(notice->list == this);
    if (!notice->inHeap) {
        if (Link* n = notice->suc())
            return static_cast<EventNotice*>(n);
        return heap.empty() ? nullptr : heap.front().notice;
    }
    // Rare: the smallest key above the notice's.
    const Entry self{notice->time, notice->seq, nullptr, nullptr};
    const Entry* best = nullptr;
    for (const Entry& e : heap)
        if (self < e && (!best || e < *best))
            best = &e;
    return best ? best->notice : nullptr;
}

std::vector<EventNotice*> EventList::snapshot() const
{
    std::vector<EventNotice*> all;
    all.reserve(std::size_t(cardinal()));
    for (Link* l = present.first(); l; l = l->suc())
        all.push_back(static_cast<EventNotice*>(l));
    std::vector<Entry> later(heap.begin(), heap.end());
    std::sort(later.begin(), later.end());
    for (const Entry& e : later)
        all.push_back(e.notice);
    return all;
}

// The walk of one sorted list from its end.
void EventList::walkInsert(EventNotice* notice, bool prior)
{
    const double t = notice->time;
    EventNotice* f = firstNotice();
    if (!f || f->time > t || (f->time == t && (prior || f->kind > notice->kind))) {
        notice->follow(&present);
        return;
    }
    Link* q = present.last();
    while (static_cast<EventNotice*>(q)->time > t)
        q = q->pred();
    if (prior) {
        while (q && static_cast<EventNotice*>(q)->time == t)
            q = q->pred();
    } else {
        while (q && static_cast<EventNotice*>(q)->time == t && static_cast<EventNotice*>(q)->kind > notice->kind)
            q = q->pred();
    }
    assert(q);
    notice->follow(q);
}

void EventList::insert(EventNotice* notice, bool prior)
{
    assert(!notice->list && !notice->inList());
    notice->list = this;
    EventNotice* f = firstNotice();
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    if (!plain && f && notice->time < f->time) {
        demotePresent();
        f = nullptr;
    }
    if (plain || !f || notice->time == f->time) {
        walkInsert(notice, prior);
        return;
    }
    heapPush(notice, prior ? --nextLow : ++nextHigh);
}

void EventList::putFirst(EventNotice* notice)
{
    assert(!notice->list && !notice->inList());
    notice->list = this;
    EventNotice* f = firstNotice();
    if (!plain && (notice->kind != ProcessNotice::PROCESS_KIND || (f && notice->time > f->time)))
        makePlain();
    if (!plain && f && notice->time < f->time)
        demotePresent();
    notice->follow(&present);
}

void EventList::putAfter(EventNotice* notice, EventNotice* other)
{
    assert(!notice->list && !notice->inList() && other->list == this);
    notice->list = this;
    notice->time = other->time;
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    if (!other->inHeap)
        notice->follow(other);
    else
        heapPush(notice, seqBetween(other, true));
}

void EventList::putBefore(EventNotice* notice, EventNotice* other)
{
    assert(!notice->list && !notice->inList() && other->list == this);
    notice->list = this;
    notice->time = other->time;
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    if (!other->inHeap)
        notice->precede(other);
    else
        heapPush(notice, seqBetween(other, false));
}

void EventList::remove(EventNotice* notice)
{
    assert(notice->list == this);
    notice->list = nullptr;
    if (notice->inHeap) {
        heapErase(heapFind(notice));
        return;
    }
    notice->out();
    if (present.empty())
        refill();
}

void EventList::retimeFirst(double t)
{
    EventNotice* f = firstNotice();
    assert(f && (!successor(f) || successor(f)->time > t));
    f->time = t;
}

// A hold that shares the present time with others, or with nothing in the
// heap, or in a plain list.
_process* EventList::holdFirstGeneral(EventNotice* first, double t)
{
    assert(first == firstNotice() && t >= first->time);
    EventNotice* succ = first->next();
    if (!succ || t < succ->time) {
        first->time = t;
        return nullptr;
    }
    remove(first);
    first->time = t;
    insert(first, false);
    return firstNotice()->scheduled;
}

// Moves the notices of the earliest pending time into the present list.
void EventList::refill()
{
    if (!heap.empty())
        refillFrom(heap.front().time);
}

void EventList::refillFrom(double t)
{
    while (!heap.empty() && heap.front().time == t) {
        EventNotice* n = heap.front().notice;
        heapErase(0);
        n->into(&present);
    }
}

// A notice due before the present time is about to become the present one:
// the present list goes back into the heap in its order. The heap holds no
// other notice of that time, and later insertions there number on from it.
void EventList::demotePresent()
{
    while (Link* l = present.first()) {
        auto* n = static_cast<EventNotice*>(l);
        n->out();
        heapPush(n, ++nextHigh);
    }
}

void EventList::makePlain()
{
    std::vector<Entry> later(heap.begin(), heap.end());
    std::sort(later.begin(), later.end());
    heap.clear();
    for (const Entry& e : later) {
        e.notice->inHeap = false;
        e.notice->into(&present);
    }
    plain = true;
}

void EventList::heapPush(EventNotice* notice, std::int64_t seq)
{
    notice->inHeap = true;
    notice->seq = seq;
    heap.push_back({notice->time, seq, notice, notice->scheduled});
    siftUp(heap.size() - 1);
}

void EventList::heapErase(std::size_t i)
{
    heap[i].notice->inHeap = false;
    heap[i] = heap.back();
    heap.pop_back();
    if (i < heap.size()) {
        siftUp(i);
        siftDown(i);
    }
}

std::size_t EventList::heapFind(const EventNotice* notice) const
{
    for (std::size_t i = 0; i < heap.size(); ++i)
        if (heap[i].notice == notice)
            return i;
    assert(false && "notice not in the heap");
    return 0;
}

void EventList::siftUp(std::size_t i)
{
    Entry e = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(e < heap[parent]))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

// A sequence number right after (or before) another pending notice of the
// same time. Rare: scans the heap; renumbers that time when no number fits.
std::int64_t EventList::seqBetween(const EventNotice* other, bool after)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::int64_t s = other->seq;
        bool found = false;
        std::int64_t neighbour = 0;
        for (const Entry& e : heap) {
            if (e.time != other->time || e.notice == other)
                continue;
            if (after ? e.seq > s && (!found || e.seq < neighbour) : e.seq < s && (!found || e.seq > neighbour)) {
                neighbour = e.seq;
                found = true;
            }
        }
        // Every sequence number stays within (nextLow, nextHigh).
        if (!found)
            return after ? ++nextHigh : --nextLow;
        const std::int64_t mid = s + (neighbour - s) / 2;
        if (mid != s && mid != neighbour)
            return mid;
        renumber(other->time);
    }
    assert(false && "sequence numbers exhausted");
    return other->seq;
}

void EventList::renumber(double time)
{
    std::vector<Entry*> same;
    for (Entry& e : heap)
        if (e.time == time)
            same.push_back(&e);
    std::sort(same.begin(), same.end(), [](const Entry* a, const Entry* b) { return a->seq < b->seq; });
    for (Entry* e : same) {
        nextHigh += 1024;
        e->seq = nextHigh;
        e->notice->seq = nextHigh;
    }
    std::make_heap(heap.begin(), heap.end(), [](const Entry& a, const Entry& b) { return b < a; });
}
