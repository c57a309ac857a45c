/*
 * Runs a network port inside the simulation. One process per interface serves received frames and
 * the outgoing queue in turn, charging interface CPU time for each, and sendFrame() puts results
 * in the port's transmit buffer and wakes the cable. The IP variant adds ARP: a packet whose next
 * hop has no known MAC waits in pendingPackets until a reply releases it or a second process drops
 * it at its deadline. Link state can change whenever a process holds, so code after
 * useInterfaceCpu() cannot rely on a test made before it.
 */
#include "net/c_interface.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_arpcache.h"
#include "net/c_connection.h"
#include "net/c_device.h"
#include "net/c_routetable.h"
#include "net/wakeup.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"
#include "protocols/c_protocol.h"

C_InterfaceProcess::C_InterfaceProcess(C_Interface* initInterface)
    : _process("Interface Process", &initInterface->getDevice()->simulation()), interface(initInterface)
{
}

void C_InterfaceProcess::body()
{
    interface->processBody();
}

C_InterfaceTimeoutProcess::C_InterfaceTimeoutProcess(C_IpInterface* initInterface)
    : _process("Interface timeout process", &initInterface->getDevice()->simulation()), interface(initInterface)
{
}

void C_InterfaceTimeoutProcess::body()
{
    interface->expirePending();
}

// The process constructor calls getDevice() on this half-built object, so device has to be
// initialised before process; members are initialised in the order of their declaration, not of
// this list.
C_Interface::C_Interface(C_Device* initDevice, int initIndex, MacAddress mac)
    : index(initIndex), device(initDevice), port(initDevice->events(), mac),
      outgoingQueue(&initDevice->simulation(), "Interface incomming buffer", -1),
      interfaceCpu(&initDevice->simulation(), "Interface CPU"), process(std::make_unique<C_InterfaceProcess>(this))
{
    // One process is named as reader of both the queue and the port, which matches the loop in
    // processBody() that serves both.
    outgoingQueue.setTaker(process.get());
    port.setReader(process.get());
}

C_Interface::~C_Interface()
{
    // The cable refers to its end interfaces, so it has to be told before this one disappears. A
    // port without a cable has nobody to tell.
    if (C_ConnectionProcess* cable = port.getConnection())
        cable->connection->interfaceGone(this);
}

void C_Interface::setIpMask(IpAddress ip, IpAddress mask)
{
    // The comparison needs the old address, so it comes before the port is changed. A new mask
    // alone announces nothing. The announcement itself uses whatever address the port holds when
    // the process gets to it.
    if (ip != port.getIp())
        requestAnnouncement();
    port.setIpMask(ip, mask);
    lineProtocol = linkState == LINK_UP ? LINK_UP : LINK_DOWN;
    log(EventKind::IpSet, {{"ip", ip}, {"mask", mask}, {"port", index}});
}

void C_Interface::clearIp()
{
    device->getRouteTable().removeRoute(port.getIp() & port.getIpMask(), port.getIpMask());
    port.setIpMask(IpAddress(), IpAddress());
    lineProtocol = LINK_DOWN;
}

void C_Interface::setMac(MacAddress mac)
{
    if (mac != port.getMac())
        requestAnnouncement();
    port.setMac(mac);
    log(EventKind::MacSet, {{"mac", mac}, {"port", index}});
}

bool C_Interface::hasAddress() const
{
    // Only address and mask both zero count as unset.
    return !(port.getIp().isZero() && port.getIpMask().isZero());
}

void C_Interface::linkUp()
{
    linkState = LINK_UP;
    // Without an address the link still counts as up, but no route is added and the line protocol
    // is not raised.
    if (!hasAddress())
        return;
    C_RouteTable& routes = device->getRouteTable();
    // A result of -1 means that no route covers the own address yet. The test keeps repeated calls
    // from adding the connected route again.
    if (routes.lookupInterface(port.getIp()) == -1)
        routes.addRoute(port.getIp() & port.getIpMask(), port.getIpMask(), port.getIp(), index, 0, 0,
                       RouteSource::Connected);
    lineProtocol = LINK_UP;
}

void C_Interface::linkDown()
{
    // The routing table is left alone here, so a connected route can still be present at the next
    // linkUp().
    linkState = LINK_DOWN;
    lineProtocol = LINK_DOWN;
}

void C_Interface::disconnect()
{
    port.setConnection(nullptr);
    linkDown();
}

void C_Interface::flushQueue(Inbox<C_Packet>& queue, const C_Device& where, DropReason reason)
{
    while (!queue.empty())
        dropAt(where, queue.take(), reason);
}

void C_Interface::dropUnsent(DropReason reason)
{
    while (!port.transmitBuffer().empty())
        dropAt(*device, port.takeFrom(PortBuffer::Transmit), reason);
}

void C_Interface::flushReceivedAndOutgoing(DropReason reason)
{
    // The transmit buffer is not touched; dropUnsent() empties that one, so a caller can give it
    // another reason.
    while (hasReceivedFrame())
        dropAt(*device, takeReceivedFrame(), reason);
    flushQueue(outgoingQueue, *device, reason);
}

void C_Interface::sendFrame(std::unique_ptr<C_Packet> frame)
{
    // A frame for a port without a cable is lost: kept, it would reach
    // whatever is cabled there later.
    if (!port.getConnection()) {
        dropAt(*device, std::move(frame), DropReason::NoCable);
        return;
    }
    // The cable is woken only if the frame was stored; a refused one has already been dropped.
    if (bufferFrame(PortBuffer::Transmit, std::move(frame)))
        wake(port.getConnection());
}

// Takes ownership in either case: on false the frame has gone to dropAt(), and the caller must not
// drop or count it again.
bool C_Interface::bufferFrame(PortBuffer which, std::unique_ptr<C_Packet> frame)
{
    if (port.hasRoom(which)) {
        port.store(which, std::move(frame));
        return true;
    }
    const bool transmit = which == PortBuffer::Transmit;
    dropAt(*device, std::move(frame), DropReason::Refused);
    const double now = device->simulation().time();
    // Every refusal is counted, but an entry is logged only when the port asks for it. logDone()
    // comes last because the entry still reads the number of unlogged drops.
    if (port.countRefused(which, now)) {
        log(EventKind::QueueFull, {{"port", index},
                                   {"transmit", transmit},
                                   {"dropped", port.unloggedDrops()},
                                   {"total", port.transmitDrops() + port.receiveDrops()}});
        port.logDone(now);
    }
    return false;
}

void C_Interface::useInterfaceCpu(double ns)
{
    // Works on the current process, so it must be called from inside one. That process can be
    // suspended both while waiting for the CPU and while holding it.
    interfaceCpu.seize(_process::current);
    pacedHold(ns);
    interfaceCpu.release(_process::current);
}

void C_Interface::requestAnnouncement()
{
    // A lab being built or opened changes addresses before its cables
    // exist: nobody to tell.
    if (linkState != LINK_UP || !port.getConnection())
        return;
    // A flag rather than a count: if address and MAC both change before the process runs, one
    // announcement covers them.
    announcePending = true;
    schedule(process.get(), 0.0);
}

void C_Interface::announceIfPending()
{
    if (!announcePending)
        return;
    // Cleared before the hold below, so a change made during the hold sets it again and gets its
    // own announcement.
    announcePending = false;
    // The link, cable and address are tested again, since they may have changed after the request.
    if (linkState != LINK_UP || !port.getConnection() || port.getIp().isZero() || !canAnnounce())
        return;
    useInterfaceCpu(INTERFACE_FRAME_COST);
    if (!stillUsable() || linkState != LINK_UP)
        return;
    // Read after the hold, so the latest address is sent. Having it as both sender and target is
    // what marks the request as an announcement in receiveArp().
    const IpAddress own = port.getIp();
    auto announcement = std::make_unique<C_Packet>();
    C_ProtArp::buildRequestOrReply(*announcement, port.getMac(), MAC_BROADCAST, own, own, ARP_REQUEST);
    if (!C_ProtEthernet::encapsulate(*announcement, MAC_BROADCAST, port.getMac(), ETHERTYPE_ARP))
        return;
    sendFrame(std::move(announcement));
    log(EventKind::ArpAnnounced, {{"ip", own}});
}

C_IpInterface::C_IpInterface(C_Device* initDevice, int initIndex, MacAddress mac, ArpRules rules)
    : C_Interface(initDevice, initIndex, mac), arpRules(rules),
      timeoutProcess(std::make_unique<C_InterfaceTimeoutProcess>(this))
{
}

void C_IpInterface::expirePending()
{
    CSimulation* sim = timeoutProcess->owner;
    for (;;) {
        // While the simulation stops, the process only sleeps, and it looks again each time it is
        // woken.
        if (simulationStopping) {
            passivate();
            continue;
        }
        const double now = sim->time();
        bool waiting = false;
        double next = 0.0;
        for (auto it = pendingPackets.begin(); it != pendingPackets.end();) {
            // Time this interface spent reading frames since the packet was queued extends its
            // wait, because the reply may be among the frames still to be read. The total is
            // capped: if the limit were 100 and the cap 150, 30 of reading would give a wait of
            // 130, and 80 would give 150.
            const double deadline =
                it->enqueued + std::min(ARP_WAIT_LIMIT + (readingTime - it->readingBefore), ARP_WAIT_MOST);
            if (timeReached(deadline, now)) {
                // Logged before the packet is moved away, since the entry reads its destination.
                log(EventKind::ArpWaitDropped, {{"ip", C_ProtIp::getDstIp(*it->packet)}, {"next-hop", it->nextHop}});
                dropAt(*getDevice(), std::move(it->packet), DropReason::ArpTimeout);
                it = pendingPackets.erase(it);
                continue;
            }
            // Keeps the earliest deadline among the packets that still wait.
            if (!waiting || deadline < next)
                next = deadline;
            waiting = true;
            ++it;
        }
        if (!waiting) {
            passivate();
            continue;
        }
        // More frames may be read during this hold and push the deadline back; the next round
        // recomputes it and holds again if needed.
        pacedHold(next - now);
    }
}

void C_IpInterface::sendIp(std::unique_ptr<C_Packet> packet, MacAddress dstMac)
{
    // On failure the packet is still owned here, so it can be dropped with a reason.
    if (!C_ProtEthernet::encapsulate(*packet, dstMac, getMac(), ETHERTYPE_IP)) {
        dropAt(*getDevice(), std::move(packet), DropReason::Malformed);
        return;
    }
    sendFrame(std::move(packet));
}

void C_IpInterface::sendToNextHop(std::unique_ptr<C_Packet> packet, IpAddress nextHop)
{
    MacAddress mac;
    C_Device* here = getDevice();
    C_ModelEvents& events = here->events();
    // A lookup result of 0 means found, with mac filled in.
    if (here->getArpCache().lookup(mac, nextHop) == 0) {
        // The wording is worked out only when someone wants explanations. It comes before
        // sendIp(), which takes the packet away.
        if (events.explaining()) {
            const int protocol = C_ProtIp::getProtocol(*packet);
            const std::string_view what = protocol == IP_PROTOCOL_ICMP  ? "ICMP"
                                          : protocol == IP_PROTOCOL_UDP ? "UDP"
                                          : protocol == IP_PROTOCOL_TCP ? "TCP"
                                                                        : "IP";
            events.event({EventKind::ArpKnown, here, {{"address", nextHop}, {"mac", mac}, {"what", what}}});
        }
        sendIp(std::move(packet), mac);
        return;
    }
    if (events.explaining())
        events.event({EventKind::ArpWait, here, {{"address", nextHop}}});
    // Ask for the next hop's MAC and keep the packet waiting.
    auto request = std::make_unique<C_Packet>();
    C_ProtArp::buildRequestOrReply(*request, getMac(), MAC_BROADCAST, getIp(), nextHop, ARP_REQUEST);
    // If the request cannot be built, the packet still waits and ends as an ARP timeout. A request
    // goes out for each packet, even if others wait for the same hop.
    if (C_ProtEthernet::encapsulate(*request, MAC_BROADCAST, getMac(), ETHERTYPE_ARP))
        sendFrame(std::move(request));
    log(EventKind::ArpRequestSent, {{"ip", nextHop}, {"port", getIndex()}});
    // The current readingTime is stored with the packet so that only reading done from now on
    // extends its wait.
    pendingPackets.push_back(PendingPacket{std::move(packet), getProcess()->owner->time(), nextHop, readingTime});
    // This is the basic wait; expirePending() then adds the reading time.
    schedule(timeoutProcess.get(), ARP_WAIT_LIMIT);
}

void C_IpInterface::learnFromArp(MacAddress mac, IpAddress ip, bool overheard)
{
    C_ArpCache& cache = getDevice()->getArpCache();
    // The overheard flag matters only with host learning; without it every sender is added in the
    // same way.
    if (!arpRules.hostLearning)
        cache.add(mac, ip);
    else if (overheard)
        cache.updateOverheard(mac, ip);
    else
        cache.update(mac, ip);
}

void C_IpInterface::receiveArp(std::unique_ptr<C_Packet> packet, MacAddress srcMac)
{
    const IpAddress senderIp = C_ProtArp::getSenderIp(*packet);
    switch (C_ProtArp::getOperation(*packet)) {
    case ARP_REQUEST: {
        const IpAddress target = C_ProtArp::getTargetIp(*packet);
        // An announcement (a request for the sender's own address) is
        // learned from and never answered.
        const bool own = target == getIp() && target != senderIp;
        // The sender is learned even if no answer follows. For a request the MAC comes from the
        // Ethernet header, for a reply from the ARP fields.
        learnFromArp(srcMac, senderIp, !own);
        bool answer = own;
        // Proxy ARP: the target lies behind another interface.
        if (!own && arpRules.proxy) {
            // A target behind this same interface is left to answer for itself: on port 1, a route
            // through port 2 gives an answer, while port 1 or -1 gives none.
            const int behind = getDevice()->getRouteTable().lookupInterface(target);
            answer = behind != -1 && behind != getIndex();
        }
        if (!answer) {
            if (arpRules.verbose)
                log(EventKind::ArpNotAnswering, {{"ip", target}, {"sender-ip", senderIp}});
            return;
        }
        if (getDevice()->events().explaining())
            getDevice()->events().event({EventKind::ArpAnswers, getDevice(), {{"mac", getMac()}}});
        auto reply = std::make_unique<C_Packet>();
        C_ProtArp::buildRequestOrReply(*reply, getMac(), srcMac, own ? getIp() : target, senderIp, ARP_REPLY);
        if (!C_ProtEthernet::encapsulate(*reply, srcMac, getMac(), ETHERTYPE_ARP))
            return;
        useInterfaceCpu(INTERFACE_FRAME_COST);
        // The link may have gone down during the hold, and the reply must not go out then.
        if (!stillUsable()) {
            dropAt(*getDevice(), std::move(reply), DropReason::LinkDown);
            return;
        }
        sendFrame(std::move(reply));
        if (own)
            log(EventKind::ArpReplySent, {{"ip", target}, {"to-ip", senderIp}, {"to-mac", srcMac}});
        return;
    }
    case ARP_REPLY: {
        const MacAddress senderMac = C_ProtArp::getSenderMac(*packet);
        learnFromArp(senderMac, senderIp, false);
        log(EventKind::ArpReplyFor, {{"ip", senderIp}});
        log(EventKind::ArpReplyMac, {{"mac", senderMac}, {"ip", senderIp}});
        // The mapping is already in the cache before this hold, so a packet routed meanwhile finds
        // the MAC and need not wait.
        useInterfaceCpu(INTERFACE_FRAME_COST);
        sendResolvedPending();
        return;
    }
    default:
        if (arpRules.verbose)
            log(EventKind::ArpUnknown);
        // Only an unknown operation counts as a drop; handled requests and replies simply end with
        // this call.
        dropAt(*getDevice(), std::move(packet), DropReason::UnknownProtocol);
        return;
    }
}

void C_IpInterface::sendResolvedPending()
{
    C_ArpCache& cache = getDevice()->getArpCache();
    for (auto it = pendingPackets.begin(); it != pendingPackets.end();) {
        MacAddress mac;
        // Every waiting packet is looked up, not just those for the latest sender, and packets for
        // one hop leave in the order they were queued.
        if (cache.lookup(mac, it->nextHop) != 0) {
            ++it;
            continue;
        }
        std::unique_ptr<C_Packet> waiting = std::move(it->packet);
        if (arpRules.verbose)
            log(EventKind::ArpPendingSent, {{"ip", it->nextHop}, {"mac", mac}});
        if (getDevice()->events().explaining())
            getDevice()->events().event({EventKind::ArpResolved, getDevice(), {{"address", it->nextHop}, {"mac", mac}}});
        // The reports above still read the entry's next hop, so it is erased after them, and
        // before sendIp() so the list holds no emptied entry.
        it = pendingPackets.erase(it);
        sendIp(std::move(waiting), mac);
    }
}

void C_IpInterface::processBody()
{
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // A link change is followed first, so that the steps below work with the current state.
        if (linkChangePending())
            followLinkChange();
        announceIfPending();
        // Tested after the announcement, which can hold: a frame that arrived during it is seen
        // before the process goes to sleep.
        if (!hasReceivedFrame() && outgoingQueue.empty()) {
            passivate();
            continue;
        }
        // Nothing is taken from either side while the interface is unusable; the loop starts again
        // with the link change.
        if (!stillUsable())
            continue;
        // Packets in hand are owned here while the process holds: a device
        // destroyed meanwhile unwinds this stack.
        if (hasReceivedFrame()) {
            std::unique_ptr<C_Packet> frame = takeReceivedFrame();
            useInterfaceCpu(INTERFACE_FRAME_COST);
            // Feeds the deadlines in expirePending(), and counts even if the frame is then
            // dropped.
            readingTime += INTERFACE_FRAME_COST;
            if (!stillUsable()) {
                dropAt(*getDevice(), std::move(frame), DropReason::LinkDown);
                continue;
            }
            receiveFrame(std::move(frame));
        }
        // Each round serves at most one received frame and one outgoing packet, so a steady stream
        // on one side does not starve the other.
        if (!outgoingQueue.empty()) {
            std::unique_ptr<C_Packet> packet = outgoingQueue.take();
            useInterfaceCpu(INTERFACE_FRAME_COST);
            if (!stillUsable()) {
                dropAt(*getDevice(), std::move(packet), DropReason::LinkDown);
                continue;
            }
            sendPacket(std::move(packet));
        }
    }
}

void C_IpInterface::receiveFrame(std::unique_ptr<C_Packet> frame)
{
    C_Device& where = *getDevice();
    // The header fields are read now because decapsulate() strips them further down, while
    // receiveArp() still needs the source MAC.
    const int type = C_ProtEthernet::getType(*frame);
    const MacAddress dstMac = C_ProtEthernet::getDstMac(*frame);
    const MacAddress srcMac = C_ProtEthernet::getSrcMac(*frame);
    // Only broadcast and the own MAC pass; other addresses, multicast included, are reported to
    // foreignFrame() and dropped.
    if (dstMac != MAC_BROADCAST && dstMac != getMac()) {
        foreignFrame(dstMac);
        dropAt(where, std::move(frame), DropReason::NotForUs);
        return;
    }
    // Types other than IP and ARP need the consent of takesType(), and those accepted end up in
    // receiveOther().
    if (type != ETHERTYPE_IP && type != ETHERTYPE_ARP && !takesType(type)) {
        dropAt(where, std::move(frame), DropReason::UnknownProtocol);
        return;
    }
    if (!C_ProtEthernet::decapsulate(*frame)) {
        dropAt(where, std::move(frame), DropReason::Malformed);
        return;
    }
    if (type == ETHERTYPE_ARP) {
        receiveArp(std::move(frame), srcMac);
        return;
    }
    if (type != ETHERTYPE_IP) {
        receiveOther(type, std::move(frame));
        return;
    }
    // Records the arrival port on the packet before the device takes it over.
    frame->setInterfaceIndex(getIndex());
    where.receiveIp(std::move(frame));
}

// The fallback for types without a handler: the frame is dropped as an unknown protocol, with its
// Ethernet header already removed.
void C_IpInterface::receiveOther(int, std::unique_ptr<C_Packet> frame)
{
    dropAt(*getDevice(), std::move(frame), DropReason::UnknownProtocol);
}
