#pragma once
// Event notices and the event list.
//
// The order is by ascending time; among equal times by ascending kind, first
// come first served within one kind; a notice inserted with `prior` goes
// ahead of every notice of its time; notices can also be placed first, or
// right after or before another.
//
// Layout: the notices due at the present time (the time of the first notice)
// stand in a linked list in their exact order; later notices wait in
// buckets, linked lists in their order, and the buckets in a binary heap by
// (time, sequence number): one time may have several buckets, the later
// made holding the later notices. A notice goes to the back of the newest
// bucket of its time when a small table of recently made buckets (indexed
// by a hash of the time) still names it, else it starts a bucket; a prior
// insertion starts a bucket ahead of its time's others; a notice placed
// next to another goes right beside it. When the present list runs empty
// the buckets of the next time become the present list. This gives the
// same order as a walk of one sorted list from its end, at O(log n) per
// bucket, so a run of notices due together costs one heap operation, and a
// hold to a time of its own needs no lookup beyond that table. A heap slot
// also carries the bucket's first notice and its process as they were when
// it was made, for prefetching. A notice due before the present notices (a
// wake-up while the clock is between two times) sends them back into a
// bucket and becomes the present one. A list that ever sees a notice whose
// kind is not the process kind, or one placed first with a later time than
// the first notice, switches for good to that plain sorted list (every
// notice in the linked list), which is exact for any mix of kinds.
#include <array>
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
    struct Bucket;
    // Beside the links and the kind: a hold touches only the first bytes of
    // the notice that comes next.
    bool inHeap = false;
    // The list, or while in a bucket that bucket (which names the list).
    union {
        EventList* list = nullptr;
        Bucket* bucket;
    };
    EventList* owner() const;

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

// The notices of one later time, in their order.
struct EventNotice::Bucket {
    Head notices;
    double time = 0.0;
    std::int64_t seq = 0;
    EventList* list = nullptr;
};

inline EventList* EventNotice::owner() const
{
    return inHeap ? bucket->list : list;
}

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
    // The later buckets in heap order (0 is the earliest), for prefetching:
    // the bucket, and its first notice and that notice's process as they
    // were when it was made (possibly gone since: only to prefetch).
    std::size_t pendingCount() const { return heap.size(); }
    const void* pendingBucket(std::size_t i) const { return i < heap.size() ? heap[i].bucket : nullptr; }
    const EventNotice* pendingNoticeHint(std::size_t i) const { return i < heap.size() ? heap[i].first : nullptr; }
    const _process* pendingProcessHint(std::size_t i) const { return i < heap.size() ? heap[i].process : nullptr; }
    // The process of the bucket's first notice now (null for other kinds,
    // an empty bucket, and past the end).
    const _process* pendingProcess(std::size_t i) const
    {
        const EventNotice* n = pendingNotice(i, false);
        return n ? n->scheduled : nullptr;
    }
    // The bucket's first or second notice now, or null.
    const EventNotice* pendingNotice(std::size_t i, bool second) const
    {
        if (i >= heap.size())
            return nullptr;
        const Linkage* l = heap[i].bucket->notices.succLink;
        if (second && l != &heap[i].bucket->notices)
            l = l->succLink;
        return l == &heap[i].bucket->notices ? nullptr : static_cast<const EventNotice*>(l);
    }
    // The present list's second notice, or null.
    const EventNotice* presentSecond() const
    {
        const Linkage* l = present.succLink->succLink;
        return l == &present || present.empty() ? nullptr : static_cast<const EventNotice*>(l);
    }
    static const _process* processOf(const EventNotice* n) { return n ? n->scheduled : nullptr; }

private:
    using Bucket = EventNotice::Bucket;
    struct Slot {
        double time;
        Bucket* bucket;
        const EventNotice* first;  // hints, see pendingNoticeHint
        const _process* process;
    };
    static_assert(sizeof(Slot) == 32);
    // Heap storage that starts half-way into a cache line, so that the two
    // children of every slot (2i + 1 and 2i + 2) share one line: a sift
    // reads one line per level.
    template <class T>
    struct SiblingAllocator {
        using value_type = T;
        static constexpr std::size_t LINE = 64;
        SiblingAllocator() = default;
        template <class U>
        SiblingAllocator(const SiblingAllocator<U>&)
        {
        }
        T* allocate(std::size_t n)
        {
            auto* line = static_cast<char*>(::operator new(n * sizeof(T) + LINE / 2, std::align_val_t(LINE)));
            return reinterpret_cast<T*>(line + LINE / 2);
        }
        void deallocate(T* p, std::size_t) noexcept
        {
            ::operator delete(reinterpret_cast<char*>(p) - LINE / 2, std::align_val_t(LINE));
        }
        bool operator==(const SiblingAllocator&) const { return true; }
    };
    // A bucket made recently for a time: the newest of that time while it
    // stays here (a bucket of the same hash replaces it).
    struct Recent {
        double time = 0.0;
        Bucket* bucket = nullptr;
    };
    static constexpr std::size_t RECENT = 256;

    static bool earlier(const Slot& a, const Slot& b);
    static std::size_t recentIndex(double time);
    void walkInsert(EventNotice* notice, bool prior);
    // Into a bucket of the notice's time: at the back of the newest, or,
    // with prior, into a new one ahead of the others.
    void heapPush(EventNotice* notice, bool prior);
    // A new bucket at the notice's time holding only the notice, in a new
    // slot (or in place of the first slot, already emptied and released).
    Bucket* newBucket(EventNotice* notice, bool prior);
    Bucket* makeBucket(double time, bool prior);
    void joinBucket(EventNotice* notice, Bucket* b);
    // The bucket has left the heap: no longer recent, and spare.
    void forget(Bucket* b);
    void release(Bucket* b);
    // The first bucket's notices go to the back of the present list.
    void takeFront();
    // The first buckets' notices become the present list (which is empty):
    // every bucket of the first time.
    void takeFirstBucket();
    // After the first time's buckets were taken: the others of that time,
    // then empty buckets at the heap's top (a removed notice may leave its
    // bucket empty; the first bucket is never empty).
    void takeRestAt(double time);
    void dropEmptyTop();
    // Takes every empty bucket out of the heap.
    void dropEmptyBuckets();
    void refill();
    void demotePresent();
    void makePlain();
    void siftUp(std::size_t i);
    void siftDown(std::size_t i);
    void popHeap();
    _process* holdFirstGeneral(EventNotice* first, double t);
    _process* holdPastFirstBucket(EventNotice* first, double t);

    Head present;
    std::vector<Slot, SiblingAllocator<Slot>> heap;
    std::array<Recent, RECENT> recent{};
    std::vector<Bucket*> spareBuckets;
    std::vector<std::unique_ptr<Bucket[]>> allBuckets;
    std::int64_t seqHigh = 0;      // of the buckets made for insertions at the back
    std::int64_t seqLow = 0;       // of those made for prior insertions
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
