#pragma once
// Event notices and the event list.
//
// The order is by ascending time; among equal times by ascending kind, first
// come first served within one kind; a notice inserted with `prior` goes
// ahead of every notice of its time; notices can also be placed first, or
// right after or before another.
//
// Layout: the notices due at the present time (the time of the first notice)
// stand in a linked list in their exact order; later notices wait in a binary
// heap keyed by (time, sequence), where the sequence number encodes their
// order within one time (prior insertions count down, others count up, a
// notice placed next to another takes a number between its neighbours). When
// the present list runs empty the next time's notices move into it in key
// order. This gives the same order as a walk of one sorted list from its end,
// at O(log n) per hold. A notice due before the present notices (a wake-up
// while the clock is between two times) sends them back into the heap and
// becomes the present one. A list that ever sees a notice whose kind is not
// the process kind, or one placed first with a later time than the first
// notice, switches for good to that plain sorted list (every notice in the
// linked list), which is exact for any mix of kinds.
#include <cstddef>
#include <cstdint>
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
    std::int64_t seq = 0;

protected:
    // The process a process notice schedules (null for other notices), kept
    // here so that the heap can carry it.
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
    int cardinal() const { return present.cardinal() + int(heap.size()); }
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
    // With the first notice alone at its time this is one heap operation.
    // Inline: it is the whole event-list work of a hold.
    inline _process* holdFirst(EventNotice* first, double t);
    // The later notices, in heap order (0 is the earliest), and the process
    // of each (null for other kinds, and past the end): for prefetching.
    std::size_t pendingCount() const { return heap.size(); }
    const EventNotice* pendingNotice(std::size_t i) const { return i < heap.size() ? heap[i].notice : nullptr; }
    const _process* pendingProcess(std::size_t i) const { return i < heap.size() ? heap[i].process : nullptr; }

private:
    struct Entry {
        double time;
        std::int64_t seq;
        EventNotice* notice;
        _process* process;
        bool operator<(const Entry& o) const { return time < o.time || (time == o.time && seq < o.seq); }
    };
    static_assert(sizeof(Entry) == 32);
    // Heap storage that starts half-way into a cache line, so that the two
    // children of every entry (2i + 1 and 2i + 2) share one line: a sift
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

    void walkInsert(EventNotice* notice, bool prior);
    void heapPush(EventNotice* notice, std::int64_t seq);
    void heapErase(std::size_t index);
    std::size_t heapFind(const EventNotice* notice) const;
    std::int64_t seqBetween(const EventNotice* other, bool after);
    void renumber(double time);
    void refill();
    void refillFrom(double time);
    void demotePresent();
    void makePlain();
    void siftUp(std::size_t i);
    inline void siftDown(std::size_t i);
    inline void siftDownTop();
    _process* holdFirstGeneral(EventNotice* first, double t);

    Head present;
    std::vector<Entry, SiblingAllocator<Entry>> heap;
    bool plain = false;
    std::int64_t nextHigh = 0;
    std::int64_t nextLow = 0;
};

inline void EventList::siftDown(std::size_t i)
{
    const std::size_t n = heap.size();
    Entry e = heap[i];
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n)
            break;
        if (child + 1 < n && heap[child + 1] < heap[child])
            ++child;
        if (!(heap[child] < e))
            break;
        heap[i] = heap[child];
        i = child;
    }
    heap[i] = e;
}

inline void EventList::siftDownTop()
{
    siftDown(0);
}

inline _process* EventList::holdFirst(EventNotice* first, double t)
{
    // Alone at the present time, with later notices in the heap: the common
    // case of a hold, one heap operation and no general remove and insert.
    if (plain || first->succLink != &present || heap.empty()) [[unlikely]]
        return holdFirstGeneral(first, t);
    Entry& top = heap.front();
    if (t < top.time) {
        first->time = t;
        return nullptr;
    }
    // The holder takes the top's place in the heap; the top becomes the
    // present notice.
    EventNotice* next = top.notice;
    _process* nextProcess = top.process;
    const double nextTime = top.time;
    __builtin_prefetch(next, 1);
    __builtin_prefetch(nextProcess, 1);
    first->time = t;
    first->seq = ++nextHigh;
    first->inHeap = true;
    first->predLink = first->succLink = nullptr;
    top = Entry{t, first->seq, first, first->scheduled};
    siftDownTop();
    next->inHeap = false;
    next->predLink = next->succLink = &present;
    present.predLink = present.succLink = next;
    if (heap.front().time == nextTime) [[unlikely]]
        refillFrom(nextTime);
    return nextProcess;
}
