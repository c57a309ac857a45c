/*
 * Runs RIP version 1 on a router: it broadcasts the known networks periodically and turns the
 * updates of neighbours into entries of the router's routing table. One process receives, one
 * sends, and two timers age the learned routes, first from valid to invalid and then out of the
 * table. They share the route entries and work through their lastUpdate, metric and valid fields;
 * whoever changes an entry wakes the timer that now has to look at it. A timer picks its route
 * anew after each wait, so entries may change or vanish while it sleeps.
 */
#include "devices/c_servicerip.h"

#include <algorithm>
#include <memory>
#include <string>

#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "protocols/c_protrip.h"
#include "protocols/c_protudp.h"
#include "services/c_serviceudp.h"

namespace {
// First octets of the address classes.
constexpr int CLASS_B_FIRST = 128;
constexpr int CLASS_C_FIRST = 192;
constexpr int CLASS_D_FIRST = 224;
// Metrics above this make an existing route invalid.
constexpr int RIP_LARGEST_METRIC = 15;

// Stops a timer wherever it is and lets it choose afresh, now.
void restart(_process* timer)
{
    timer->cancel();
    timer->activate(0.0);
}
}  // namespace

C_RipProcess::C_RipProcess(C_ServiceRip* initRip) : C_UdpAppProcess(initRip), rip(initRip) {}

void C_RipProcess::body()
{
    rip->receiveBody();
}

// One class serves all three timers: the member function passed in is the loop that the process
// runs.
C_RipTimer::C_RipTimer(C_ServiceRip* initRip, const char* initName, Body initBody)
    : _process(initName, &initRip->getDevice()->simulation()), rip(initRip), run(initBody)
{
}

void C_RipTimer::body()
{
    (rip->*run)();
}

C_ServiceRip::C_ServiceRip(C_Router* initRouter)
    : C_UdpAppService("RIP", initRouter), router(initRouter),
      updateTimer(std::make_unique<C_RipTimer>(this, "RIP update timer", &C_ServiceRip::updateBody)),
      routeTimer(std::make_unique<C_RipTimer>(this, "RIP route timer", &C_ServiceRip::routeTimerBody)),
      deleteTimer(std::make_unique<C_RipTimer>(this, "RIP delete timer", &C_ServiceRip::deleteTimerBody))
{
    setProcess(std::make_unique<C_RipProcess>(this));
}

C_ServiceRip::~C_ServiceRip()
{
    // The processes go before the packets waiting for them.
    deleteTimer.reset();
    routeTimer.reset();
    updateTimer.reset();
    process.reset();
    while (!incomingQueue.empty())
        incomingQueue.take();
}

IpAddress C_ServiceRip::classfulMask(IpAddress network)
{
    const int first = network.octet(0);
    if (first < CLASS_B_FIRST)
        return IpAddress(255, 0, 0, 0);
    if (first < CLASS_C_FIRST)
        return IpAddress(255, 255, 0, 0);
    return IpAddress(255, 255, 255, 0);
}

void C_ServiceRip::enable()
{
    enabled = 1;
    // Only an idle timer is activated, so enabling RIP again during the wait between two updates
    // does not send an extra one.
    if (updateTimer->idle())
        updateTimer->activate(0.0);
}

void C_ServiceRip::disable()
{
    // Learned routes stay in the table. Their timers do not look at this flag, so the routes still
    // age out.
    enabled = 0;
    if (!updateTimer->idle())
        updateTimer->cancel();
}

bool C_ServiceRip::statementCovers(IpAddress statement, IpAddress address, IpAddress mask)
{
    return (address & mask) == statement || (address & classfulMask(address)) == statement;
}

bool C_ServiceRip::coversInterface(int index) const
{
    const C_InterfaceRouter* in = router->getRouterInterface(index);
    if (!in || !in->hasAddress())
        return false;
    return std::any_of(networks.begin(), networks.end(),
                       [in](IpAddress s) { return statementCovers(s, in->getIp(), in->getIpMask()); });
}

void C_ServiceRip::followAddress(int index, bool wasCovered)
{
    C_InterfaceRouter* in = router->getRouterInterface(index);
    const bool covered = coversInterface(index);
    // The passive setting is touched only when coverage has changed, so a value set by other means
    // survives an address change that leaves coverage as it was.
    if (in && covered != wasCovered)
        in->setRipPassive(covered ? 0 : 1);
}

void C_ServiceRip::addNetwork(IpAddress network)
{
    // Repeating a statement does not reset the passive settings of the interfaces, but it still
    // enables RIP below.
    if (std::find(networks.begin(), networks.end(), network) == networks.end()) {
        networks.push_back(network);
        for (int i = 0; i < router->getInterfaceCount(); ++i) {
            C_InterfaceRouter* in = router->getRouterInterface(i);
            if (in->hasAddress() && statementCovers(network, in->getIp(), in->getIpMask()))
                in->setRipPassive(0);
        }
    }
    enable();
}

bool C_ServiceRip::removeNetwork(IpAddress network)
{
    const auto it = std::find(networks.begin(), networks.end(), network);
    if (it == networks.end())
        return false;
    networks.erase(it);
    for (int i = 0; i < router->getInterfaceCount(); ++i) {
        C_InterfaceRouter* in = router->getRouterInterface(i);
        if (in->hasAddress() && statementCovers(network, in->getIp(), in->getIpMask()) && !coversInterface(i))
            in->setRipPassive(1);
    }
    return true;
}

std::vector<C_ServiceRip::Advertised> C_ServiceRip::advertised() const
{
    std::vector<Advertised> all;
    // The networks of the usable interfaces that statements cover, in
    // statement order, each once.
    for (IpAddress s : networks)
        for (int i = 0; i < router->getInterfaceCount(); ++i) {
            const C_InterfaceRouter* in = router->getRouterInterface(i);
            if (!in->isUsable() || !in->hasAddress() || !statementCovers(s, in->getIp(), in->getIpMask()))
                continue;
            // A connected network starts with metric 0; the receiving side adds the hop, as learn
            // does.
            const Advertised a{in->getIp() & in->getIpMask(), in->getIpMask(), 0, i};
            if (std::none_of(all.begin(), all.end(),
                             [&](const Advertised& b) { return b.network == a.network && b.mask == a.mask; }))
                all.push_back(a);
        }
    // The valid flag is not tested, so a route marked invalid with metric 16 is still announced,
    // as unreachable, until the delete timer removes it.
    for (const RouteEntry& r : router->getRouteTable().getEntries())
        if (r.distance == RIP_DISTANCE)
            all.push_back({r.network, r.mask, r.metric, r.interfaceIndex});
    return all;
}

std::vector<RipEntry> C_ServiceRip::messageFor(const std::vector<Advertised>& all, int out) const
{
    const C_InterfaceRouter* in = router->getRouterInterface(out);
    const IpAddress major = in->getIp() & classfulMask(in->getIp());
    std::vector<RipEntry> entries;
    for (const Advertised& a : all) {
        // Split horizon: a network reached through this interface is not announced on it. This
        // also leaves out the interface's own connected network.
        if (in->getRipSplitHorizon() != 0 && a.via == out)
            continue;
        IpAddress sent = a.network;
        const IpAddress classful = classfulMask(a.network);
        if ((a.network & classful) == major) {
            // A subnet of the interface's own major network: only with the
            // interface's mask, which the receiver assumes.
            if (a.mask != in->getIpMask())
                continue;
        } else {
            // Another major network: its classful network stands for it.
            sent = a.network & classful;
        }
        const auto same =
            std::find_if(entries.begin(), entries.end(), [&](const RipEntry& e) { return e.network == sent; });
        if (same == entries.end())
            entries.push_back({sent, a.metric});
        else
            same->metric = std::min(same->metric, a.metric);
    }
    return entries;
}

void C_ServiceRip::updateBody()
{
    C_RouteTable& table = router->getRouteTable();
    for (;;) {
        if (simulationStopping || !enabled) {
            passivate();
            continue;
        }
        if (!table.getEntries().empty() || !networks.empty()) {
            // A copy taken once per round. Time passes in the holds below and the table may change
            // meanwhile, but every message of the round is drawn from the same list.
            const std::vector<Advertised> all = advertised();
            for (int i = 0; i < router->getInterfaceCount(); ++i) {
                C_InterfaceRouter* out = router->getRouterInterface(i);
                if (!out->isUsable() || out->getRipPassive() != 0)
                    continue;
                // One message per interface; entries past the 25th are
                // dropped.
                auto message = std::make_unique<C_Packet>();
                C_ProtRip::startMessage(*message, RIP_COMMAND_RESPONSE);
                for (const RipEntry& e : messageFor(all, i))
                    (void)C_ProtRip::addEntry(*message, e);
                // Receivers match this address against their own interfaces to tell whether the
                // sender is a neighbour.
                IpAddress src;
                router->getInterfaceAddress(src, i);
                // If the message cannot be wrapped, this interface gets no update in this round
                // and the others go on.
                if (!C_ProtUdp::encapsulate(*message, RIP_PORT, RIP_PORT) ||
                    !C_ProtIp::encapsulate(*message, src, IP_BROADCAST, IP_PROTOCOL_UDP, RIP_UPDATE_TTL))
                    continue;
                message->setInterfaceIndex(i);
                pacedHold(SERVICE_COST);
                udpService->deliverOutgoing(std::move(message));
                log(EventKind::RipUpdateSent, {{"port", i}});
            }
        }
        // RIP may have been disabled during the holds above; the loop then goes straight to
        // passivate instead of waiting a period.
        if (enabled)
            pacedHold(updatePeriod);
    }
}

void C_ServiceRip::receiveBody()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // Updates that come in while RIP is off are thrown away, so they cannot be learned late
        // when it is enabled again.
        if (!enabled) {
            while (!incomingQueue.empty())
                dropAt(*device, incomingQueue.take(), DropReason::Unwanted);
            passivate();
            continue;
        }
        if (incomingQueue.empty()) {
            passivate();
            continue;
        }
        log(EventKind::RipUpdateReceived);
        std::unique_ptr<C_Packet> packet = incomingQueue.take();
        // Read now because decapsulation below removes the IP header that holds it.
        const IpAddress source = C_ProtIp::getSrcIp(*packet);
        // Updates from non-neighbours are ignored.
        const int via = router->findInterfaceForAddress(source);
        if (via == -1) {
            dropAt(*device, std::move(packet), DropReason::Unwanted);
            continue;
        }
        if (!C_ProtIp::decapsulate(*packet) || !C_ProtUdp::decapsulate(*packet)) {
            dropAt(*device, std::move(packet), DropReason::Malformed);
            continue;
        }
        learn(*packet, source, via);
    }
}

void C_ServiceRip::learn(const C_Packet& message, IpAddress source, int via)
{
    C_RouteTable& table = router->getRouteTable();
    const double now = process->owner->time();
    RipEntry e;
    // A result other than 0 marks the end of the entries.
    for (int i = 0; C_ProtRip::getEntry(message, e, i) == 0; ++i) {
        const IpAddress n = e.network;
        int m = e.metric;
        // 16 itself passes, since it means unreachable and is handled further down.
        if (m > RIP_INFINITY) {
            log(EventKind::RipHopCountOver, {{"network", n}, {"metric", m}, {"from", source}});
            continue;
        }
        if (n.octet(0) >= CLASS_D_FIRST || n.isZero() || n == IP_BROADCAST) {
            log(EventKind::RipBadAddress, {{"network", n}, {"from", source}});
            continue;
        }
        // Counts the hop to the neighbour. An advertised 16 becomes 17, the value tested below as
        // unreachable, while an advertised 15 becomes 16 and takes the normal path.
        m += 1;
        // RIPv1 carries no mask: inside the receiving interface's major
        // network the entry is a subnet with that interface's mask (a host
        // when it has bits beyond it), elsewhere a classful network.
        const C_InterfaceRouter* in = router->getRouterInterface(via);
        const IpAddress classful = classfulMask(n);
        IpAddress mask = classful;
        if ((n & classful) == (in->getIp() & classful)) {
            mask = in->getIpMask();
            if ((n & mask) != n)
                mask = IpAddress(255, 255, 255, 255);
        }
        const IpAddress network = n & mask;
        if (m == RIP_INFINITY + 1) {
            // Unreachable, says the present next hop: the route is invalid
            // at once (RFC 1058). From anyone else the entry says nothing.
            RouteEntry* r = nullptr;
            for (RouteEntry& x : table.getEntries())
                if (!r && x.network == network && x.mask == mask && x.distance == RIP_DISTANCE)
                    r = &x;
            // A route that is already invalid is left alone, so repeated unreachable reports do
            // not restamp it and put off its removal.
            if (r && r->nextHop == source && r->valid) {
                r->metric = RIP_INFINITY;
                // For an invalid route this is the moment the delete timeout counts from.
                r->lastUpdate = now;
                r->valid = 0;
                r->changed = 1;
                schedule(deleteTimer.get(), 0.0);
                log(EventKind::RipRouteInvalidated, {{"network", network}, {"mask", mask}, {"from", source}});
                continue;
            }
            log(EventKind::RipHopCountIgnored, {{"network", network}, {"mask", mask}, {"from", source}});
            continue;
        }
        // Connected networks always win, and so does any other route to
        // exactly this network; a route that only covers it does not.
        if (isConnected(network, mask))
            continue;
        RouteEntry* r = nullptr;
        bool other = false;
        // One pass looks for both the RIP entry to update and a route of another origin, which
        // rules out learning.
        for (RouteEntry& x : table.getEntries())
            if (x.network == network && x.mask == mask) {
                if (x.distance != RIP_DISTANCE) {
                    other = true;
                    break;
                }
                if (!r)
                    r = &x;
            }
        if (other)
            continue;
        if (!r) {
            // Added valid, even with metric 16.
            table.addRoute(network, mask, source, via, RIP_DISTANCE, m, RouteSource::Rip);
            // The route timer sleeps while there is no valid route, so a new one has to wake it.
            schedule(routeTimer.get(), 0.0);
            log(EventKind::RipRouteAdded,
                {{"network", network}, {"mask", mask}, {"next-hop", source}, {"metric", m}, {"port", via}});
            continue;
        }
        // Another neighbour must offer a strictly smaller metric. With 3 stored, an offer of 3
        // changes nothing, not even lastUpdate, so equal paths do not take turns.
        if (r->nextHop != source) {
            // A better path; its valid flag stays as it is.
            if (m < r->metric) {
                r->metric = m;
                r->nextHop = source;
                r->interfaceIndex = via;
                r->lastUpdate = now;
                r->changed = 1;
                // The timer may be waiting for a deadline worked out from the old lastUpdate.
                restart(routeTimer.get());
            }
        } else {
            // A refresh from the present next hop, whatever its metric.
            r->lastUpdate = now;
            r->metric = m;
            if (r->valid) {
                restart(routeTimer.get());
                log(EventKind::RipRouteTimerReset, {{"network", network}, {"mask", mask}, {"metric", m}});
            } else {
                r->valid = 1;
                // The delete timer may be waiting for this very route, which is no longer its
                // concern, so it has to choose again.
                restart(deleteTimer.get());
                schedule(routeTimer.get(), 0.0);
                log(EventKind::RipGarbageTimerReset, {{"network", network}, {"mask", mask}, {"metric", m}});
            }
        }
        // A refresh advertised with 15 is stored as 16 and ends here: the route turns invalid at
        // once, even if it was just revived, and the delete timeout runs from the lastUpdate set
        // above.
        if (r->metric > RIP_LARGEST_METRIC && r->valid) {
            r->valid = 0;
            schedule(deleteTimer.get(), 0.0);
        }
    }
}

// Tells whether a learned route to this network would compete with a directly attached one. learn
// uses it to refuse entries and dropConnectedNetworks to remove them.
bool C_ServiceRip::isConnected(IpAddress network, IpAddress mask) const
{
    const bool major = mask == classfulMask(network);
    for (const RouteEntry& e : router->getRouteTable().getEntries()) {
        if (e.distance != 0)
            continue;
        IpAddress own;
        router->getInterfaceAddress(own, e.interfaceIndex);
        // A connected route has the interface's own address as next hop. Any other route with
        // distance 0 is not counted.
        if (e.nextHop != own)
            continue;
        // The connected route covers it, or it is a major network the
        // router is attached to by one of its subnets.
        if (C_RouteTable::rank(e.mask) <= C_RouteTable::rank(mask) && (network & e.mask) == e.network)
            return true;
        if (major && (e.network & mask) == network)
            return true;
    }
    return false;
}

void C_ServiceRip::dropConnectedNetworks()
{
    // The timers choose their route afresh after every hold, so removing
    // entries here is safe.
    router->getRouteTable().getEntries().remove_if(
        [this](const RouteEntry& e) { return e.distance == RIP_DISTANCE && isConnected(e.network, e.mask); });
}

// All routes of one state share one timeout, so the smallest lastUpdate is also the next deadline.
// Returns null when there is none. The pointer leads into the table and must not be used after a
// hold.
RouteEntry* C_ServiceRip::oldestRoute(int valid)
{
    RouteEntry* oldest = nullptr;
    for (RouteEntry& r : router->getRouteTable().getEntries())
        if (r.distance == RIP_DISTANCE && r.valid == valid && (!oldest || r.lastUpdate < oldest->lastUpdate))
            oldest = &r;
    return oldest;
}

void C_ServiceRip::routeTimerBody()
{
    _process* self = routeTimer.get();
    for (;;) {
        RouteEntry* r = simulationStopping ? nullptr : oldestRoute(1);
        if (!r) {
            // Sleeps until learn schedules it for a new or revived route.
            passivate();
            continue;
        }
        const double now = self->owner->time();
        const double deadline = r->lastUpdate + routeTimeout;
        // With a timeout of 180, for example, a route last updated at 100 is due at 280; at time
        // 250 the timer waits 30 and then looks again.
        if (!timeReached(deadline, now)) {
            // Chosen afresh after the hold: the route may be refreshed or
            // gone by then.
            pacedHold(deadline - now);
            continue;
        }
        log(EventKind::RipRouteMarkedInvalid, {{"network", r->network}});
        r->valid = 0;
        r->metric = RIP_INFINITY;
        // From here on the stamp tells when the route became invalid, and the delete timer counts
        // from it. The loop goes on without a wait, so other routes due now follow at once.
        r->lastUpdate = now;
        schedule(deleteTimer.get(), 0.0);
    }
}

void C_ServiceRip::deleteTimerBody()
{
    _process* self = deleteTimer.get();
    // Refers to the table's own list, so it shows changes made by others during the holds.
    C_RouteTable::Entries& entries = router->getRouteTable().getEntries();
    for (;;) {
        RouteEntry* r = simulationStopping ? nullptr : oldestRoute(0);
        if (!r) {
            passivate();
            continue;
        }
        const double now = self->owner->time();
        // A route that is never refreshed therefore leaves the table after the route timeout and
        // the delete timeout together.
        const double deadline = r->lastUpdate + deleteTimeout;
        if (!timeReached(deadline, now)) {
            pacedHold(deadline - now);
            continue;
        }
        // Logged first, because the entry no longer exists after the removal.
        log(EventKind::RipRouteRemoved, {{"network", r->network}});
        // Compares addresses, not values, so exactly the chosen entry goes even if another has the
        // same network.
        entries.remove_if([r](const RouteEntry& e) { return &e == r; });
    }
}
