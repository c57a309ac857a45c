#include "kernel/eventlist.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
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
    for (Slot& slot : heap) {
        while (Link* l = slot.bucket->notices.first()) {
            auto* n = static_cast<EventNotice*>(l);
            n->list = nullptr;
            n->out();
            delete n;
        }
    }
    heap.clear();
    for (Link* l = present.first(); l; l = l->suc())
        static_cast<EventNotice*>(l)->list = nullptr;
    present.clear();
}

EventNotice* EventList::successor(const EventNotice* notice) const
{
    assert(notice->list == this);
    if (Link* n = notice->suc())
        return static_cast<EventNotice*>(n);
    if (!notice->inHeap)
        return heap.empty() ? nullptr : static_cast<EventNotice*>(heap.front().bucket->notices.first());
    // Rare: the first notice of the next bucket that holds any.
    const Bucket* best = nullptr;
    for (const Slot& slot : heap)
        if (slot.time > notice->time && !slot.bucket->notices.empty() && (!best || slot.time < best->time))
            best = slot.bucket;
    return best ? static_cast<EventNotice*>(best->notices.first()) : nullptr;
}

std::vector<EventNotice*> EventList::snapshot() const
{
    std::vector<EventNotice*> all;
    all.reserve(std::size_t(cardinal()));
    for (Link* l = present.first(); l; l = l->suc())
        all.push_back(static_cast<EventNotice*>(l));
    std::vector<Slot> later(heap.begin(), heap.end());
    std::sort(later.begin(), later.end(), [](const Slot& a, const Slot& b) { return a.time < b.time; });
    for (const Slot& slot : later)
        for (Link* l = slot.bucket->notices.first(); l; l = l->suc())
            all.push_back(static_cast<EventNotice*>(l));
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
    heapPush(notice, prior);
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
    notice->inHeap = other->inHeap;
    if (notice->inHeap)
        ++pending;
    notice->follow(other);
}

void EventList::putBefore(EventNotice* notice, EventNotice* other)
{
    assert(!notice->list && !notice->inList() && other->list == this);
    notice->list = this;
    notice->time = other->time;
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    notice->inHeap = other->inHeap;
    if (notice->inHeap)
        ++pending;
    notice->precede(other);
}

void EventList::remove(EventNotice* notice)
{
    assert(notice->list == this);
    notice->list = nullptr;
    notice->out();
    if (notice->inHeap) {
        notice->inHeap = false;
        --pending;
        // An empty bucket further on stays until it comes first, or until
        // empty buckets make up half the heap.
        Bucket* b = findBucket(notice->time);
        assert(b);
        if (!b->notices.empty())
            return;
        if (b != heap.front().bucket) {
            if (++emptyBuckets > 64 && 2 * emptyBuckets > heap.size())
                dropEmptyBuckets();
            return;
        }
        popHeap();
        mapErase(b->time);
        spareBuckets.push_back(b);
        dropEmptyTop();
        return;
    }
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
    // Others stay at the present time: the notice goes to its bucket.
    if (!plain && first->succLink != &present && t > first->time) {
        first->out();
        first->time = t;
        heapPush(first, false);
        return firstNotice()->scheduled;
    }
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

// The first notice, alone at the present time, holds to the first bucket's
// time or later: it joins its bucket, and the first bucket becomes present.
_process* EventList::holdPastFirstBucket(EventNotice* first, double t)
{
    first->out();
    first->time = t;
    heapPush(first, false);
    takeFirstBucket();
    return firstNotice()->scheduled;
}

void EventList::refill()
{
    if (!heap.empty())
        takeFirstBucket();
}

void EventList::takeFirstBucket()
{
    assert(present.empty() && !heap.empty());
    Bucket* b = heap.front().bucket;
    popHeap();
    mapErase(b->time);
    while (Link* l = b->notices.first()) {
        auto* n = static_cast<EventNotice*>(l);
        n->inHeap = false;
        n->into(&present);
        --pending;
    }
    spareBuckets.push_back(b);
    dropEmptyTop();
}

void EventList::dropEmptyTop()
{
    while (!heap.empty() && heap.front().bucket->notices.empty()) {
        Bucket* b = heap.front().bucket;
        popHeap();
        mapErase(b->time);
        spareBuckets.push_back(b);
        if (emptyBuckets > 0)
            --emptyBuckets;
    }
}

void EventList::dropEmptyBuckets()
{
    std::size_t kept = 0;
    for (const Slot& slot : heap) {
        if (slot.bucket->notices.empty()) {
            mapErase(slot.time);
            spareBuckets.push_back(slot.bucket);
        } else {
            heap[kept++] = slot;
        }
    }
    heap.resize(kept);
    for (std::size_t i = heap.size() / 2; i-- > 0;)
        siftDown(i);
    lastBucket = nullptr;
    emptyBuckets = 0;
}

// A notice due before the present time is about to become the present one:
// the present list goes back, in its order, into a bucket of its own (no
// bucket holds that time).
void EventList::demotePresent()
{
    while (Link* l = present.first()) {
        auto* n = static_cast<EventNotice*>(l);
        n->out();
        heapPush(n, false);
    }
}

void EventList::makePlain()
{
    std::vector<Slot> later(heap.begin(), heap.end());
    std::sort(later.begin(), later.end(), [](const Slot& a, const Slot& b) { return a.time < b.time; });
    heap.clear();
    for (const Slot& slot : later) {
        while (Link* l = slot.bucket->notices.first()) {
            auto* n = static_cast<EventNotice*>(l);
            n->inHeap = false;
            n->into(&present);
        }
        spareBuckets.push_back(slot.bucket);
    }
    map.clear();
    mapUsed = 0;
    pending = 0;
    lastBucket = nullptr;
    emptyBuckets = 0;
    plain = true;
}

EventList::Bucket* EventList::bucketAt(double time)
{
    // Notices come in runs of one time (a flood holds every port to one
    // instant): the bucket of the last push first.
    if (lastBucket && lastBucket->time == time)
        return lastBucket;
    if (Bucket* b = findBucket(time))
        return lastBucket = b;
    if (spareBuckets.empty()) {
        // Carved from blocks: a run with many distinct times to come makes
        // one allocation per block, not per bucket.
        constexpr std::size_t BLOCK = 128;
        allBuckets.push_back(std::make_unique<Bucket[]>(BLOCK));
        for (std::size_t k = BLOCK; k-- > 0;)
            spareBuckets.push_back(&allBuckets.back()[k]);
    }
    Bucket* b = spareBuckets.back();
    spareBuckets.pop_back();
    b->time = time;
    mapInsert(b);
    heap.push_back({time, b});
    siftUp(heap.size() - 1);
    return lastBucket = b;
}

void EventList::heapPush(EventNotice* notice, bool front)
{
    Bucket* b = bucketAt(notice->time);
    if (b->notices.empty() && emptyBuckets > 0)
        --emptyBuckets;
    notice->inHeap = true;
    ++pending;
    if (front)
        notice->follow(&b->notices);
    else
        notice->into(&b->notices);
}

void EventList::siftUp(std::size_t i)
{
    const Slot e = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(e.time < heap[parent].time))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

// Bottom-up: the hole goes down to a leaf along the earlier children, then
// the entry rises from there (it came from the bottom, so it rises little).
void EventList::siftDown(std::size_t i)
{
    const std::size_t n = heap.size();
    const std::size_t start = i;
    const Slot e = heap[i];
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n)
            break;
        if (child + 1 < n)
            child += heap[child + 1].time < heap[child].time;
        heap[i] = heap[child];
        i = child;
    }
    while (i > start) {
        const std::size_t parent = (i - 1) / 2;
        if (!(e.time < heap[parent].time))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

void EventList::popHeap()
{
    if (heap.front().bucket == lastBucket)
        lastBucket = nullptr;
    heap.front() = heap.back();
    heap.pop_back();
    if (!heap.empty())
        siftDown(0);
}

std::size_t EventList::slotOf(double time) const
{
    // +0.0 for -0.0: equal times share a slot.
    const double key = time + 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    bits ^= bits >> 31;
    bits *= 0x9E3779B97F4A7C15ull;
    bits ^= bits >> 29;
    return std::size_t(bits) & (map.size() - 1);
}

EventList::Bucket* EventList::findBucket(double time) const
{
    if (map.empty())
        return nullptr;
    const std::size_t mask = map.size() - 1;
    for (std::size_t i = slotOf(time);; i = (i + 1) & mask) {
        const Slot& s = map[i];
        if (!s.bucket)
            return nullptr;
        if (s.time == time)
            return s.bucket;
    }
}

void EventList::mapInsert(Bucket* bucket)
{
    if (2 * (mapUsed + 1) > map.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * map.size()), Slot{0.0, nullptr});
        old.swap(map);
        mapUsed = 0;
        for (const Slot& s : old)
            if (s.bucket)
                mapInsert(s.bucket);
    }
    const std::size_t mask = map.size() - 1;
    std::size_t i = slotOf(bucket->time);
    while (map[i].bucket)
        i = (i + 1) & mask;
    map[i] = {bucket->time, bucket};
    ++mapUsed;
}

void EventList::mapErase(double time)
{
    const std::size_t mask = map.size() - 1;
    std::size_t i = slotOf(time);
    while (map[i].time != time || !map[i].bucket) {
        assert(map[i].bucket);
        i = (i + 1) & mask;
    }
    // Backward shift: later members of the probe run move up into the hole.
    for (std::size_t j = (i + 1) & mask; map[j].bucket; j = (j + 1) & mask) {
        const std::size_t home = slotOf(map[j].time);
        const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (movable) {
            map[i] = map[j];
            i = j;
        }
    }
    map[i].bucket = nullptr;
    --mapUsed;
}
