/*
 * Keeps event notices in time order, split into a present list for the earliest time and a heap of
 * buckets for later times. insert() sends a notice to one or the other; when remove() empties the
 * present list, the first buckets of the heap move into it. Buckets of equal time are ordered by
 * sequence number, and a small hashed table finds the newest bucket of a time without a search.
 * The first notice of another kind than a process turns everything into one sorted list, the plain
 * form, where the heap stays empty. Outside plain form, present notices share one time, and the
 * heap's front bucket is never left empty between calls.
 */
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
    // A notice destroyed while scheduled takes itself out, so the list is not left with a dangling
    // link.
    if (EventList* l = owner())
        l->remove(this);
}

EventNotice* EventNotice::next() const
{
    EventList* l = owner();
    return l ? l->successor(this) : nullptr;
}

bool ProcessNotice::matches(const EventNotice& other) const
{
    // The time is not compared. Process notices match when they refer to the same process object,
    // other notices when their kinds are equal.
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
    // The free list hands out blocks of exactly this size, so a larger derived class cannot use
    // this operator.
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
            // The notice is detached by hand first, so its destructor finds no owner and does not
            // call remove(), which would change the heap under this loop.
            n->inHeap = false;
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

bool EventList::earlier(const Slot& a, const Slot& b)
{
    // The sequence number settles ties, so two buckets for time 5 are taken in a fixed order.
    return a.time < b.time || (a.time == b.time && a.bucket->seq < b.bucket->seq);
}

std::size_t EventList::recentIndex(double time)
{
    // +0.0 for -0.0: equal times share an index.
    const double key = time + 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    // The multiplication carries differences in the low bits up to the top, where the shift keeps
    // 8 bits. The mask works as a remainder only if RECENT is a power of two, and indexes above
    // 255 are never produced.
    bits *= 0x9E3779B97F4A7C15ull;
    return std::size_t(bits >> 56) & (RECENT - 1);
}

EventNotice* EventList::successor(const EventNotice* notice) const
{
    assert(notice->owner() == this);
    if (Link* n = notice->suc())
        return static_cast<EventNotice*>(n);
    // The last present notice is followed by the front bucket's first one, which relies on that
    // bucket not being empty.
    if (!notice->inHeap)
        return heap.empty() ? nullptr : static_cast<EventNotice*>(heap.front().bucket->notices.first());
    // Rare: the first notice of the next bucket that holds any.
    const Slot own{notice->time, notice->bucket, nullptr, nullptr};
    const Slot* best = nullptr;
    for (const Slot& slot : heap)
        if (earlier(own, slot) && !slot.bucket->notices.empty() && (!best || earlier(slot, *best)))
            best = &slot;
    return best ? static_cast<EventNotice*>(best->bucket->notices.first()) : nullptr;
}

std::vector<EventNotice*> EventList::snapshot() const
{
    std::vector<EventNotice*> all;
    all.reserve(std::size_t(cardinal()));
    for (Link* l = present.first(); l; l = l->suc())
        all.push_back(static_cast<EventNotice*>(l));
    std::vector<Slot> later(heap.begin(), heap.end());
    // A heap array is only partly ordered, so a copy is sorted and the heap itself stays
    // untouched.
    std::sort(later.begin(), later.end(), earlier);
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
    // Handling the front here guarantees that the walks below stop at a notice that may stand
    // before the new one, so q does not run off the list.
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
        // Equal times are ordered by kind, and equal kinds by arrival. With kinds 2 and 5 at time
        // 3, a new kind 4 at time 3 goes between them.
        while (q && static_cast<EventNotice*>(q)->time == t && static_cast<EventNotice*>(q)->kind > notice->kind)
            q = q->pred();
    }
    assert(q);
    notice->follow(q);
}

void EventList::insert(EventNotice* notice, bool prior)
{
    assert(!notice->owner() && !notice->inList());
    notice->list = this;
    EventNotice* f = firstNotice();
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    // With the present time at 5, a notice for 3 sends the present ones to the heap and becomes
    // present alone. One for 5 joins the present list, and one for 7 goes to the heap.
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
    assert(!notice->owner() && !notice->inList());
    notice->list = this;
    EventNotice* f = firstNotice();
    // The notice goes to the front whatever its time. A later time there would break the single
    // present time, so the list turns plain first.
    if (!plain && (notice->kind != ProcessNotice::PROCESS_KIND || (f && notice->time > f->time)))
        makePlain();
    if (!plain && f && notice->time < f->time)
        demotePresent();
    notice->follow(&present);
}

void EventList::putAfter(EventNotice* notice, EventNotice* other)
{
    assert(!notice->owner() && !notice->inList() && other->owner() == this);
    notice->list = this;
    notice->time = other->time;
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    // This must be read after makePlain(), which moves notices out of their buckets and clears the
    // flag.
    if (other->inHeap) {
        notice->inHeap = true;
        notice->bucket = other->bucket;
        ++pending;
    }
    notice->follow(other);
}

void EventList::putBefore(EventNotice* notice, EventNotice* other)
{
    assert(!notice->owner() && !notice->inList() && other->owner() == this);
    notice->list = this;
    notice->time = other->time;
    if (!plain && notice->kind != ProcessNotice::PROCESS_KIND)
        makePlain();
    if (other->inHeap) {
        notice->inHeap = true;
        notice->bucket = other->bucket;
        ++pending;
    }
    notice->precede(other);
}

void EventList::remove(EventNotice* notice)
{
    assert(notice->owner() == this);
    notice->out();
    if (notice->inHeap) {
        Bucket* b = notice->bucket;
        notice->inHeap = false;
        notice->list = nullptr;
        --pending;
        // An empty bucket further on stays until it comes first, or until
        // empty buckets make up half the heap.
        if (!b->notices.empty())
            return;
        // With 150 buckets, the 76th empty one triggers the clean-up, as 152 > 150; with 100
        // buckets it is the 65th, because of the fixed minimum.
        if (b != heap.front().bucket) {
            if (++emptyBuckets > 64 && 2 * emptyBuckets > heap.size())
                dropEmptyBuckets();
            return;
        }
        // The front bucket goes at once, along with empty ones that surface behind it, because
        // successor() and takeFirstBucket() expect notices in front.
        popHeap();
        release(b);
        dropEmptyTop();
        return;
    }
    notice->list = nullptr;
    if (present.empty())
        refill();
}

void EventList::retimeFirst(double t)
{
    EventNotice* f = firstNotice();
    // The new time must stay before the next notice, as nothing is moved to restore the order.
    assert(f && (!successor(f) || successor(f)->time > t));
    f->time = t;
}

// A hold that shares the present time with others, or with nothing in the
// heap, or in a plain list.
_process* EventList::holdFirstGeneral(EventNotice* first, double t)
{
    // Null means that the first notice kept its place with a new time; otherwise the result is the
    // scheduled process of whichever notice is first now.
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
    // The time changes only after the notice is out, and insert() then puts it behind notices of
    // its kind that already wait for t.
    remove(first);
    first->time = t;
    insert(first, false);
    return firstNotice()->scheduled;
}

// The first notice, alone at the present time, holds to the first bucket's
// time or later: the first time's buckets become present, and the notice
// joins the newest bucket of its time or makes one, then in the first
// slot's place when that is free.
_process* EventList::holdPastFirstBucket(EventNotice* first, double t)
{
    first->out();
    first->time = t;
    const double from = heap.front().time;
    Recent& r = recent[recentIndex(t)];
    // If t has a known bucket the notice joins it. For t equal to the front time the push comes
    // before the take, so the notice lands behind those already waiting there.
    if (t == from || (r.bucket && r.time == t)) {
        heapPush(first, false);
        takeFirstBucket();
        return firstNotice()->scheduled;
    }
    Bucket* b = heap.front().bucket;
    takeFront();
    // The front bucket is reused in place, which costs one sift instead of a pop and a push. With
    // the front at 4 and t = 9, its notices become present and the bucket now stands for 9.
    // forget() looks up the old time, so it must run before the time changes.
    forget(b);
    b->time = t;
    b->seq = ++seqHigh;
    r = {t, b};
    heap.front() = Slot{t, b, first, first->scheduled};
    siftDown(0);
    first->inHeap = true;
    first->bucket = b;
    first->into(&b->notices);
    ++pending;
    // This comes after the notice is in its bucket; otherwise dropEmptyTop() could discard the
    // bucket as empty.
    takeRestAt(from);
    return firstNotice()->scheduled;
}

void EventList::refill()
{
    if (!heap.empty())
        takeFirstBucket();
}

void EventList::takeFront()
{
    Bucket* b = heap.front().bucket;
    while (Link* l = b->notices.first()) {
        auto* n = static_cast<EventNotice*>(l);
        n->inHeap = false;
        n->list = this;
        n->into(&present);
        --pending;
    }
}

void EventList::takeFirstBucket()
{
    assert(present.empty() && !heap.empty());
    const double from = heap.front().time;
    Bucket* b = heap.front().bucket;
    takeFront();
    popHeap();
    release(b);
    takeRestAt(from);
}

void EventList::takeRestAt(double time)
{
    // One time can have several buckets, since a table entry may have been overwritten by another
    // time or a prior notice may have made its own. They come in sequence order, so appending them
    // keeps the order.
    while (!heap.empty() && heap.front().time == time) {
        Bucket* b = heap.front().bucket;
        takeFront();
        popHeap();
        release(b);
    }
    dropEmptyTop();
}

void EventList::forget(Bucket* b)
{
    Recent& r = recent[recentIndex(b->time)];
    if (r.bucket == b)
        r.bucket = nullptr;
}

void EventList::release(Bucket* b)
{
    // A spare bucket still in the table would be found by heapPush(), and its notices would never
    // reach the heap.
    forget(b);
    spareBuckets.push_back(b);
}

void EventList::dropEmptyTop()
{
    while (!heap.empty() && heap.front().bucket->notices.empty()) {
        Bucket* b = heap.front().bucket;
        popHeap();
        release(b);
        if (emptyBuckets > 0)
            --emptyBuckets;
    }
}

void EventList::dropEmptyBuckets()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < heap.size(); ++i) {
        const Slot slot = heap[i];
        if (slot.bucket->notices.empty())
            release(slot.bucket);
        else
            heap[kept++] = slot;
    }
    heap.resize(kept);
    // Closing the gaps broke the heap order, so it is rebuilt from the last parent up to the root:
    // with 7 slots, from index 2 down to 0.
    for (std::size_t i = heap.size() / 2; i-- > 0;)
        siftDown(i);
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
        // The first push makes the bucket and records it in the table; the rest join it there in
        // their old order.
        heapPush(n, false);
    }
}

void EventList::makePlain()
{
    std::vector<Slot> later(heap.begin(), heap.end());
    std::sort(later.begin(), later.end(), earlier);
    heap.clear();
    for (const Slot& slot : later) {
        while (Link* l = slot.bucket->notices.first()) {
            auto* n = static_cast<EventNotice*>(l);
            n->inHeap = false;
            n->list = this;
            n->into(&present);
        }
        spareBuckets.push_back(slot.bucket);
    }
    // The buckets went back to the spares without forget(), so the whole table is cleared instead.
    recent.fill(Recent{});
    pending = 0;
    emptyBuckets = 0;
    plain = true;
}

EventList::Bucket* EventList::makeBucket(double time, bool prior)
{
    if (spareBuckets.empty()) {
        // Carved from blocks: a run with many distinct times to come makes
        // one allocation per block, not per bucket.
        constexpr std::size_t BLOCK = 128;
        allBuckets.push_back(std::make_unique<Bucket[]>(BLOCK));
        for (std::size_t k = BLOCK; k-- > 0;) {
            allBuckets.back()[k].list = this;
            spareBuckets.push_back(&allBuckets.back()[k]);
        }
    }
    Bucket* b = spareBuckets.back();
    spareBuckets.pop_back();
    b->time = time;
    // Prior buckets count downwards and others upwards, so a prior bucket sorts before the
    // existing ones of its time, and an ordinary one after them.
    b->seq = prior ? --seqLow : ++seqHigh;
    return b;
}

void EventList::joinBucket(EventNotice* notice, Bucket* b)
{
    notice->inHeap = true;
    notice->bucket = b;
    notice->into(&b->notices);
    ++pending;
}

void EventList::heapPush(EventNotice* notice, bool prior)
{
    const double t = notice->time;
    // A prior notice gets a bucket of its own that is not entered in the table, so later ordinary
    // notices cannot join it and jump ahead.
    if (!prior) {
        Recent& r = recent[recentIndex(t)];
        if (r.bucket && r.time == t) {
            // An emptied bucket still in the heap is used again and no longer counts as empty.
            if (r.bucket->notices.empty() && emptyBuckets > 0)
                --emptyBuckets;
            joinBucket(notice, r.bucket);
            return;
        }
    }
    Bucket* b = makeBucket(t, prior);
    if (!prior)
        recent[recentIndex(t)] = {t, b};
    heap.push_back(Slot{t, b, notice, notice->scheduled});
    siftUp(heap.size() - 1);
    joinBucket(notice, b);
}

void EventList::siftUp(std::size_t i)
{
    const Slot e = heap[i];
    while (i > 0) {
        // The parent of slot 5 is 2, and that of 2 is 0.
        const std::size_t parent = (i - 1) / 2;
        if (!earlier(e, heap[parent]))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

// Bottom-up: the hole goes down to a leaf along the earlier children, then
// the entry rises from there (it came from the bottom, or is a hold's new
// time, so it rises little).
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
            child += earlier(heap[child + 1], heap[child]);
        heap[i] = heap[child];
        i = child;
    }
    while (i > start) {
        const std::size_t parent = (i - 1) / 2;
        if (!earlier(e, heap[parent]))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

void EventList::popHeap()
{
    // With a single slot this copies it onto itself, and the heap is then empty.
    heap.front() = heap.back();
    heap.pop_back();
    if (!heap.empty())
        siftDown(0);
}
