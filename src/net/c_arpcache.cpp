/*
 * Keeps IP-to-MAC mappings in a ring of slots and answers lookups through two chained hash
 * indexes. ARP messages enter through update, updateOverheard or add, which first change the slots
 * that already hold the MAC or the address, and write a new ring slot only when none does. They
 * then start the timer process, which sleeps until the earliest expiry and blanks what is due. The
 * slots, chains and bits must agree at all times, so a change of a slot's MAC, address or used
 * flag has to pass through setSlot.
 */
#include "net/c_arpcache.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"
#include "protocols/c_protocol.h"

C_ArpCacheTimer::C_ArpCacheTimer(C_ArpCache* initCache)
    : _process("arpCache Timer", &initCache->events.simulation()), cache(initCache)
{
}

void C_ArpCacheTimer::body()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // Blank what has expired; find the next expiry.
        const double t = owner->time();
        bool pending = false;
        double next = 0.0;
        // Blanking a slot inside this loop is possible because setSlot assigns in place and never
        // resizes the vector.
        for (ArpEntry& e : cache->entries) {
            if (!e.used)
                continue;
            if (!timeReached(e.expiresAt, t)) {
                if (!pending || e.expiresAt < next)
                    next = e.expiresAt;
                pending = true;
            } else {
                // The event reads the MAC from the slot, so it has to come before the slot is
                // blanked.
                cache->events.event(ModelEvent{EventKind::ArpEntryExpired, nullptr, {{"mac", e.mac}}});
                cache->setSlot(int(&e - cache->entries.data()), ArpEntry{});
            }
        }
        if (!pending) {
            passivate();
            continue;
        }
        // Entries confirmed during the hold only move their expiry later; the next pass then finds
        // them still pending and computes a new hold.
        pacedHold(next - t);
    }
}

// The timer's constructor reads events through this pointer, which works because events is
// declared, and so initialised, before timer.
C_ArpCache::C_ArpCache(C_ModelEvents& initEvents, int initCapacity)
    : events(initEvents), capacity(initCapacity), timer(std::make_unique<C_ArpCacheTimer>(this))
{
    // The callers of slotsWithMac and slotsWithIp use local arrays of ARP_CACHE_CAPACITY elements,
    // so a larger ring could overrun them.
    assert(capacity > 0 && capacity <= ARP_CACHE_CAPACITY);
    std::fill(std::begin(macHead), std::end(macHead), NONE);
    std::fill(std::begin(ipHead), std::end(ipHead), NONE);
}

int C_ArpCache::hashOf(MacAddress mac)
{
    return int(std::hash<MacAddress>{}(mac) & (HASH_BITS - 1));
}

int C_ArpCache::hashOf(IpAddress ip)
{
    // The top bits of the product; the bucket is the top of those.
    return int((ip.toInt() * 0x9E3779B1u) >> (32 - std::countr_zero(unsigned(HASH_BITS))));
}

// The low six bits of the nine-bit hash: hash 300 gives bucket 44.
int C_ArpCache::bucketOf(MacAddress mac)
{
    return hashOf(mac) & (BUCKETS - 1);
}

// The top six bits of the nine-bit hash: hash 300 gives bucket 300 / 8 = 37.
int C_ArpCache::bucketOf(IpAddress ip)
{
    return hashOf(ip) / (HASH_BITS / BUCKETS);
}

// Takes a used slot out of both chains and refreshes its two bits. It finds the chains from the
// slot's stored MAC and address, so it must run before these are overwritten.
void C_ArpCache::unlink(int slot)
{
    const ArpEntry& e = entries[std::size_t(slot)];
    // The pointer walks the links themselves, so removing the head of a chain and removing a later
    // slot are the same assignment.
    for (std::int16_t* at = &macHead[bucketOf(e.mac)]; *at != NONE; at = &links[std::size_t(*at)].nextMac)
        if (*at == slot) {
            *at = links[std::size_t(slot)].nextMac;
            break;
        }
    for (std::int16_t* at = &ipHead[bucketOf(e.ip)]; *at != NONE; at = &links[std::size_t(*at)].nextIp)
        if (*at == slot) {
            *at = links[std::size_t(slot)].nextIp;
            break;
        }
    // A bit stays while another slot of its chain has its value.
    const int macHash = hashOf(e.mac);
    bool macShared = false;
    for (std::int16_t i = macHead[bucketOf(e.mac)]; i != NONE && !macShared; i = links[std::size_t(i)].nextMac)
        macShared = hashOf(entries[std::size_t(i)].mac) == macHash;
    mark(macBits, macHash, macShared);
    const int ipHash = hashOf(e.ip);
    bool ipShared = false;
    for (std::int16_t i = ipHead[bucketOf(e.ip)]; i != NONE && !ipShared; i = links[std::size_t(i)].nextIp)
        ipShared = hashOf(entries[std::size_t(i)].ip) == ipHash;
    mark(ipBits, ipHash, ipShared);
}

void C_ArpCache::setSlot(int slot, const ArpEntry& value)
{
    if (entries[std::size_t(slot)].used)
        unlink(slot);
    entries[std::size_t(slot)] = value;
    if (!value.used)
        return;
    // New slots go to the front of their chains, so chain order is not slot order. The links of a
    // blanked slot may stay stale, since no chain leads to it.
    Links& l = links[std::size_t(slot)];
    std::int16_t& macFirst = macHead[bucketOf(value.mac)];
    l.nextMac = macFirst;
    macFirst = std::int16_t(slot);
    std::int16_t& ipFirst = ipHead[bucketOf(value.ip)];
    l.nextIp = ipFirst;
    ipFirst = std::int16_t(slot);
    mark(macBits, hashOf(value.mac), true);
    mark(ipBits, hashOf(value.ip), true);
}

// The result is a copy, so a caller can pass each slot to setSlot without disturbing its own walk.
// Before the first entry is written all bits are clear, and the return below keeps the empty
// vectors from being indexed.
int C_ArpCache::slotsWithMac(MacAddress mac, std::int16_t* out) const
{
    if (!has(macBits, hashOf(mac)))
        return 0;
    int n = 0;
    // A chain mixes all values that share a bucket, hence the comparison. Free slots are in no
    // chain and need no check.
    for (std::int16_t i = macHead[bucketOf(mac)]; i != NONE; i = links[std::size_t(i)].nextMac)
        if (entries[std::size_t(i)].mac == mac)
            out[n++] = i;
    std::sort(out, out + n);
    return n;
}

int C_ArpCache::slotsWithIp(IpAddress ip, std::int16_t* out) const
{
    if (!has(ipBits, hashOf(ip)))
        return 0;
    int n = 0;
    for (std::int16_t i = ipHead[bucketOf(ip)]; i != NONE; i = links[std::size_t(i)].nextIp)
        if (entries[std::size_t(i)].ip == ip)
            out[n++] = i;
    std::sort(out, out + n);
    return n;
}

C_ArpCache::~C_ArpCache() = default;

double C_ArpCache::now() const
{
    return events.simulation().time();
}

int C_ArpCache::lookup(MacAddress& mac, IpAddress ip)
{
    if (ip == IP_BROADCAST) {
        mac = MAC_BROADCAST;
        return 0;
    }
    // A lookup does not make a mapping younger: only ARP confirms it.
    if (!has(ipBits, hashOf(ip)))
        return -1;
    // Tracks the minimum during the walk instead of sorting; on a miss the caller's mac is left
    // unchanged.
    int lowest = -1;
    for (std::int16_t i = ipHead[bucketOf(ip)]; i != NONE; i = links[std::size_t(i)].nextIp)
        if (entries[std::size_t(i)].ip == ip && (lowest < 0 || i < lowest))
            lowest = i;
    if (lowest < 0)
        return -1;
    mac = entries[std::size_t(lowest)].mac;
    return 0;
}

// Leaves slots that already pair ip with mac alone. Slots come in ascending order, so with keepOne
// the lowest conflicting slot is the one that survives.
bool C_ArpCache::replaceMac(MacAddress mac, IpAddress ip, double t, bool keepOne)
{
    bool kept = false;
    std::int16_t slots[ARP_CACHE_CAPACITY];
    const int n = slotsWithIp(ip, slots);
    for (int k = 0; k < n; ++k) {
        const ArpEntry& e = entries[std::size_t(slots[k])];
        if (e.mac == mac)
            continue;
        if (keepOne && !kept) {
            setSlot(slots[k], ArpEntry{mac, ip, t + ARP_ENTRY_LIFETIME, true});
            events.event(ModelEvent{EventKind::ArpMacUpdated, nullptr, {{"mac", mac}, {"ip", ip}}});
            kept = true;
        } else {
            // The address has its mapping elsewhere already.
            setSlot(slots[k], ArpEntry{});
        }
    }
    return kept;
}

bool C_ArpCache::updateMatching(MacAddress mac, IpAddress ip, double t)
{
    std::int16_t slots[ARP_CACHE_CAPACITY];
    const int n = slotsWithMac(mac, slots);
    for (int k = 0; k < n; ++k) {
        setSlot(slots[k], ArpEntry{mac, ip, t + ARP_ENTRY_LIFETIME, true});
        events.event(ModelEvent{EventKind::ArpIpUpdated, nullptr, {{"mac", mac}, {"ip", ip}}});
    }
    return n > 0;
}

// The MAC is matched first, and its result decides what happens to other holders of the address.
// With slot 3 holding A and ip1 and slot 5 holding B and ip2, an update of A to ip2 rewrites slot
// 3, then blanks slot 5 because keepOne is false, and writes no new slot.
void C_ArpCache::update(MacAddress mac, IpAddress ip)
{
    const double t = now();
    const bool byMac = updateMatching(mac, ip, t);
    if (!replaceMac(mac, ip, t, !byMac) && !byMac)
        writeNextSlot(mac, ip, t);
    startTimer();
}

void C_ArpCache::updateOverheard(MacAddress mac, IpAddress ip)
{
    const double t = now();
    const bool byMac = updateMatching(mac, ip, t);
    // Before the first write there are no slots to index, and the next one counts as free.
    if (!replaceMac(mac, ip, t, !byMac) && !byMac &&
        (entries.empty() || !entries[std::size_t((lastWritten + 1) % capacity)].used))
        writeNextSlot(mac, ip, t);
    startTimer();
}

void C_ArpCache::add(MacAddress mac, IpAddress ip)
{
    const double t = now();
    // A mapping of the address is confirmed, or takes the new MAC, in place.
    bool known = false;
    std::int16_t slots[ARP_CACHE_CAPACITY];
    const int n = slotsWithIp(ip, slots);
    for (int k = 0; k < n; ++k) {
        ArpEntry& e = entries[std::size_t(slots[k])];
        if (e.mac != mac)
            continue;
        // The expiry is part of neither index, so it can be written directly without setSlot.
        e.expiresAt = t + ARP_ENTRY_LIFETIME;
        known = true;
    }
    if (!replaceMac(mac, ip, t, !known) && !known)
        writeNextSlot(mac, ip, t);
    startTimer();
}

void C_ArpCache::writeNextSlot(MacAddress mac, IpAddress ip, double t)
{
    // The slots come with the first entry: layer-2 devices never write one.
    if (entries.empty()) {
        entries.resize(std::size_t(capacity));
        links.resize(std::size_t(capacity));
    }
    // The index starts at 0, so with a capacity above 1 the first mapping lands in slot 1, and
    // slot 0 is reached only after the ring wraps.
    lastWritten = (lastWritten + 1) % capacity;
    setSlot(lastWritten, ArpEntry{mac, ip, t + ARP_ENTRY_LIFETIME, true});
}

void C_ArpCache::startTimer()
{
    // A mapping written or confirmed now expires a full lifetime later, so it needs no earlier
    // wake than this.
    schedule(timer.get(), ARP_ENTRY_LIFETIME);
}
