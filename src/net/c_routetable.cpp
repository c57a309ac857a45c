/*
 * Keeps routes in a list ordered mainly by descending network and answers which route or interface
 * an address takes. addRoute places an entry by network, then mask, then metric; lookupRoute
 * relies on that order and returns the first match, while lookupValidRoute compares the masks
 * itself and passes over entries not marked valid.
 */
#include "net/c_routetable.h"

#include "kernel/simulation.h"

std::uint32_t C_RouteTable::rank(IpAddress a)
{
    return std::uint32_t(a.octet(0)) << 24 | std::uint32_t(a.octet(1)) << 16 | std::uint32_t(a.octet(2)) << 8 |
           a.octet(3);
}

RouteEntry& C_RouteTable::addRoute(IpAddress network, IpAddress mask, IpAddress nextHop, int interfaceIndex,
                                   int distance, int metric, RouteSource source)
{
    RouteEntry r;
    r.network = network;
    r.mask = mask;
    r.nextHop = nextHop;
    r.interfaceIndex = interfaceIndex;
    r.distance = distance;
    r.metric = metric;
    r.source = source;
    r.lastUpdate = clock ? clock->time() : 0.0;

    // Networks descending; at an equal network walk on by mask, then by
    // metric. The later walks do not stop at the end of their group.
    auto it = entries.begin();
    for (; it != entries.end(); ++it) {
        if (rank(it->network) < rank(network))
            return *entries.insert(it, r);
        if (it->network == network)
            break;
    }
    if (it == entries.end()) {
        entries.push_back(r);
        return entries.back();
    }
    for (; it != entries.end(); ++it) {
        if (rank(it->mask) < rank(mask))
            return *entries.insert(it, r);
        if (it->mask == mask)
            break;
    }
    if (it == entries.end()) {
        entries.push_back(r);
        return entries.back();
    }
    for (; it != entries.end(); ++it) {
        if (it->metric < metric)
            return *entries.insert(it, r);
        if (it->metric == metric)
            break;
    }
    entries.push_back(r);
    return entries.back();
}

void C_RouteTable::removeRoute(IpAddress network, IpAddress mask)
{
    // Takes out only the first match; further entries for the same network and mask stay.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->network == network && it->mask == mask) {
            entries.erase(it);
            return;
        }
}

void C_RouteTable::removeRoutesOfInterface(int index)
{
    entries.remove_if([index](const RouteEntry& e) { return e.interfaceIndex == index; });
}

RouteEntry* C_RouteTable::lookupRoute(IpAddress address)
{
    for (RouteEntry& e : entries)
        if ((address & e.mask) == e.network)
            return &e;
    return nullptr;
}

void C_RouteTable::removeConnectedRoutes(int index, IpAddress ownAddress)
{
    entries.remove_if(
        [&](const RouteEntry& e) { return e.interfaceIndex == index && e.distance == 0 && e.nextHop == ownAddress; });
}

const RouteEntry* C_RouteTable::lookupValidRoute(IpAddress address) const
{
    // Table order puts the longest match first, but for an entry that
    // insertion appended at the end; the longest mask wins regardless.
    const RouteEntry* best = nullptr;
    for (const RouteEntry& e : entries)
        if (e.valid == 1 && (address & e.mask) == e.network && (!best || rank(e.mask) > rank(best->mask)))
            best = &e;
    return best;
}

int C_RouteTable::lookupInterface(IpAddress address) const
{
    const RouteEntry* e = lookupValidRoute(address);
    return e ? e->interfaceIndex : -1;
}
