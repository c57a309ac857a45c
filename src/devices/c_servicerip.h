#pragma once
// RIP: the distance-vector routing protocol of routers, on UDP port 520.
//
// A network statement runs RIP on every interface whose network is the
// statement's address (the exact form) or whose classful network is (the
// classful form: 10.0.0.0 covers every interface inside 10.0.0.0/8). A
// statement that covers no interface is kept and takes effect when such an
// interface gets its address.
//
// Once enabled, the update timer broadcasts every RIP_UPDATE_PERIOD, out of
// every usable non-passive interface, a message built for that interface as
// RIPv1 builds it: the networks of the usable interfaces that statements
// cover with metric 0, then every RIP route of the table (valid or not) with
// its metric. Inside the outgoing interface's major network a subnet goes
// out when its mask is the interface's; toward another major network only
// the classful network goes out, with the best metric of what it sums up.
// With split horizon on the interface (off by default), what was learned
// through it and its own network stay out of its message.
//
// The receive process learns routes (distance 120) from neighbours on a
// local subnet: an entry inside the receiving interface's major network is
// a subnet with that interface's mask, any other is a classful network.
// Connected networks win, and so does a static route to exactly the same
// network; a route that only covers it (a default route, a supernet) does
// not hide it, the longest match picks it. The route timer marks a RIP
// route invalid (metric 16) RIP_ROUTE_TIMEOUT after its last update; the
// delete timer removes an invalid one RIP_DELETE_TIMEOUT after its
// invalidation. No triggered updates.
//
// The four processes share the table; they interleave only at holds and
// passivations. A timer is restarted by cancelling and activating it; it
// then chooses its next route afresh, so routes removed meanwhile (a link
// going down) are never touched.
#include <list>
#include <memory>
#include <vector>

#include "base/ipaddress.h"
#include "protocols/c_protrip.h"
#include "services/c_appservice.h"

class C_Packet;
class C_Router;
class C_ServiceRip;
struct RouteEntry;

inline constexpr int RIP_PORT = 520;
inline constexpr int RIP_DISTANCE = 120;
inline constexpr int RIP_INFINITY = 16;
inline constexpr int RIP_UPDATE_TTL = 127;
inline constexpr double RIP_UPDATE_PERIOD = 3e10;
inline constexpr double RIP_ROUTE_TIMEOUT = 1.8e11;
inline constexpr double RIP_DELETE_TIMEOUT = 1.2e11;

// The receive process, named after the service.
class C_RipProcess : public C_UdpAppProcess {
public:
    explicit C_RipProcess(C_ServiceRip* rip);
    void body() override;

private:
    C_ServiceRip* rip;
};

// The update, route and delete timers; each runs the body it was made for.
class C_RipTimer : public _process {
public:
    using Body = void (C_ServiceRip::*)();
    C_RipTimer(C_ServiceRip* rip, const char* name, Body body);
    void body() override;

private:
    C_ServiceRip* rip;
    Body run;
};

class C_ServiceRip : public C_UdpAppService {
public:
    // Disabled at construction; registering on RIP_PORT is the router's part.
    explicit C_ServiceRip(C_Router* router);
    ~C_ServiceRip() override;

    // enabled = 1; the update timer starts now if it is idle (the first
    // update goes out at once).
    void enable();
    // enabled = 0; a scheduled update timer is cancelled. Learned routes stay
    // and age out.
    void disable();
    bool isEnabled() const { return enabled != 0; }
    // Appends the statement unless it is there already; every interface it
    // covers leaves RIP passive mode, and RIP is enabled.
    void addNetwork(IpAddress network);
    // Removes the statement; the interfaces that no other statement covers
    // become RIP-passive. False when there was no such statement.
    bool removeNetwork(IpAddress network);
    // True when the statement covers an interface with that address and
    // mask: its network, or its classful network.
    static bool statementCovers(IpAddress statement, IpAddress address, IpAddress mask);
    // True when a statement covers interface `index` (which has an address).
    bool coversInterface(int index) const;
    // Interface `index` has a new address or lost it: one that statements
    // now cover and did not before leaves passive mode, one they no longer
    // cover becomes passive.
    void followAddress(int index, bool wasCovered);

    // Removes the RIP routes that a connected route now covers (or that
    // are the major network of a connected subnet): connected routes win.
    void dropConnectedNetworks();

    const std::list<IpAddress>& getNetworks() const { return networks; }
    double getUpdatePeriod() const { return updatePeriod; }
    double getRouteTimeout() const { return routeTimeout; }
    double getDeleteTimeout() const { return deleteTimeout; }
    // Show commands ask the update timer's idle() and evtime().
    _process* getUpdateTimer() const { return updateTimer.get(); }

    // The classful mask of an address: class A, B or C by its first octet.
    static IpAddress classfulMask(IpAddress network);

private:
    friend class C_RipProcess;
    friend class C_RipTimer;
    void receiveBody();
    void updateBody();
    void routeTimerBody();
    void deleteTimerBody();

    // One advertised network: its address, mask, metric and the interface
    // it was learned through (or is connected to).
    struct Advertised {
        IpAddress network;
        IpAddress mask;
        int metric = 0;
        int via = 0;
    };
    // Everything the router advertises, before any interface's rules.
    std::vector<Advertised> advertised() const;
    // The message entries for interface `out`.
    std::vector<RipEntry> messageFor(const std::vector<Advertised>& all, int out) const;
    // One received message from `source`, learned through interface `via`.
    void learn(const C_Packet& message, IpAddress source, int via);
    // True when a connected route covers the network, or the network is a
    // classful one with a connected subnet inside (connected routes win).
    bool isConnected(IpAddress network, IpAddress mask) const;
    // The RIP route with the given valid flag and the oldest last update
    // (the earlier in table order on a tie), or null.
    RouteEntry* oldestRoute(int valid);

    C_Router* router;
    std::list<IpAddress> networks;
    double updatePeriod = RIP_UPDATE_PERIOD;
    double routeTimeout = RIP_ROUTE_TIMEOUT;
    double deleteTimeout = RIP_DELETE_TIMEOUT;
    int enabled = 0;
    // Declared last: they go first, while everything they use exists.
    std::unique_ptr<C_RipTimer> updateTimer;
    std::unique_ptr<C_RipTimer> routeTimer;
    std::unique_ptr<C_RipTimer> deleteTimer;
};
