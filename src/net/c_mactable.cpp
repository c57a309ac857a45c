#include "net/c_mactable.h"

#include "net/wakeup.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/c_modelevents.h"
#include "kernel/process.h"
#include "kernel/simulation.h"

namespace {

class C_MacAgeingProcess : public _process {
public:
    C_MacAgeingProcess(C_MacTable* initTable, CSimulation* sim) : _process("MAC table ageing", sim), table(initTable) {}
    void body() override { table->runAgeing(); }
    C_MacTable* table;
};

}  // namespace

C_MacTable::C_MacTable(C_ModelEvents& initEvents, const std::string& initOwner)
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
        known->second = MacTableEntry{interfaceIndex, now};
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
    entries[mac] = MacTableEntry{interfaceIndex, now};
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
    if (!entries.empty())
        schedule(ageing.get(), 0.0);
}

void C_MacTable::remove(Map::iterator it)
{
    events.writeLog(owner + " vyhadzuje z tabulky MAC adresu: " + it->first.text());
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
            passivate();
            continue;
        }
        const double now = sim->time();
        double next = 0.0;
        bool waiting = false;
        for (auto it = entries.begin(); it != entries.end();) {
            auto following = std::next(it);
            const double deadline = it->second.learnedAt + lifetime;
            if (timeReached(deadline, now)) {
                remove(it);
            } else if (!waiting || deadline < next) {
                next = deadline;
                waiting = true;
            }
            it = following;
        }
        if (!waiting)
            continue;
        pacedHold(next - now);
    }
}
