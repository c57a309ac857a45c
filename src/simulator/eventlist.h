#pragma once
// Event notices and the event list.
//
// The list is ordered by ascending time; among equal times by ascending kind,
// first come first served within one kind; a notice inserted with `prior`
// goes ahead of every notice of its time. The base list is the Head's
// circular list, so first(), suc() and printing walk it as usual. On top of
// it the list keeps express lanes (a skip list over the same notices) so
// that inserting by time costs O(log n) instead of a walk from the end. The
// lanes never change the order: the position is found by the same rule as
// the walk from the end, and notices placed by position (first, after,
// before) join the base list only.
#include <cstdint>
#include <string>

#include "simulator/linkage.h"

class _process;
class EventList;

class EventNotice : public Link {
public:
    static constexpr int MAX_LANES = 12;

    EventNotice(double time, int kind) : time(time), kind(kind) {}
    ~EventNotice() override;

    virtual bool isKind(int n) const { return kind == n; }
    virtual bool matches(const EventNotice& other) const = 0;
    virtual bool ranksAfter(const EventNotice& other) const { return kind > other.kind; }
    virtual std::string& describe(std::string& text) const = 0;

    EventNotice* next() const { return static_cast<EventNotice*>(suc()); }

    double time;
    std::int32_t kind;

private:
    friend class EventList;
    EventList* list = nullptr;
    int lanes = 0;  // express lanes this notice is in (0: base list only)
    EventNotice* fwd[MAX_LANES];
};

class ProcessNotice : public EventNotice {
public:
    static constexpr int PROCESS_KIND = 555;

    ProcessNotice(double time, _process* process) : EventNotice(time, PROCESS_KIND), process(process) {}

    bool matches(const EventNotice& other) const override;
    std::string& describe(std::string& text) const override;

    // Notices are made and freed on every hold: keep them in a free list.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    _process* process;
};

class EventList : public Head {
public:
    EventList() = default;
    ~EventList() override;

    EventNotice* firstNotice() const { return static_cast<EventNotice*>(first()); }

    // Inserts by time, kind and prior (see the header comment).
    virtual void insert(EventNotice* notice, bool prior);
    void putFirst(EventNotice* notice);
    void putAfter(EventNotice* notice, EventNotice* other);
    void putBefore(EventNotice* notice, EventNotice* other);
    // Takes the notice out of the list (it stays alive).
    void remove(EventNotice* notice);
    // The first notice's time moves to t, which must not pass its successor.
    void retimeFirst(double t);

private:
    EventNotice*& laneNext(EventNotice* x, int lane) { return x ? x->fwd[lane] : headFwd[lane]; }
    void linkLanes(EventNotice* notice, EventNotice** update, int lanes);
    int randomLanes();

    EventNotice* headFwd[EventNotice::MAX_LANES] = {};
    int usedLanes = 0;
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
};
