#pragma once
// Event notices and the event list.
//
// The order is by ascending time; among equal times by ascending kind, first
// come first served within one kind; a notice inserted with `prior` goes
// ahead of every notice of its time; notices can also be placed first, or
// right after or before another.
//
// Layout: the notices due at the present time (the time of the first notice)
// stand in a linked list in their exact order; every later time has a
// bucket, a linked list of its notices in their order, and the buckets wait
// in a binary heap by time (a table finds the bucket of a time). A prior
// insertion goes to the front of its bucket, others to the back, a notice
// placed next to another right beside it. When the present list runs empty
// the next bucket becomes the present list. This gives the same order as a
// walk of one sorted list from its end, at O(log n) per distinct time, so a
// run of notices due together costs one heap operation. A notice due before
// the present notices (a wake-up while the clock is between two times)
// sends them back into a bucket and becomes the present one. A list that
// ever sees a notice whose kind is not the process kind, or one placed
// first with a later time than the first notice, switches for good to that
// plain sorted list (every notice in the linked list), which is exact for
// any mix of kinds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/linkage.h"

class _process;
class EventList;

class EventNotice : public Link {
public:
    EventNotice(double initTime, int initKind) : time(initTime), kind(initKind) {}
    ~EventNotice() override;

    virtual bool isKind(int n) const { return kind == n; }
    virtual bool matches(const EventNotice& other) const = 0;
    virtual bool ranksAfter(const EventNotice& other) const { return kind > other.kind; }
    virtual std::string& describe(std::string& text) const = 0;

    // The notice that follows this one in its list, or null.
    EventNotice* next() const;

    double time;
    std::int32_t kind;

private:
    friend class EventList;
    // Beside the links and the kind: a hold touches only the first bytes of
    // the notice that comes next.
    bool inHeap = false;
    EventList* list = nullptr;

protected:
    // The process a process notice schedules (null for other notices), kept
    // here so that a hold reads it without a virtual call.
    _process* scheduled = nullptr;
};

class ProcessNotice : public EventNotice {
public:
    static constexpr int PROCESS_KIND = 555;

    ProcessNotice(double initTime, _process* initProcess) : EventNotice(initTime, PROCESS_KIND), process(initProcess)
    {
        scheduled = initProcess;
    }

    bool matches(const EventNotice& other) const override;
    std::string& describe(std::string& text) const override;

    // Notices are made and freed on every wake-up: keep them in a free list.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    _process* process;
};

class EventList {
public:
    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    // Destroys the notices still in the list.
    virtual ~EventList();

    bool empty() const { return present.empty(); }
    int cardinal() const { return present.cardinal() + pending; }
    EventNotice* firstNotice() const { return static_cast<EventNotice*>(present.first()); }
    EventNotice* successor(const EventNotice* notice) const;
    // Every notice in list order.
    std::vector<EventNotice*> snapshot() const;

    // Inserts by time, kind and prior (see the header comment).
    virtual void insert(EventNotice* notice, bool prior);
    void putFirst(EventNotice* notice);
    void putAfter(EventNotice* notice, EventNotice* other);
    void putBefore(EventNotice* notice, EventNotice* other);
    // Takes the notice out of the list (it stays alive).
    void remove(EventNotice* notice);
    // The first notice's time moves to t, which must not pass its successor.
    void retimeFirst(double t);
    // Hold of the first notice, a process notice, to time t >= its time: the
    // notice goes where insert(notice, false) would put it. Returns the
    // process of the new first notice, or null when the notice stays first.
    // Inline: it is the whole event-list work of a hold.
    inline _process* holdFirst(EventNotice* first, double t);
    // The later times, in heap order (0 is the earliest): the first notice
    // of each and its process (null for other kinds, an empty bucket, and
    // past the end): for prefetching.
    std::size_t pendingCount() const { return heap.size(); }
    const EventNotice* pendingNotice(std::size_t i) const
    {
        return i < heap.size() ? static_cast<const EventNotice*>(heap[i].bucket->notices.first()) : nullptr;
    }
    const _process* pendingProcess(std::size_t i) const
    {
        const EventNotice* n = pendingNotice(i);
        return n ? n->scheduled : nullptr;
    }

private:
    // The notices of one later time, in their order.
    struct Bucket {
        Head notices;
        double time = 0.0;
    };
    struct Slot {
        double time;
        Bucket* bucket;
    };

    void walkInsert(EventNotice* notice, bool prior);
    // Into the bucket of the notice's time: at its front or its back.
    void heapPush(EventNotice* notice, bool front);
    Bucket* bucketAt(double time);
    // The first bucket's notices become the present list (which is empty).
    void takeFirstBucket();
    // Drops empty buckets from the heap's top (a removed notice may leave
    // its bucket empty; the first bucket is never empty).
    void dropEmptyTop();
    // Takes every empty bucket out of the heap.
    void dropEmptyBuckets();
    void refill();
    void demotePresent();
    void makePlain();
    void siftUp(std::size_t i);
    void siftDown(std::size_t i);
    void popHeap();
    // The table from time to bucket: open addressing, linear probing.
    std::size_t slotOf(double time) const;
    Bucket* findBucket(double time) const;
    void mapInsert(Bucket* bucket);
    void mapErase(double time);
    _process* holdFirstGeneral(EventNotice* first, double t);
    _process* holdPastFirstBucket(EventNotice* first, double t);

    Head present;
    std::vector<Slot> heap;
    std::vector<Slot> map;  // bucket null: a free slot
    std::size_t mapUsed = 0;
    std::vector<Bucket*> spareBuckets;
    Bucket* lastBucket = nullptr;  // in the heap, or null
    std::vector<std::unique_ptr<Bucket[]>> allBuckets;
    int pending = 0;               // notices in buckets
    std::size_t emptyBuckets = 0;  // empty buckets in the heap
    bool plain = false;
};

inline _process* EventList::holdFirst(EventNotice* first, double t)
{
    // Alone at the present time, with later notices in the heap: the common
    // case of a hold.
    if (plain || first->succLink != &present || heap.empty()) [[unlikely]]
        return holdFirstGeneral(first, t);
    if (t < heap.front().time) {
        first->time = t;
        return nullptr;
    }
    return holdPastFirstBucket(first, t);
}
