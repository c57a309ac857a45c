/*
 * Provides the behaviour that device kinds share. The DNS setters store an address and then log
 * it, and two lookups scan the interfaces. The default receiveIp gives its packet to dropAt, which
 * discards it and reports the loss to the channel.
 */
#include "net/c_device.h"

#include <cstdio>

#include "net/c_arpcache.h"

C_Device::C_Device(C_ModelEvents& events, const std::string& initName)
    : channel(&events), name(initName), arpCache(std::make_unique<C_ArpCache>(events, ARP_CACHE_CAPACITY)),
      cpu(std::make_unique<C_Cpu>(events.simulation())),
      routeTable(std::make_unique<C_RouteTable>(&events.simulation()))
{
}

// Defined here, where C_ArpCache is complete: the header only declares it, and unique_ptr cannot
// delete an incomplete type.
C_Device::~C_Device() = default;

void C_Device::setPreferredDns(IpAddress ip)
{
    preferredDns = ip;
    log(EventKind::DnsServerSet, {{"which", "preferred"}, {"ip", ip}});
}

void C_Device::setAlternateDns(IpAddress ip)
{
    alternateDns = ip;
    log(EventKind::DnsServerSet, {{"which", "alternate"}, {"ip", ip}});
}

int C_Device::findInterfaceForAddress(IpAddress ip) const
{
    for (const auto& i : interfaces) {
        // An interface without an address has no network (its 0.0.0.0 mask
        // would cover every address).
        if (!i->hasAddress())
            continue;
        const IpAddress mask = i->getIpMask();
        if ((i->getIp() & mask) == (ip & mask))
            return i->getIndex();
    }
    return -1;
}

bool C_Device::isBroadcastOrInterfaceAddress(IpAddress ip) const
{
    if (ip == IP_BROADCAST)
        return true;
    for (const auto& i : interfaces)
        if (i->getIp() == ip)
            return true;
    return false;
}

void C_Device::receiveIp(std::unique_ptr<C_Packet> packet)
{
    dropAt(*this, std::move(packet), DropReason::NoReceiver);
}

void dropAt(const C_Device& where, std::unique_ptr<C_Packet> packet, DropReason reason)
{
    if (!packet)
        return;
    drop(std::move(packet), reason);
    C_ModelEvents& events = where.events();
    events.dropped(where, reason);
    if (events.explaining())
        events.event({EventKind::Dropped, &where, {{"reason", (long long)reason}}});
}
