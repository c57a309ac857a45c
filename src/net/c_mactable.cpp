/*
 * Remembers the interface on which each address was last seen and removes entries that outlive the
 * lifetime. learn keeps the hash map current and gives a new entry one heap item; runAgeing, the
 * body of a simulation process the table owns, works through that heap and holds until the next
 * deadline. Removing a single entry leaves its heap item behind, which runAgeing later recognises
 * and discards, so no removal searches the heap.
 */
#include "net/c_mactable.h"

#include <algorithm>
#include <functional>

#include "kernel/pacedhold.h"
#include "kernel/process.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_modelevents.h"
#include "net/wakeup.h"

namespace {

class C_MacAgeingProcess : public _process {
public:
    C_MacAgeingProcess(C_MacTable* initTable, CSimulation* sim) : _process("MAC table ageing", sim), table(initTable) {}
    void body() override { table->runAgeing(); }
    C_MacTable* table;
};

}  // namespace

C_MacTable::C_MacTable(C_ModelEvents& initEvents, const C_Device& initOwner)
    : events(initEvents), owner(initOwner), ageing(std::make_unique<C_MacAgeingProcess>(this, &initEvents.simulation()))
{
}

C_MacTable::~C_MacTable()
{
    if (ageing && !ageing->idle())
        ageing->cancel();
}

const MacTableEntry* C_MacTable::lookup(MacAddress mac) const
{
    auto it = entries.find(mac);
    return it == entries.end() ? nullptr : &it->second;
}

void C_MacTable::learn(int interfaceIndex, MacAddress mac)
{
    const double now = events.simulation().time();
    if (auto known = entries.find(mac); known != entries.end()) {
        // Only learnedAt moves on a refresh. queuedAt must keep matching the item already in the
        // heap, or runAgeing would take that item for stale and the entry would never age out.
        known->second.interfaceIndex = interfaceIndex;
        known->second.learnedAt = now;
        return;
    }
    if (int(entries.size()) >= MAC_TABLE_LIMIT) {
        // Oldest first; among equal times the smallest MAC (text order), so the
        // choice does not depend on the hash order.
        auto oldest = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->second.learnedAt < oldest->second.learnedAt ||
                (it->second.learnedAt == oldest->second.learnedAt && it->first < oldest->first))
                oldest = it;
        entries.erase(oldest);
    }
    entries[mac] = MacTableEntry{interfaceIndex, now, now};
    queue(mac, now);
    // The ageing process sleeps only while the table is empty.
    schedule(ageing.get(), lifetime);
}

void C_MacTable::setLifetime(double ns)
{
    if (ns == lifetime)
        return;
    lifetime = ns;
    // The next deadline may now be sooner.
    if (!ageing->idle())
        ageing->cancel();
    // The process resumes in runAgeing, whose loop computes the wait afresh with the new lifetime;
    // with an empty table it stays asleep until learn adds an entry.
    if (!entries.empty())
        schedule(ageing.get(), 0.0);
}

void C_MacTable::queue(MacAddress mac, double at)
{
    due.push_back(Due{at, mac});
    std::push_heap(due.begin(), due.end(), std::greater<>());
}

void C_MacTable::clear()
{
    entries.clear();
    due.clear();
}

void C_MacTable::remove(Map::iterator it)
{
    // Reported before the erase, since the event reads the address from the entry itself.
    events.event(ModelEvent{EventKind::MacTableRemoved, &owner, {{"mac", it->first}}});
    entries.erase(it);
}

void C_MacTable::forgetInterface(int interfaceIndex)
{
    for (auto it = entries.begin(); it != entries.end();) {
        auto next = std::next(it);
        if (it->second.interfaceIndex == interfaceIndex)
            remove(it);
        it = next;
    }
}

void C_MacTable::runAgeing()
{
    CSimulation* sim = ageing->owner;
    for (;;) {
        if (simulationStopping || entries.empty()) {
            due.clear();
            passivate();
            continue;
        }
        const double now = sim->time();
        while (!due.empty()) {
            const Due top = due.front();
            if (!timeReached(top.at + lifetime, now)) {
                // Leaving the inner loop after the hold rereads the clock and the front item, as
                // both may have changed meanwhile.
                pacedHold(top.at + lifetime - now);
                break;
            }
            std::pop_heap(due.begin(), due.end(), std::greater<>());
            due.pop_back();
            auto it = entries.find(top.mac);
            // An item of an entry that went (and perhaps came back since).
            if (it == entries.end() || it->second.queuedAt != top.at)
                continue;
            // With a lifetime of 300 s, an entry learned at 0 and refreshed at 100 s comes up at
            // 300 s, is queued again at 100 s and goes at 400 s.
            if (timeReached(it->second.learnedAt + lifetime, now)) {
                remove(it);
            } else {
                it->second.queuedAt = it->second.learnedAt;
                queue(top.mac, it->second.learnedAt);
            }
        }
    }
}
