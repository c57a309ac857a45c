#pragma once
// The ARP cache of an IP device: a fixed ring of IP-to-MAC slots. New
// mappings go to the slot after the last one written, whatever it holds; a
// timer process blanks every mapping ARP_ENTRY_LIFETIME after it was last
// written or looked up.
#include <memory>
#include <string>
#include <vector>

#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "net/c_modelevents.h"
#include "kernel/process.h"

class C_ArpCache;

inline constexpr int ARP_CACHE_CAPACITY = 128;
inline constexpr double ARP_ENTRY_LIFETIME = 20000000000.0;

struct ArpEntry {
    MacAddress mac;
    IpAddress ip;
    double expiresAt = 0.0;
    bool used = false;  // false: a free slot
};

// Blanks expired slots; passive while no slot is valid.
class C_ArpCacheTimer : public _process {
public:
    explicit C_ArpCacheTimer(C_ArpCache* cache);
    void body() override;
    C_ArpCache* cache;
};

class C_ArpCache {
public:
    // capacity > 0 (asserted). Logs and times its entries through `events`.
    C_ArpCache(C_ModelEvents& events, int capacity);
    ~C_ArpCache();
    C_ArpCache(const C_ArpCache&) = delete;
    C_ArpCache& operator=(const C_ArpCache&) = delete;

    // 0 and the MAC of the lowest slot holding ip (its lifetime starts
    // again), or -1. The broadcast address always resolves to
    // ffffffffffff and touches no slot.
    int lookup(MacAddress& mac, IpAddress ip);
    // Host rule: every slot with this MAC takes the new address (logged);
    // without one, the next ring slot receives the mapping.
    void update(MacAddress mac, IpAddress ip);
    // Host rule for a request meant for another station: as update, but a
    // new mapping only takes the next ring slot when that slot is free, so
    // overheard traffic never evicts a mapping in use.
    void updateOverheard(MacAddress mac, IpAddress ip);
    // Router rule: the next ring slot receives the mapping.
    void add(MacAddress mac, IpAddress ip);

    // Every slot, used or free; empty until the first entry is written.
    const std::vector<ArpEntry>& getEntries() const { return entries; }
    int getCapacity() const { return capacity; }
    int getLastWritten() const { return lastWritten; }
    _process* getTimer() const { return timer.get(); }

private:
    friend class C_ArpCacheTimer;
    void writeNextSlot(MacAddress mac, IpAddress ip, double now);
    // Every slot with this MAC takes the address (logged); true if any did.
    bool updateMatching(MacAddress mac, IpAddress ip, double now);
    void startTimer();
    double now() const;

    C_ModelEvents& events;
    int capacity;
    int lastWritten = 0;
    std::vector<ArpEntry> entries;
    std::unique_ptr<C_ArpCacheTimer> timer;
};
