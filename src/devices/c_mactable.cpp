/*
 * Stores where and when each MAC address was learned, in a hash map stamped with simulated time.
 * Refreshing an address renews its time but not its interface, and that time decides which entry a
 * full table gives up.
 */
#include "devices/c_mactable.h"

#include "global/simulationstate.h"
#include "simulator/simulation.h"

const MacTableEntry* C_MacTable::lookup(const std::string& mac) const
{
    auto it = entries.find(mac);
    return it == entries.end() ? nullptr : &it->second;
}

bool C_MacTable::refresh(const std::string& mac)
{
    auto it = entries.find(mac);
    if (it == entries.end())
        return false;
    CSimulation* sim = simulatorInstance.load();
    // Without a simulation the time counts as 0.
    it->second.learnedAt = sim ? sim->time() : 0.0;
    return true;
}

void C_MacTable::learn(int interfaceIndex, const std::string& mac)
{
    CSimulation* sim = simulatorInstance.load();
    const double now = sim ? sim->time() : 0.0;
    if (int(entries.size()) >= MAC_TABLE_LIMIT) {
        // Oldest first; among equal times the smallest MAC text, so the
        // choice does not depend on the hash order.
        auto oldest = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->second.learnedAt < oldest->second.learnedAt ||
                (it->second.learnedAt == oldest->second.learnedAt && it->first < oldest->first))
                oldest = it;
        // Room is made before the insert: at 8192 entries one goes, and a new address brings the
        // count back to 8192.
        entries.erase(oldest);
    }
    entries[mac] = MacTableEntry{interfaceIndex, now};
}
