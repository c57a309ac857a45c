#pragma once
// The routing table of an IP device: an ordered list in which the first
// matching entry wins. Insertion keeps networks in descending order, longer
// masks first within a network, so the default route comes last.
// Addresses compare as unsigned numbers with the first octet most
// significant.
#include <list>
#include <memory>

#include "base/ipaddress.h"

class CSimulation;

// Where a route came from: the interface's own network, a route someone
// gave (a router's static routes, a host's default gateway) or RIP.
enum class RouteSource { Connected, Static, Rip };
inline constexpr RouteSource ROUTE_SOURCES[] = {RouteSource::Connected, RouteSource::Static, RouteSource::Rip};

// "connected", "static" or "rip".
constexpr const char* routeSourceName(RouteSource s)
{
    return s == RouteSource::Connected ? "connected" : s == RouteSource::Rip ? "rip" : "static";
}

struct RouteEntry {
    IpAddress network;
    IpAddress mask;
    IpAddress nextHop;  // a connected route's is the interface's own address
    int interfaceIndex = 0;
    int metric = 0;    // 0 connected, 1 static, hop count for RIP
    int distance = 0;  // 0 connected, the given value for static, 120 RIP
    double lastUpdate = 0.0;
    int changed = 1;
    int valid = 1;
    RouteSource source = RouteSource::Static;
};

class C_RouteTable {
public:
    using Entries = std::list<RouteEntry>;

    // New entries are stamped with the clock's time (0 without one).
    explicit C_RouteTable(const CSimulation* initClock = nullptr) : clock(initClock) {}

    // Creates an entry stamped with the present simulated time. Duplicates
    // are allowed.
    RouteEntry& addRoute(IpAddress network, IpAddress mask, IpAddress nextHop, int interfaceIndex, int distance,
                         int metric, RouteSource source = RouteSource::Static);
    // Deletes the first entry with exactly that network and mask.
    void removeRoute(IpAddress network, IpAddress mask);
    void removeRoutesOfInterface(int index);
    // Deletes the connected routes (distance 0, next hop the interface's
    // own address) of that interface, whatever their network.
    void removeConnectedRoutes(int index, IpAddress ownAddress);
    // The first entry covering the address, valid or not; null if none.
    RouteEntry* lookupRoute(IpAddress address);
    // The valid entry with the longest mask covering the address (the first
    // in table order among equals); null if none. Forwarding takes its
    // interface and its next hop from this one entry.
    const RouteEntry* lookupValidRoute(IpAddress address) const;
    // The interface of lookupValidRoute, or -1.
    int lookupInterface(IpAddress address) const;

    Entries& getEntries() { return entries; }
    const Entries& getEntries() const { return entries; }

    // Address order: first octet most significant.
    static std::uint32_t rank(IpAddress a);

private:
    const CSimulation* clock;
    Entries entries;
};
