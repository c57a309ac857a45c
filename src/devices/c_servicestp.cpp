#include "devices/c_servicestp.h"

#include <cstdio>
#include <vector>

#include "devices/c_managedswitch.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protstp.h"

namespace {

constexpr double STP_ROUND_COST = 1.0;
// Held by bridgeRound() between receiving a Config and passing the root's word on.
constexpr double CONFIG_RELAY_DELAY = 1e9;

class C_ServiceStpProcess : public C_ServiceProcess {
public:
    using C_ServiceProcess::C_ServiceProcess;
    // The cast holds because this process is created only by the constructor of C_ServiceStp,
    // which passes itself as the service.
    void body() override { static_cast<C_ServiceStp*>(service)->run(); }
};

// Root identifiers: priority first, then MAC.
bool rootBetter(int priority, MacAddress mac, int thanPriority, MacAddress thanMac)
{
    return priority < thanPriority || (priority == thanPriority && mac < thanMac);
}

// The kinds built with the full layout of root, cost, bridge and port. A Tcn has none of these
// fields, so they must not be read from one.
bool isConfigKind(int kind)
{
    return kind == BPDU_KIND_HELLO || kind == BPDU_KIND_CONFIG || kind == BPDU_KIND_TCN_ACK;
}

}  // namespace

C_ServiceStp::C_ServiceStp(C_ManagedSwitch* initSw) : C_Service(initSw), sw(*initSw)
{
    setProcess(std::make_unique<C_ServiceStpProcess>("STP proces", this));
}

C_ServiceStp::~C_ServiceStp()
{
    // The process runs a method of this class, so it has to end before the derived part of the
    // object is gone.
    process.reset();
}

void C_ServiceStp::log(EventKind kind, std::initializer_list<EventField> fields) const
{
    sw.log(kind, fields);
}

// --- timers ---------------------------------------------------------------------

void C_ServiceStp::startHelloTimer()
{
    sw.startHelloTimer();
}
void C_ServiceStp::startInitTimer()
{
    sw.startInitTimer();
}

void C_ServiceStp::restartTimers()
{
    sw.stopHelloTimer();
    sw.stopInitTimer();
    sw.startHelloTimer();
    sw.startInitTimer();
}

// --- sending ----------------------------------------------------------------------

std::unique_ptr<C_Packet> C_ServiceStp::build(int kind, int cost, int portId, int age, bool tc) const
{
    auto frame = std::make_unique<C_Packet>();
    if (kind == BPDU_KIND_TCN)
        C_ProtStp::buildTcn(*frame);
    else
        C_ProtStp::buildConfig(*frame, kind, sw.rootPriority, sw.rootMac, cost, sw.bridgePriority, sw.bridgeMac, portId,
                               age, sw.maxAge, sw.helloTime, sw.forwardDelay, tc);
    (void)C_ProtEthernet::encapsulate(*frame, MAC_STP_GROUP, sw.bridgeMac, ETHERTYPE_STP);
    return frame;
}

bool C_ServiceStp::sendsTo(int i, Mode mode, int arrival) const
{
    C_InterfaceMSwitch* port = sw.getPort(i);
    if (!port->isLinked() || (mode != Mode::AllPorts && !port->participating))
        return false;
    if (mode == Mode::Relay && port->getPortState() == StpState::Blocking)
        return false;
    if (arrival < 0)
        return true;
    // The other ports on the arrival segment heard the frame already.
    return i != arrival && !port->sharesSegmentWith(*sw.getPort(arrival));
}

void C_ServiceStp::send(int kind, int cost, Mode mode, int arrival, int age, bool tc)
{
    for (int i = 0; i < sw.getInterfaceCount(); ++i)
        if (sendsTo(i, mode, arrival))
            sw.sendThroughPort(build(kind, cost, i, age, tc), i, true);
}

int C_ServiceStp::messageAge() const
{
    const int up = towardsRoot();
    if (up < 0)
        return 0;
    const C_InterfaceMSwitch* port = sw.getPort(up);
    // Information ages only once the bridge forwards.
    const int age = sw.getBridgeState() == StpState::Forwarding ? port->infoAge(process->owner->time())
                                                                : C_ProtStp::getMessageAge(port->storedBpdu);
    return age + 1;
}

int C_ServiceStp::towardsRoot() const
{
    if (sw.isRoot)
        return -1;
    int best = -1;
    int bestCost = 0;
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        const C_InterfaceMSwitch* port = sw.getPort(i);
        if (!port->isLinked() || !port->participating)
            continue;
        if (sw.getBridgeState() == StpState::Forwarding) {
            if (port->isRootPort)
                return i;
            continue;
        }
        // Before the roles are chosen: the port that heard the best path.
        const BpduRecord& p = port->storedBpdu;
        if (C_ProtStp::getRootMac(p) != sw.rootMac || C_ProtStp::getRootPriority(p) != sw.rootPriority)
            continue;
        const int cost = port->linkCost() + C_ProtStp::getRootPathCost(p);
        if (best < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

bool C_ServiceStp::carriesDown(int i) const
{
    const C_InterfaceMSwitch* port = sw.getPort(i);
    return port->isLinked() && port->participating && port->isDesignated &&
           port->getPortState() != StpState::Blocking;
}

void C_ServiceStp::sendTcn(int arrival)
{
    const int up = towardsRoot();
    if (up < 0 || up == arrival)
        return;
    log(EventKind::StpSends, {{"bpdu", "Tcn"}});
    sw.sendThroughPort(build(BPDU_KIND_TCN, 0, up), up, true);
    // Sent again every hello time until acknowledged.
    if (sw.getBridgeState() == StpState::Forwarding) {
        sw.tcnPending = true;
        startHelloTimer();
    }
}

void C_ServiceStp::announceChange()
{
    if (sw.getBridgeState() != StpState::Forwarding)
        return;
    if (sw.isRoot) {
        log(EventKind::StpRootTopologyChange);
        sw.topologyChangeUntil = process->owner->time() + (sw.maxAge + sw.forwardDelay) * NS_PER_SECOND;
        followTopologyChange(true);
        return;
    }
    sendTcn(-1);
}

void C_ServiceStp::followTopologyChange(bool on)
{
    if (sw.topologyChangeHeard == on)
        return;
    sw.topologyChangeHeard = on;
    sw.setShortAgeing(on);
}

// --- port roles ---------------------------------------------------------------------

void C_ServiceStp::selectRootPort()
{
    C_InterfaceMSwitch* best = nullptr;
    int bestCost = 0;
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        C_InterfaceMSwitch* port = sw.getPort(i);
        if (!port->isLinked() || !port->participating)
            continue;
        // A port that heard of another root leads elsewhere.
        const BpduRecord& p = port->storedBpdu;
        if (port->hasInfo() &&
            (C_ProtStp::getRootMac(p) != sw.rootMac || C_ProtStp::getRootPriority(p) != sw.rootPriority))
            continue;
        const int cost = port->linkCost() + C_ProtStp::getRootPathCost(p);
        if (!best || cost < bestCost) {
            best = port;
            bestCost = cost;
        }
    }
    if (!best)
        return;
    best->isRootPort = true;
    sw.rootPathCost = bestCost;
    log(EventKind::StpRootPort, {{"port", best->getIndex()}});
}

void C_ServiceStp::selectDesignatedPorts()
{
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        C_InterfaceMSwitch* port = sw.getPort(i);
        if (!port->isLinked() || !port->participating)
            continue;
        // Two ports on one segment: the lower one speaks for the bridge.
        if (port->hearsLowerOwnPort())
            continue;
        if (!sw.isRoot) {
            if (port->isRootPort)
                continue;
            const BpduRecord& p = port->storedBpdu;
            const int cost = C_ProtStp::getRootPathCost(p);
            const int priority = C_ProtStp::getBridgePriority(p);
            const bool designated =
                sw.rootPathCost < cost || (sw.rootPathCost == cost && sw.bridgePriority < priority) ||
                (sw.rootPathCost == cost && sw.bridgePriority == priority && sw.bridgeMac < C_ProtStp::getBridgeMac(p));
            if (!designated)
                continue;
        }
        port->isDesignated = true;
        log(EventKind::StpDesignatedPort, {{"port", i}});
    }
}

BpduRecord C_ServiceStp::ownRecord(int i) const
{
    BpduRecord own;
    C_ProtStp::setRootPriority(own, sw.rootPriority);
    C_ProtStp::setRootMac(own, sw.rootMac);
    C_ProtStp::setRootPathCost(own, sw.isRoot ? 0 : sw.rootPathCost);
    C_ProtStp::setBridgePriority(own, sw.bridgePriority);
    C_ProtStp::setBridgeMac(own, sw.bridgeMac);
    C_ProtStp::setPortId(own, i);
    return own;
}

bool C_ServiceStp::ownInfoBetter(int i) const
{
    return isSuperior(ownRecord(i), sw.getPort(i)->storedBpdu);
}

void C_ServiceStp::reconfigure()
{
    if (sw.getBridgeState() != StpState::Forwarding)
        return;
    const bool wasRoot = sw.isRoot;
    // The root: the best one a port heard of, if better than this bridge;
    // the root port: the cheapest path to it, the first port on ties.
    int rootPort = -1;
    int bestPriority = sw.bridgePriority;
    MacAddress bestMac = sw.bridgeMac;
    int bestCost = 0;
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        const C_InterfaceMSwitch* port = sw.getPort(i);
        if (!port->isLinked() || !port->participating || !port->hasInfo())
            continue;
        const BpduRecord& p = port->storedBpdu;
        const int priority = C_ProtStp::getRootPriority(p);
        const MacAddress mac = C_ProtStp::getRootMac(p);
        const int cost = port->linkCost() + C_ProtStp::getRootPathCost(p);
        if (rootBetter(priority, mac, bestPriority, bestMac) ||
            (rootPort >= 0 && priority == bestPriority && mac == bestMac && cost < bestCost)) {
            rootPort = i;
            bestPriority = priority;
            bestMac = mac;
            bestCost = cost;
        }
    }
    sw.isRoot = rootPort < 0;
    sw.rootPriority = bestPriority;
    sw.rootMac = bestMac;
    sw.rootPathCost = bestCost;
    if (rootPort >= 0) {
        const BpduRecord& p = sw.getPort(rootPort)->storedBpdu;
        sw.maxAge = C_ProtStp::getMaxAge(p);
        sw.helloTime = C_ProtStp::getHelloTime(p);
        sw.forwardDelay = C_ProtStp::getForwardDelay(p);
    }
    if (wasRoot && !sw.isRoot)
        log(EventKind::StpNoLongerRoot);
    if (!wasRoot && sw.isRoot) {
        // Heard at once, so that the others learn of the new candidate.
        sw.helloExpired = true;
        sw.tcnPending = false;
    }

    bool forwardingBlocked = false;
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        C_InterfaceMSwitch* port = sw.getPort(i);
        if (!port->isLinked() || !port->participating)
            continue;
        const bool isRootPort = i == rootPort;
        const bool isDesignated = !isRootPort && !port->hearsLowerOwnPort() && (!port->hasInfo() || ownInfoBetter(i));
        if (isRootPort && !port->isRootPort)
            log(EventKind::StpRootPort, {{"port", i}});
        if (isDesignated && !port->isDesignated) {
            log(EventKind::StpDesignatedPort, {{"port", i}});
        }
        port->isRootPort = isRootPort;
        port->isDesignated = isDesignated;
        // A designated port speaks for its segment: what it heard there is
        // this bridge's own word relayed back, no path to the root.
        if (isDesignated)
            port->resetStoredBpdu();
        if (isRootPort || isDesignated) {
            if (port->getPortState() == StpState::Blocking) {
                port->stopLateLink();
                port->startTransition();
            }
        } else if (port->getPortState() != StpState::Blocking) {
            forwardingBlocked =
                forwardingBlocked || (port->getPortState() == StpState::Forwarding && port->carriedData);
            port->carriedData = false;
            port->stopTransition();
            port->setPortState(StpState::Blocking, PortLog::Logged);
        }
    }
    sw.rearmMaxAge();
    sw.events().repaint();
    if (forwardingBlocked)
        announceChange();
}

void C_ServiceStp::portTimerExpired(int index)
{
    C_InterfaceMSwitch* port = sw.getPort(index);
    if (!port->isLinked() || sw.getBridgeState() != StpState::Forwarding ||
        !(port->isRootPort || port->isDesignated))
        return;
    if (port->getPortState() == StpState::Listening) {
        port->setPortState(StpState::Learning, PortLog::Logged);
    } else if (port->getPortState() == StpState::Learning) {
        port->setPortState(StpState::Forwarding, PortLog::Logged);
        // A new path: the tree is told in the STP process's next round.
        sw.portForwarded = true;
        schedule(process.get(), 0.0);
    }
    sw.events().repaint();
}

int C_ServiceStp::announcedCost() const
{
    if (sw.isRoot)
        return 0;
    if (sw.getBridgeState() == StpState::Forwarding)
        return sw.rootPathCost;
    int best = -1;
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        const C_InterfaceMSwitch* port = sw.getPort(i);
        const BpduRecord& p = port->storedBpdu;
        if (!port->isLinked() || !port->participating || C_ProtStp::getRootMac(p) != sw.rootMac ||
            C_ProtStp::getRootPriority(p) != sw.rootPriority)
            continue;
        const int cost = port->linkCost() + C_ProtStp::getRootPathCost(p);
        if (best < 0 || cost < best)
            best = cost;
    }
    // Nothing heard since a reset: a cost that no real path loses to.
    return best < 0 ? STORED_BPDU_INITIAL_COST : best;
}

// Compares field by field, and the first difference decides, the lower value winning. With the
// same root, a cost of 19 beats 23 whatever the bridge priorities are. Equal records are not
// superior, which is what ends a relay that comes round again.
bool C_ServiceStp::isSuperior(const BpduRecord& w, const BpduRecord& p)
{
    using S = C_ProtStp;
    if (S::getRootPriority(w) != S::getRootPriority(p))
        return S::getRootPriority(w) < S::getRootPriority(p);
    if (S::getRootMac(w) != S::getRootMac(p))
        return S::getRootMac(w) < S::getRootMac(p);
    if (S::getRootPathCost(w) != S::getRootPathCost(p))
        return S::getRootPathCost(w) < S::getRootPathCost(p);
    if (S::getBridgePriority(w) != S::getBridgePriority(p))
        return S::getBridgePriority(w) < S::getBridgePriority(p);
    if (S::getBridgeMac(w) != S::getBridgeMac(p))
        return S::getBridgeMac(w) < S::getBridgeMac(p);
    return S::getPortId(w) < S::getPortId(p);
}

// --- the process --------------------------------------------------------------------

bool C_ServiceStp::scanLinkChanges(bool announce)
{
    bool participatingChanged = false;
    for (int i = 0; i < sw.getInterfaceCount(); ++i) {
        C_InterfaceMSwitch* port = sw.getPort(i);
        if (!port->linkChangePending())
            continue;
        port->clearLinkChange();
        // Whatever shared a segment with this port may not any more.
        port->forgetOwnPorts();
        for (int j = 0; j < sw.getInterfaceCount(); ++j)
            sw.getPort(j)->forgetOwnPort(i);
        if (port->participating) {
            participatingChanged = true;
            if (!port->isLinked() && sw.getBridgeState() == StpState::Forwarding) {
                // Only a path that carried data changes the topology.
                forwardingLost = forwardingLost || (port->getPortState() == StpState::Forwarding && port->carriedData);
                port->carriedData = false;
                // Its root port gone, a settled bridge has lost the root.
                if (port->isRootPort && !sw.isRoot)
                    rootPortLost = true;
                port->stopTransition();
                port->resetStoredBpdu();
                port->setPortState(StpState::Blocking);
                port->participating = port->isRootPort = port->isDesignated = false;
            }
            continue;
        }
        if (!port->isLinked()) {
            port->stopLateLink();
            port->setPortState(StpState::Blocking);
            continue;
        }
        if (!announce)
            continue;
        // A bridge behind the new cable hears this and joins the tree.
        if (sw.getBridgeState() == StpState::Forwarding)
            port->startLateLink();
        sw.sendThroughPort(build(BPDU_KIND_HELLO, announcedCost(), i, messageAge(), sw.topologyChangeHeard), i, true);
    }
    return participatingChanged;
}

bool C_ServiceStp::isOwnEcho(const C_Packet& bpdu, int kind, MacAddress srcMac, C_InterfaceMSwitch* arrival)
{
    // The source address is compared, not the bridge in the BPDU, because a relayed TcnAck keeps
    // its first sender's address and a Tcn names no bridge.
    if (srcMac != sw.bridgeMac)
        return false;
    // Any BPDU of ours can come back across a shared segment; a Hello or
    // Config also tells which of our ports shares it.
    if ((kind == BPDU_KIND_HELLO || kind == BPDU_KIND_CONFIG) && C_ProtStp::getBridgeMac(bpdu) == sw.bridgeMac) {
        arrival->heardOwnPort(C_ProtStp::getPortId(bpdu));
        arrival->participating = true;
    }
    return true;
}

void C_ServiceStp::maxAgeExpiry()
{
    const bool expired = sw.maxAgeExpired;
    sw.maxAgeExpired = false;
    const bool lost = rootPortLost;
    rootPortLost = false;
    if (sw.getBridgeState() != StpState::Forwarding)
        return;
    // What reached max age is forgotten: the bridge that sent it went quiet.
    bool forgotten = false;
    if (expired) {
        const double now = process->owner->time();
        for (int i = 0; i < sw.getInterfaceCount(); ++i) {
            C_InterfaceMSwitch* port = sw.getPort(i);
            if (port->isLinked() && port->participating && !port->isDesignated && port->hasInfo() &&
                timeReached(port->infoExpiry(sw.maxAge), now)) {
                port->resetStoredBpdu();
                forgotten = true;
            }
        }
    }
    if (!lost && !forgotten) {
        sw.rearmMaxAge();
        return;
    }
    log(lost ? EventKind::StpLostRootPort : EventKind::StpMaxAgeExpired);
    // Another port's word, or none: the bridge stands as root.
    reconfigure();
    if (lost)
        announceChange();
}

void C_ServiceStp::takeNewIdentity()
{
    const MacAddress mac = *sw.newBridgeMac;
    sw.newBridgeMac.reset();
    if (mac == sw.bridgeMac)
        return;
    if (!sw.isRoot)
        sendTcn(-1);
    sw.tcnPending = false;
    sw.topologyChangeUntil = -1.0;
    followTopologyChange(false);
    sw.bridgeMac = mac;
    sw.isRoot = true;
    sw.rootPriority = sw.bridgePriority;
    sw.rootMac = mac;
    sw.rootPathCost = 0;
    restartTimers();
    sw.advanceState(true);
    sw.helloExpired = true;
}

bool C_ServiceStp::acceptConfig(const C_Packet& bpdu, C_InterfaceMSwitch* arrival)
{
    bool better = false;
    BpduRecord& p = arrival->storedBpdu;
    const double now = process->owner->time();
    const int priority = C_ProtStp::getRootPriority(bpdu);
    const MacAddress mac = C_ProtStp::getRootMac(bpdu);
    // Word that went round for max age is stale: nothing is learned from it.
    aged = C_ProtStp::getMessageAge(bpdu) >= C_ProtStp::getMaxAge(bpdu);
    // The BPDU's root becomes this bridge's, with the root's timers.
    auto takeRoot = [&] {
        sw.rootPriority = priority;
        sw.rootMac = mac;
        sw.isRoot = false;
        sw.maxAge = C_ProtStp::getMaxAge(bpdu);
        sw.helloTime = C_ProtStp::getHelloTime(bpdu);
        sw.forwardDelay = C_ProtStp::getForwardDelay(bpdu);
    };
    if (aged) {
    } else if (sw.getBridgeState() == StpState::Blocking) {
        if (rootBetter(priority, mac, sw.rootPriority, sw.rootMac)) {
            takeRoot();
            C_ProtStp::copyBpdu(p, bpdu);
            arrival->infoAt = now;
            log(EventKind::StpNoLongerRoot);
        }
    } else if (sw.getBridgeState() == StpState::Listening || sw.getBridgeState() == StpState::Learning) {
        // A better root is taken in every state.
        if (rootBetter(priority, mac, sw.rootPriority, sw.rootMac)) {
            if (sw.isRoot)
                log(EventKind::StpNoLongerRoot);
            takeRoot();
        }
        BpduRecord w;
        C_ProtStp::copyBpdu(w, bpdu);
        if (!sw.isRoot && isSuperior(w, p)) {
            C_ProtStp::copyBpdu(p, w);
            arrival->infoAt = now;
            better = true;
        }
    } else {
        // Forwarding: a port keeps the word of its segment's designated
        // bridge, refreshed by each BPDU of that bridge and port, replaced by
        // better word; a designated port takes only word better than its own.
        using S = C_ProtStp;
        const bool wasParticipating = arrival->participating;
        arrival->participating = true;
        if (!wasParticipating)
            arrival->stopLateLink();
        BpduRecord w;
        S::copyBpdu(w, bpdu);
        const bool sameSender =
            !arrival->isDesignated && arrival->hasInfo() && S::getBridgeMac(w) == S::getBridgeMac(p) &&
            S::getBridgePriority(w) == S::getBridgePriority(p) && S::getPortId(w) == S::getPortId(p);
        const bool takes =
            arrival->isDesignated ? isSuperior(w, ownRecord(arrival->getIndex())) : sameSender || isSuperior(w, p);
        // Which root and how far: what the roles are chosen from.
        const bool news = !sameSender || S::getRootMac(w) != S::getRootMac(p) ||
                          S::getRootPriority(w) != S::getRootPriority(p) ||
                          S::getRootPathCost(w) != S::getRootPathCost(p);
        if (takes) {
            S::copyBpdu(p, w);
            arrival->infoAt = now;
            better = news;
        }
        if ((takes && news) || !wasParticipating)
            reconfigure();
        else if (takes)
            sw.rearmMaxAge();
        // The neighbour knows a worse root: it hears of the better one at once.
        if (arrival->isDesignated && rootBetter(sw.rootPriority, sw.rootMac, priority, mac))
            replyTo = arrival->getIndex();
        return better;
    }
    // A bridge heard on a port that had none: the tree must take it in.
    if (!arrival->participating && sw.getBridgeState() != StpState::Blocking) {
        arrival->markLinkChanged();
        sw.topologyChange = true;
    }
    arrival->participating = true;
    return better;
}

C_ServiceStp::Received C_ServiceStp::takeBpdu()
{
    Received in;
    improved = false;
    aged = false;
    replyTo = -1;
    if (incomingQueue.empty())
        return in;
    in.bpdu = incomingQueue.take();
    in.arrival = in.bpdu->interfaceIndex();
    in.srcMac = C_ProtEthernet::getSrcMac(*in.bpdu);
    // A frame too short for its kind is treated as unknown.
    if (C_ProtEthernet::decapsulate(*in.bpdu) && in.bpdu->length() >= TCN_SIZE) {
        in.kind = C_ProtStp::classify(*in.bpdu);
        if (isConfigKind(in.kind) && in.bpdu->length() < BPDU_SIZE)
            in.kind = BPDU_UNKNOWN;
    }
    if (!sw.getPort(in.arrival))
        in.kind = BPDU_UNKNOWN;
    if (in.kind != BPDU_UNKNOWN && isOwnEcho(*in.bpdu, in.kind, in.srcMac, sw.getPort(in.arrival)))
        dropAt(*device, std::move(in.bpdu), DropReason::Unwanted);
    else if (isConfigKind(in.kind))
        improved = acceptConfig(*in.bpdu, sw.getPort(in.arrival));
    return in;
}

void C_ServiceStp::run()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // The round's cost, then a new identity, at most one BPDU, max age,
        // and the root's or the bridge's handling of the rest.
        pacedHold(STP_ROUND_COST);
        if (sw.newBridgeMac)
            takeNewIdentity();
        Received in = takeBpdu();
        if (sw.maxAgeExpired || rootPortLost)
            maxAgeExpiry();
        if (sw.portForwarded) {
            sw.portForwarded = false;
            if (!sw.isRoot)
                log(EventKind::StpTopologyChange);
            announceChange();
        }
        if (sw.isRoot)
            rootRound(std::move(in.bpdu), in.arrival, in.kind);
        else
            bridgeRound(std::move(in.bpdu), in.arrival, in.kind, in.srcMac);
        // BPDUs still waiting, or the root port lost: another round at once.
        if (incomingQueue.empty() && !rootPortLost && !sw.portForwarded && !sw.maxAgeExpired)
            passivate();
    }
}

void C_ServiceStp::initExpiry()
{
    if (sw.firstInit) {
        startInitTimer();
    } else if (sw.getBridgeState() != StpState::Forwarding) {
        sw.advanceState(false);
        if (sw.getBridgeState() != StpState::Forwarding)
            startInitTimer();
    }
    sw.initExpired = false;
}

void C_ServiceStp::rootRound(std::unique_ptr<C_Packet> bpdu, int arrival, int kind)
{
    // Topology change: reset and acknowledge. In state 0 no port has been
    // scanned yet, so every change flag is consumed here.
    if (sw.topologyChange) {
        const bool blocking = sw.getBridgeState() == StpState::Blocking;
        forwardingLost = false;
        const bool participatingChanged = scanLinkChanges(!blocking);
        // A forwarding root announces a change; only a cable that carried
        // data is one.
        const bool reset = sw.getBridgeState() != StpState::Forwarding && (blocking || participatingChanged);
        if (sw.getBridgeState() == StpState::Forwarding && forwardingLost)
            announceChange();
        if (reset) {
            log(EventKind::StpRootTopologyChange);
            restartTimers();
            sw.advanceState(true);
            log(EventKind::StpRootSends, {{"bpdu", "TcnAck"}});
            send(BPDU_KIND_RESTART, 0, blocking ? Mode::AllPorts : Mode::Participating);
        }
        sw.topologyChange = false;
    }

    // Hello timer.
    if (sw.helloExpired) {
        if (sw.getBridgeState() == StpState::Blocking) {
            log(EventKind::StpRootSends, {{"bpdu", "Hello"}});
            send(BPDU_KIND_HELLO, 0, Mode::AllPorts);
        } else if (sw.getBridgeState() == StpState::Forwarding) {
            // The topology change flag for max age and forward delay.
            const bool tc = process->owner->time() < sw.topologyChangeUntil;
            followTopologyChange(tc);
            log(EventKind::StpRootSends, {{"bpdu", "Hello"}});
            send(BPDU_KIND_HELLO, 0, Mode::Participating, -1, 0, tc);
        } else {
            log(EventKind::StpRootSends, {{"bpdu", "Config"}});
            send(BPDU_KIND_CONFIG, 0, Mode::Participating);
        }
        sw.helloExpired = false;
        startHelloTimer();
    }

    // Init timer.
    if (sw.initExpired) {
        log(EventKind::StpRootInitExpired);
        initExpiry();
    }

    if (!bpdu)
        return;
    const bool forwarding = sw.getBridgeState() == StpState::Forwarding;
    switch (kind) {
    case BPDU_KIND_HELLO:
        log(EventKind::StpRootReceived, {{"bpdu", "Hello"}});
        break;
    case BPDU_KIND_TCN_ACK:
        log(EventKind::StpRootReceived, {{"bpdu", "TcnAck"}});
        // A forwarding root acknowledges; nothing acknowledges it.
        if (forwarding)
            break;
        restartTimers();
        sw.advanceState(true);
        break;
    case BPDU_KIND_TCN: {
        if (forwarding) {
            log(EventKind::StpRootReceived, {{"bpdu", "Tcn"}});
            // Announced in the Hellos; the notice is acknowledged where it came in.
            sw.topologyChangeUntil = process->owner->time() + (sw.maxAge + sw.forwardDelay) * NS_PER_SECOND;
            followTopologyChange(true);
            log(EventKind::StpRootSends, {{"bpdu", "TcnAck"}});
            if (sw.getPort(arrival)->isLinked())
                sw.sendThroughPort(build(BPDU_KIND_TCN_ACK, 0, arrival, 0, true), arrival, true);
            break;
        }
        const bool wasBlocking = sw.getBridgeState() == StpState::Blocking;
        log(EventKind::StpRootReceived, {{"bpdu", "Tcn"}});
        restartTimers();
        sw.advanceState(true);
        log(EventKind::StpRootSends, {{"bpdu", "TcnAck"}});
        send(BPDU_KIND_RESTART, 0, wasBlocking ? Mode::AllPorts : Mode::Participating);
        break;
    }
    default:
        log(EventKind::StpRootReceivedUnknown);
        break;
    }
    // A bridge that knows a worse root hears of this one at once.
    if (replyTo >= 0 && sw.isRoot && forwarding) {
        log(EventKind::StpRootSends, {{"bpdu", "Hello"}});
        sw.sendThroughPort(build(BPDU_KIND_HELLO, 0, replyTo, 0, sw.topologyChangeHeard), replyTo, true);
    }
}

void C_ServiceStp::bridgeRound(std::unique_ptr<C_Packet> bpdu, int arrival, int kind, MacAddress srcMac)
{
    // Topology change: tell the root.
    if (sw.topologyChange) {
        log(EventKind::StpTopologyChange);
        const bool blocking = sw.getBridgeState() == StpState::Blocking;
        forwardingLost = false;
        const bool participatingChanged = scanLinkChanges(!blocking);
        if (sw.getBridgeState() == StpState::Forwarding) {
            // Only a cable that carried data is a change; a lost root port
            // is told of once the bridge has chosen anew.
            if (forwardingLost && !rootPortLost)
                sendTcn(-1);
        } else if (blocking || participatingChanged) {
            sendTcn(-1);
        }
        sw.topologyChange = false;
    }

    // Hello timer: only a blocking bridge sends Hellos of its own; a
    // forwarding one repeats a notice the root has not acknowledged.
    if (sw.helloExpired) {
        if (sw.getBridgeState() == StpState::Blocking) {
            log(EventKind::StpSends, {{"bpdu", "Hello"}});
            send(BPDU_KIND_HELLO, announcedCost(), Mode::AllPorts, -1, messageAge());
            startHelloTimer();
        } else if (sw.getBridgeState() == StpState::Forwarding && sw.tcnPending) {
            sendTcn(-1);
        }
        sw.helloExpired = false;
    }

    // Init timer.
    if (sw.initExpired) {
        log(EventKind::StpInitExpired);
        initExpiry();
    }

    if (!bpdu)
        return;
    C_InterfaceMSwitch* port = sw.getPort(arrival);
    switch (kind) {
    case BPDU_KIND_HELLO: {
        log(EventKind::StpReceived, {{"bpdu", "Hello"}});
        const int cost = port->linkCost() + C_ProtStp::getRootPathCost(*bpdu);
        const bool relayed = C_ProtStp::getRootPathCost(*bpdu) > 0;
        const int age = C_ProtStp::getMessageAge(*bpdu) + 1;
        const bool tc = C_ProtStp::hasTopologyChange(*bpdu);
        bpdu.reset();
        if (aged)
            break;
        if (sw.getBridgeState() == StpState::Forwarding && port->isRootPort) {
            // The root's word, and its flag, go on down the tree.
            followTopologyChange(tc);
            log(EventKind::StpSends, {{"bpdu", "Hello"}});
            send(BPDU_KIND_HELLO, sw.rootPathCost, Mode::Relay, arrival, messageAge(), sw.topologyChangeHeard);
        } else if (sw.getBridgeState() == StpState::Forwarding && replyTo == arrival) {
            log(EventKind::StpSends, {{"bpdu", "Hello"}});
            sw.sendThroughPort(build(BPDU_KIND_HELLO, sw.rootPathCost, arrival, messageAge(), sw.topologyChangeHeard),
                               arrival, true);
        } else if ((sw.getBridgeState() == StpState::Listening || sw.getBridgeState() == StpState::Learning) &&
                   relayed && improved) {
            // The root's word passed on beyond one hop, only while it is
            // news: a relay that went round a loop is no better and stops.
            log(EventKind::StpSends, {{"bpdu", "Hello"}});
            send(BPDU_KIND_HELLO, cost, Mode::Participating, arrival, age);
        }
        break;
    }
    case BPDU_KIND_CONFIG: {
        log(EventKind::StpReceived, {{"bpdu", "Config"}});
        const int cost = port->linkCost() + C_ProtStp::getRootPathCost(*bpdu);
        const int age = C_ProtStp::getMessageAge(*bpdu) + 1;
        bpdu.reset();
        if (aged)
            break;
        if (sw.getBridgeState() == StpState::Listening || sw.getBridgeState() == StpState::Learning) {
            pacedHold(CONFIG_RELAY_DELAY);
            log(EventKind::StpSends, {{"bpdu", "Config"}});
            send(BPDU_KIND_HELLO, cost, Mode::Participating, arrival, age);
        } else if (replyTo == arrival && sw.getBridgeState() == StpState::Forwarding) {
            log(EventKind::StpSends, {{"bpdu", "Hello"}});
            sw.sendThroughPort(build(BPDU_KIND_HELLO, sw.rootPathCost, arrival, messageAge(), sw.topologyChangeHeard),
                               arrival, true);
        }
        break;
    }
    case BPDU_KIND_TCN_ACK: {
        log(EventKind::StpReceived, {{"bpdu", "TcnAck"}});
        // A forwarding bridge: the answer to its notice.
        if (sw.getBridgeState() == StpState::Forwarding) {
            sw.tcnPending = false;
            break;
        }
        // The root's notice of a change, passed down the tree: heard on the
        // port towards the root, it resets the bridge and goes on through
        // the ports this bridge spoke for. Any other TcnAck acknowledges a
        // Tcn of ours and ends there.
        const bool fromRoot =
            C_ProtStp::getBridgeMac(*bpdu) == sw.rootMac && C_ProtStp::getBridgePriority(*bpdu) == sw.rootPriority;
        if (!fromRoot || arrival != towardsRoot())
            break;
        std::vector<int> down;
        for (int i = 0; i < sw.getInterfaceCount(); ++i)
            if (i != arrival && carriesDown(i))
                down.push_back(i);
        restartTimers();
        sw.advanceState(true);
        if (down.empty())
            break;
        log(EventKind::StpSends, {{"bpdu", "TcnAck"}});
        (void)C_ProtEthernet::encapsulate(*bpdu, MAC_STP_GROUP, srcMac, ETHERTYPE_STP);
        for (int i : down) {
            sw.sendThroughPort(C_Packet::copyOf(*bpdu), i, true);
        }
        break;
    }
    case BPDU_KIND_TCN: {
        log(EventKind::StpReceived, {{"bpdu", "Tcn"}});
        // Nothing passes a blocked port.
        if (sw.getBridgeState() == StpState::Forwarding && port->getPortState() == StpState::Blocking)
            break;
        // Acknowledged on its own segment only; the notice itself goes on
        // towards the root, once the bridge knows its root port.
        log(EventKind::StpSends, {{"bpdu", "TcnAck"}});
        sw.sendThroughPort(build(BPDU_KIND_TCN_ACK, announcedCost(), arrival, messageAge(), sw.topologyChangeHeard),
                           arrival, true);
        if (sw.getBridgeState() == StpState::Forwarding)
            sendTcn(arrival);
        break;
    }
    default:
        log(EventKind::StpReceivedUnknown);
        break;
    }
}
