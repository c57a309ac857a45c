#pragma once
// The ARP cache of an IP device: a fixed ring of IP-to-MAC slots. New
// mappings go to the slot after the last one written, whatever it holds; a
// mapping of an address already held is changed in place. A timer process
// blanks every mapping ARP_ENTRY_LIFETIME after an ARP message last
// confirmed it, however often it is looked up meanwhile: a mapping in use
// is asked for again, so a changed MAC is learned within that time.
//
// Two small hash indexes, by MAC and by address, chain the slots that hold
// each value, so an ARP message or a lookup visits only the slots it may
// change instead of the whole ring. A bit per finer hash value tells in one
// read that no slot holds a value (most ARP requests a host hears come from
// stations it has no slot for). Every change of a slot goes through
// setSlot, which keeps them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "kernel/process.h"
#include "net/c_modelevents.h"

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
    // 0 < capacity <= ARP_CACHE_CAPACITY (asserted). Logs and times its entries through `events`.
    C_ArpCache(C_ModelEvents& events, int capacity);
    ~C_ArpCache();
    C_ArpCache(const C_ArpCache&) = delete;
    C_ArpCache& operator=(const C_ArpCache&) = delete;

    // 0 and the MAC of the lowest slot holding ip, or -1; the lifetime
    // runs on. The broadcast address always resolves to ffffffffffff and
    // touches no slot.
    int lookup(MacAddress& mac, IpAddress ip);
    // Host rule: every slot with this MAC takes the new address (logged);
    // without one, a slot holding the address takes the new MAC (logged);
    // without either, the next ring slot receives the mapping. Each slot
    // it writes lives ARP_ENTRY_LIFETIME from now.
    void update(MacAddress mac, IpAddress ip);
    // Host rule for a request meant for another station: as update, but a
    // new mapping only takes the next ring slot when that slot is free, so
    // overheard traffic never evicts a mapping in use.
    void updateOverheard(MacAddress mac, IpAddress ip);
    // Router rule: a slot holding the address is confirmed, or takes the
    // new MAC (logged); otherwise the next ring slot receives the mapping.
    void add(MacAddress mac, IpAddress ip);

    // Every slot, used or free; empty until the first entry is written.
    const std::vector<ArpEntry>& getEntries() const { return entries; }
    int getCapacity() const { return capacity; }
    int getLastWritten() const { return lastWritten; }
    _process* getTimer() const { return timer.get(); }

private:
    friend class C_ArpCacheTimer;
    static constexpr int BUCKETS = 64;  // per index; a power of two
    // Bits per index: a power of two, a multiple of BUCKETS. A bit's value
    // determines its bucket, so one chain holds every slot behind a bit.
    static constexpr int HASH_BITS = 512;
    static constexpr std::int16_t NONE = -1;
    struct Links {
        std::int16_t nextMac = NONE;
        std::int16_t nextIp = NONE;
    };
    static int hashOf(MacAddress mac);
    static int hashOf(IpAddress ip);
    static int bucketOf(MacAddress mac);
    static int bucketOf(IpAddress ip);
    static bool has(const std::uint64_t* bits, int h) { return (bits[h >> 6] >> (h & 63)) & 1; }
    static void mark(std::uint64_t* bits, int h, bool on)
    {
        const std::uint64_t bit = std::uint64_t(1) << (h & 63);
        bits[h >> 6] = on ? bits[h >> 6] | bit : bits[h >> 6] & ~bit;
    }
    // The one way a slot changes: unlinks what it held, links what it holds.
    void setSlot(int slot, const ArpEntry& value);
    void unlink(int slot);
    // The used slots holding mac (or ip), in slot order, into out; their count.
    int slotsWithMac(MacAddress mac, std::int16_t* out) const;
    int slotsWithIp(IpAddress ip, std::int16_t* out) const;
    void writeNextSlot(MacAddress mac, IpAddress ip, double now);
    // Every slot with this MAC takes the address (logged); true if any did.
    bool updateMatching(MacAddress mac, IpAddress ip, double now);
    // Slots holding ip under another MAC: with keepOne the first takes
    // `mac` (logged) and true is returned; every other one is blanked.
    bool replaceMac(MacAddress mac, IpAddress ip, double now, bool keepOne);
    void startTimer();
    double now() const;

    C_ModelEvents& events;
    int capacity;
    int lastWritten = 0;
    std::vector<ArpEntry> entries;
    std::vector<Links> links;  // per slot
    std::int16_t macHead[BUCKETS];
    std::int16_t ipHead[BUCKETS];
    std::uint64_t macBits[HASH_BITS / 64] = {};
    std::uint64_t ipBits[HASH_BITS / 64] = {};
    std::unique_ptr<C_ArpCacheTimer> timer;
};
