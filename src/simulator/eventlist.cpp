/*
 * Keeps event notices in time order on a circular base list, with sparser lanes above it that
 * shorten the search for a place. insert() searches the lanes, finishes on the base list, links
 * the notice there and then into a random number of lanes; remove() undoes both. Each queued
 * notice points back to its list: insert and the put methods set the pointer, remove clears it,
 * and the notice's destructor uses it to unlink a notice deleted while queued. Memory of process
 * notices is recycled through a per-thread pool.
 */
#include "simulator/eventlist.h"

#include <cassert>
#include <cstdio>
#include <new>

#include "simulator/process.h"

EventNotice::~EventNotice()
{
    if (list)
        list->remove(this);
}

bool ProcessNotice::matches(const EventNotice& other) const
{
    if (other.kind != kind)
        return false;
    // For other kinds the kind alone decides. The cast below relies on PROCESS_KIND being carried
    // by process notices.
    if (kind != PROCESS_KIND)
        return true;
    return static_cast<const ProcessNotice&>(other).process == process;
}

std::string& ProcessNotice::describe(std::string& text) const
{
    // A process name too long for the buffer is cut; snprintf still terminates the text.
    char buf[512];
    if (kind == PROCESS_KIND)
        std::snprintf(buf, sizeof buf, "Time: %.2lf  Process: %s", time, process ? process->getName() : "");
    else
        std::snprintf(buf, sizeof buf, "Event: %4d  Time: %.2lf", kind, time);
    text = buf;
    return text;
}

namespace {
// Per-thread free list of process notices; freed when the thread ends.
struct NoticePool {
    // The link is written into the freed notice's own memory, so the pool needs no storage beside
    // it.
    struct Slot { Slot* next; };
    Slot* free = nullptr;
    ~NoticePool()
    {
        while (free) {
            Slot* s = free;
            free = s->next;
            ::operator delete(s);
        }
    }
};
thread_local NoticePool noticePool;
}  // namespace

void* ProcessNotice::operator new(std::size_t size)
{
    // Pooled blocks have exactly this size; a larger derived class would overrun a recycled one.
    assert(size == sizeof(ProcessNotice));
    if (NoticePool::Slot* s = noticePool.free) {
        noticePool.free = s->next;
        return s;
    }
    return ::operator new(size);
}

void ProcessNotice::operator delete(void* p, std::size_t)
{
    auto* s = static_cast<NoticePool::Slot*>(p);
    s->next = noticePool.free;
    noticePool.free = s;
}

EventList::~EventList()
{
    // Notices are destroyed by Head::clear; drop the lanes first so that
    // each removal is a plain unlink.
    for (Link* l = first(); l; l = l->suc()) {
        auto* n = static_cast<EventNotice*>(l);
        n->lanes = 0;
        n->list = nullptr;
    }
    usedLanes = 0;
    clear();
}

int EventList::randomLanes()
{
    // xorshift64*; each further lane with probability 1/4.
    rng ^= rng >> 12;
    rng ^= rng << 25;
    rng ^= rng >> 27;
    std::uint64_t r = rng * 0x2545F4914F6CDD1Dull;
    int k = 0;
    // Each pair of zero low bits gives one lane. With r ending in binary 01000000 three pairs are
    // zero and the fourth is 01, so k is 3.
    while ((r & 3) == 0 && k < EventNotice::MAX_LANES) {
        ++k;
        r >>= 2;
    }
    return k;
}

void EventList::linkLanes(EventNotice* notice, EventNotice** update, int lanes)
{
    // A lane that was not in use has no predecessor, and null makes laneNext pick the list's own
    // head pointer.
    for (int l = usedLanes; l < lanes; ++l)
        update[l] = nullptr;
    if (lanes > usedLanes)
        usedLanes = lanes;
    for (int l = 0; l < lanes; ++l) {
        // prev refers to the predecessor's pointer itself, so the old successor must be copied to
        // fwd before it is overwritten.
        EventNotice*& prev = laneNext(update[l], l);
        notice->fwd[l] = prev;
        prev = notice;
    }
    notice->lanes = lanes;
}

void EventList::insert(EventNotice* notice, bool prior)
{
    assert(!notice->list && !notice->inList());
    notice->list = this;
    notice->lanes = 0;
    const double t = notice->time;
    EventNotice* f = firstNotice();
    if (!f) {
        notice->into(this);
        return;
    }
    // A place at the front is settled here, in the base list alone. Beyond this point the first
    // notice belongs ahead of the new one, so q cannot remain the list head.
    if (f->time > t || (f->time == t && (prior || f->kind > notice->kind))) {
        notice->follow(this);
        return;
    }

    // Lanes: the last notice of each lane whose time is below t.
    EventNotice* update[EventNotice::MAX_LANES];
    EventNotice* x = nullptr;
    // x carries over from lane to lane: each lower lane goes on from where the one above stopped.
    for (int l = usedLanes - 1; l >= 0; --l) {
        while (EventNotice* n = laneNext(x, l)) {
            if (n->time >= t)
                break;
            x = n;
        }
        update[l] = x;
    }

    // Base list: the last notice below t, then the equal-time block. The
    // result q is the notice the walk from the end would stop at.
    Linkage* below = x ? static_cast<Linkage*>(x) : static_cast<Linkage*>(this);
    for (Linkage* n = below->succLink; n != this && static_cast<EventNotice*>(n)->time < t; n = n->succLink)
        below = n;
    Linkage* q = below;
    // With times 5, 7, 7, 9 and equal kinds, a new 7 goes after the second 7; with prior it goes
    // between 5 and the first 7.
    if (!prior) {
        for (Linkage* n = below->succLink; n != this; n = n->succLink) {
            auto* e = static_cast<EventNotice*>(n);
            if (e->time != t)
                break;
            if (e->kind <= notice->kind)
                q = n;
        }
    }
    assert(q != this);

    const int lanes = randomLanes();
    if (lanes > 0) {
        // Lane predecessors must not stand after q: account for lane members
        // between the block start and q.
        for (Linkage* n = below; n != q;) {
            n = n->succLink;
            auto* e = static_cast<EventNotice*>(n);
            for (int l = 0; l < e->lanes && l < lanes && l < usedLanes; ++l)
                update[l] = e;
        }
        // Members below t that the lane search did not reach cannot exist:
        // update[l] is the last lane-l notice below t by construction.
    }
    notice->follow(q);
    if (lanes > 0)
        linkLanes(notice, update, lanes);
}

void EventList::putFirst(EventNotice* notice)
{
    assert(!notice->list && !notice->inList());
    notice->list = this;
    notice->lanes = 0;
    notice->follow(this);
}

void EventList::putAfter(EventNotice* notice, EventNotice* other)
{
    assert(!notice->list && !notice->inList() && other->list == this);
    notice->list = this;
    notice->lanes = 0;
    notice->follow(other);
}

void EventList::putBefore(EventNotice* notice, EventNotice* other)
{
    assert(!notice->list && !notice->inList() && other->list == this);
    notice->list = this;
    notice->lanes = 0;
    notice->precede(other);
}

void EventList::remove(EventNotice* notice)
{
    assert(notice->list == this);
    if (notice->lanes > 0) {
        if (notice == firstNotice()) {
            // The first notice also leads each lane it is in, so its successors become lane heads
            // without a search.
            for (int l = 0; l < notice->lanes; ++l)
                headFwd[l] = notice->fwd[l];
        } else {
            EventNotice* x = nullptr;
            for (int l = usedLanes - 1; l >= 0; --l) {
                while (EventNotice* n = laneNext(x, l)) {
                    if (n->time >= notice->time)
                        break;
                    x = n;
                }
                if (l < notice->lanes) {
                    // The time search stops ahead of the whole equal-time block, so the direct
                    // predecessor in this lane is found by identity from there.
                    EventNotice* y = x;
                    while (laneNext(y, l) != notice)
                        y = laneNext(y, l);
                    laneNext(y, l) = notice->fwd[l];
                }
            }
        }
        // Emptied top lanes are dropped so that later searches do not start in them.
        while (usedLanes > 0 && !headFwd[usedLanes - 1])
            --usedLanes;
        notice->lanes = 0;
    }
    notice->list = nullptr;
    notice->out();
}

void EventList::retimeFirst(double t)
{
    EventNotice* f = firstNotice();
    // The new time must stay strictly below the successor's; the notice then keeps its place and
    // no lane needs relinking.
    assert(f && (!f->next() || f->next()->time > t));
    f->time = t;
}
