#include "net/c_arpcache.h"

#include <cassert>

#include "net/wakeup.h"
#include "base/joinedtext.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "protocols/c_protocol.h"
#include "kernel/simulation.h"

namespace {
}  // namespace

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
        for (ArpEntry& e : cache->entries) {
            if (!e.used)
                continue;
            if (!timeReached(e.expiresAt, t)) {
                if (!pending || e.expiresAt < next)
                    next = e.expiresAt;
                pending = true;
            } else {
                cache->events.writeLog(JoinedText{" ARP zaznam s mac: [", e.mac.text(), "] zmazany "});
                e.mac = MacAddress();
                e.used = false;
                e.ip = IpAddress();
            }
        }
        if (!pending) {
            passivate();
            continue;
        }
        pacedHold(next - t);
    }
}

C_ArpCache::C_ArpCache(C_ModelEvents& initEvents, int initCapacity)
    : events(initEvents), capacity(initCapacity), timer(std::make_unique<C_ArpCacheTimer>(this))
{
    assert(capacity > 0);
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
    for (ArpEntry& e : entries) {
        if (e.ip == ip && e.used) {
            mac = e.mac;
            e.expiresAt = now() + ARP_ENTRY_LIFETIME;
            return 0;
        }
    }
    return -1;
}

bool C_ArpCache::updateMatching(MacAddress mac, IpAddress ip, double t)
{
    bool matched = false;
    for (ArpEntry& e : entries) {
        if (!e.used || e.mac != mac)
            continue;
        e.ip = ip;
        e.expiresAt = t + ARP_ENTRY_LIFETIME;
        events.writeLog(" upravena IP adresa", mac.text());
        matched = true;
    }
    return matched;
}

void C_ArpCache::update(MacAddress mac, IpAddress ip)
{
    const double t = now();
    if (!updateMatching(mac, ip, t))
        writeNextSlot(mac, ip, t);
    startTimer();
}

void C_ArpCache::updateOverheard(MacAddress mac, IpAddress ip)
{
    const double t = now();
    if (!updateMatching(mac, ip, t) && (entries.empty() || !entries[std::size_t((lastWritten + 1) % capacity)].used))
        writeNextSlot(mac, ip, t);
    startTimer();
}

void C_ArpCache::add(MacAddress mac, IpAddress ip)
{
    writeNextSlot(mac, ip, now());
    startTimer();
}

void C_ArpCache::writeNextSlot(MacAddress mac, IpAddress ip, double t)
{
    // The slots come with the first entry: layer-2 devices never write one.
    if (entries.empty())
        entries.resize(std::size_t(capacity));
    lastWritten = (lastWritten + 1) % capacity;
    entries[std::size_t(lastWritten)] = ArpEntry{mac, ip, t + ARP_ENTRY_LIFETIME, true};
}

void C_ArpCache::startTimer()
{
    schedule(timer.get(), ARP_ENTRY_LIFETIME);
}
