#pragma once
// The address table of learning switches: MAC address -> the interface on
// which the address was last seen and when. At most MAC_TABLE_LIMIT
// entries; a full table loses its oldest entry to a new one. An entry not
// refreshed for MAC_ENTRY_LIFETIME ns ages out, with a log line.
//
// Ageing keeps a min-heap of (time, address) that never runs ahead of the
// entries: each entry has one item, whose time is at most the entry's
// learnedAt. A refresh only writes learnedAt; when the item of an entry
// that was refreshed since comes to the top, it goes back in at learnedAt.
// So the ageing process wakes exactly at each deadline, a frame costs no
// heap work, and an expiry costs O(log n) instead of a scan of the table.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/macaddress.h"

class _process;
class C_ModelEvents;
class C_Device;

// Room for every station of a large LAN: a smaller table than the active
// addresses behind a switch floods nearly every unicast frame.
inline constexpr int MAC_TABLE_LIMIT = 8192;
inline constexpr double MAC_ENTRY_LIFETIME = 300e9;

struct MacTableEntry {
    int interfaceIndex;
    // When a frame from the address was last seen (ns).
    double learnedAt;
    // The time of the entry's item in the ageing heap.
    double queuedAt;
};

class C_MacTable {
public:
    using Map = std::unordered_map<MacAddress, MacTableEntry>;

    // `owner` is the device of the log events; it outlives the table, as
    // the channel does that the table logs and times its entries through.
    C_MacTable(C_ModelEvents& events, const C_Device& owner);
    ~C_MacTable();
    C_MacTable(const C_MacTable&) = delete;
    C_MacTable& operator=(const C_MacTable&) = delete;

    const MacTableEntry* lookup(MacAddress mac) const;
    // The address was seen now on that interface: a new entry (a full table
    // first loses its oldest), or the known one moved there and refreshed.
    void learn(int interfaceIndex, MacAddress mac);
    // Entries learned on an interface whose cable went.
    void forgetInterface(int interfaceIndex);
    void clear();
    const Map& getEntries() const { return entries; }

    // The lifetime of an entry (ns): MAC_ENTRY_LIFETIME, shorter while a
    // spanning tree announces a topology change.
    void setLifetime(double ns);
    double getLifetime() const { return lifetime; }

    // The ageing process body: removes entries as they reach their lifetime.
    void runAgeing();

private:
    void remove(Map::iterator it);
    struct Due {
        double at;
        MacAddress mac;
        bool operator>(const Due& o) const { return at > o.at || (at == o.at && o.mac < mac); }
    };
    void queue(MacAddress mac, double at);

    C_ModelEvents& events;
    const C_Device& owner;
    Map entries;
    // Min-heap by time; stale items are skipped. A deque grows by blocks,
    // where a vector would double (every switch of a large LAN holds an
    // item for every address).
    std::deque<Due> due;
    double lifetime = MAC_ENTRY_LIFETIME;
    std::unique_ptr<_process> ageing;
};
