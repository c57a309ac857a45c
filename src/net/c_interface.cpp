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

C_InterfaceTimeoutProcess::C_InterfaceTimeoutProcess(C_Interface* initInterface)
    : _process("Interface timeout process", &initInterface->getDevice()->simulation()), interface(initInterface)
{
}

void C_InterfaceTimeoutProcess::body()
{
    interface->expirePending();
}

C_Interface::C_Interface(C_Device* initDevice, int initIndex, MacAddress mac)
    : index(initIndex), device(initDevice), port(initDevice->events(), mac),
      outgoingQueue(&initDevice->simulation(), "Interface incomming buffer", -1),
      interfaceCpu(&initDevice->simulation(), "Interface CPU"), process(std::make_unique<C_InterfaceProcess>(this))
{
    outgoingQueue.setTaker(process.get());
    port.receiveBuffer.setTaker(process.get());
}

C_Interface::~C_Interface()
{
    if (C_ConnectionProcess* cable = port.getConnection())
        cable->connection->interfaceGone(this);
}

void C_Interface::setIpMask(IpAddress ip, IpAddress mask)
{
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
    return !(port.getIp().isZero() && port.getIpMask().isZero());
}

void C_Interface::linkUp()
{
    linkState = LINK_UP;
    if (!hasAddress())
        return;
    C_RouteTable& routes = device->getRouteTable();
    if (routes.lookupInterface(port.getIp()) == -1)
        routes.addRoute(port.getIp() & port.getIpMask(), port.getIpMask(), port.getIp(), index, 0, 0,
                       RouteSource::Connected);
    lineProtocol = LINK_UP;
}

void C_Interface::linkDown()
{
    linkState = LINK_DOWN;
    lineProtocol = LINK_DOWN;
}

void C_Interface::disconnect()
{
    port.setConnection(nullptr);
    linkDown();
}

void C_Interface::flushQueue(Queue& queue, const C_Device& where, DropReason reason)
{
    while (!queue.empty())
        dropAt(where, queue.take<C_Packet>(), reason);
}

void C_Interface::sendFrame(std::unique_ptr<C_Packet> frame)
{
    // A frame for a port without a cable is lost: kept, it would reach
    // whatever is cabled there later.
    if (!port.getConnection()) {
        dropAt(*device, std::move(frame), DropReason::NoCable);
        return;
    }
    if (bufferFrame(port.transmitBuffer, std::move(frame)))
        wake(port.getConnection());
}

bool C_Interface::bufferFrame(Inbox<C_Packet>& buffer, std::unique_ptr<C_Packet> frame)
{
    if (buffer.getLength() < PORT_BUFFER_FRAMES) {
        buffer.put(std::move(frame));
        return true;
    }
    const bool transmit = &buffer == &port.transmitBuffer;
    dropAt(*device, std::move(frame), DropReason::Refused);
    const double now = device->simulation().time();
    if (port.countRefused(transmit, now)) {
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
    interfaceCpu.seize(_process::current);
    pacedHold(ns);
    interfaceCpu.release(_process::current);
}

void C_Interface::expirePending()
{
    CSimulation* sim = timeoutProcess->owner;
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        const double now = sim->time();
        bool waiting = false;
        double next = 0.0;
        for (auto it = pendingPackets.begin(); it != pendingPackets.end();) {
            const double deadline =
                it->enqueued + std::min(ARP_WAIT_LIMIT + (readingTime - it->readingBefore), ARP_WAIT_MOST);
            if (timeReached(deadline, now)) {
                log(EventKind::ArpWaitDropped, {{"ip", C_ProtIp::getDstIp(*it->packet)}, {"next-hop", it->nextHop}});
                dropAt(*device, std::move(it->packet), DropReason::ArpTimeout);
                it = pendingPackets.erase(it);
                continue;
            }
            if (!waiting || deadline < next)
                next = deadline;
            waiting = true;
            ++it;
        }
        if (!waiting) {
            passivate();
            continue;
        }
        pacedHold(next - now);
    }
}

void C_Interface::sendIp(std::unique_ptr<C_Packet> packet, MacAddress dstMac)
{
    if (!C_ProtEthernet::encapsulate(*packet, dstMac, port.getMac(), ETHERTYPE_IP)) {
        dropAt(*device, std::move(packet), DropReason::Malformed);
        return;
    }
    sendFrame(std::move(packet));
}

void C_Interface::sendToNextHop(std::unique_ptr<C_Packet> packet, IpAddress nextHop)
{
    MacAddress mac;
    if (device->getArpCache().lookup(mac, nextHop) == 0) {
        sendIp(std::move(packet), mac);
        return;
    }
    // Ask for the next hop's MAC and keep the packet waiting.
    auto request = std::make_unique<C_Packet>();
    C_ProtArp::buildRequestOrReply(*request, port.getMac(), MAC_BROADCAST, port.getIp(), nextHop, ARP_REQUEST);
    if (C_ProtEthernet::encapsulate(*request, MAC_BROADCAST, port.getMac(), ETHERTYPE_ARP))
        sendFrame(std::move(request));
    log(EventKind::ArpRequestSent, {{"ip", nextHop}, {"port", index}});
    pendingPackets.push_back(PendingPacket{std::move(packet), process->owner->time(), nextHop, readingTime});
    schedule(timeoutProcess.get(), ARP_WAIT_LIMIT);
}

void C_Interface::learnFromArp(MacAddress mac, IpAddress ip, bool overheard)
{
    C_ArpCache& cache = device->getArpCache();
    if (!arpRules.hostLearning)
        cache.add(mac, ip);
    else if (overheard)
        cache.updateOverheard(mac, ip);
    else
        cache.update(mac, ip);
}

void C_Interface::receiveArp(std::unique_ptr<C_Packet> packet, MacAddress srcMac)
{
    const IpAddress senderIp = C_ProtArp::getSenderIp(*packet);
    switch (C_ProtArp::getOperation(*packet)) {
    case ARP_REQUEST: {
        const IpAddress target = C_ProtArp::getTargetIp(*packet);
        // An announcement (a request for the sender's own address) is
        // learned from and never answered.
        const bool own = target == port.getIp() && target != senderIp;
        learnFromArp(srcMac, senderIp, !own);
        bool answer = own;
        // Proxy ARP: the target lies behind another interface.
        if (!own && arpRules.proxy) {
            const int behind = device->getRouteTable().lookupInterface(target);
            answer = behind != -1 && behind != index;
        }
        if (!answer) {
            if (arpRules.verbose)
                log(EventKind::ArpNotAnswering, {{"ip", target}, {"sender-ip", senderIp}});
            return;
        }
        auto reply = std::make_unique<C_Packet>();
        C_ProtArp::buildRequestOrReply(*reply, port.getMac(), srcMac, own ? port.getIp() : target, senderIp, ARP_REPLY);
        if (!C_ProtEthernet::encapsulate(*reply, srcMac, port.getMac(), ETHERTYPE_ARP))
            return;
        useInterfaceCpu(INTERFACE_FRAME_COST);
        if (!stillUsable()) {
            dropAt(*device, std::move(reply), DropReason::LinkDown);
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
        useInterfaceCpu(INTERFACE_FRAME_COST);
        sendResolvedPending();
        return;
    }
    default:
        if (arpRules.verbose)
            log(EventKind::ArpUnknown);
        dropAt(*device, std::move(packet), DropReason::UnknownProtocol);
        return;
    }
}

void C_Interface::requestAnnouncement()
{
    // A lab being built or opened changes addresses before its cables
    // exist: nobody to tell.
    if (linkState != LINK_UP || !port.getConnection())
        return;
    announcePending = true;
    schedule(process.get(), 0.0);
}

void C_Interface::announceIfPending()
{
    if (!announcePending)
        return;
    announcePending = false;
    if (linkState != LINK_UP || !port.getConnection() || port.getIp().isZero() || !canAnnounce())
        return;
    useInterfaceCpu(INTERFACE_FRAME_COST);
    if (!stillUsable() || linkState != LINK_UP)
        return;
    const IpAddress own = port.getIp();
    auto announcement = std::make_unique<C_Packet>();
    C_ProtArp::buildRequestOrReply(*announcement, port.getMac(), MAC_BROADCAST, own, own, ARP_REQUEST);
    if (!C_ProtEthernet::encapsulate(*announcement, MAC_BROADCAST, port.getMac(), ETHERTYPE_ARP))
        return;
    sendFrame(std::move(announcement));
    log(EventKind::ArpAnnounced, {{"ip", own}});
}

void C_Interface::sendResolvedPending()
{
    C_ArpCache& cache = device->getArpCache();
    for (auto it = pendingPackets.begin(); it != pendingPackets.end();) {
        MacAddress mac;
        if (cache.lookup(mac, it->nextHop) != 0) {
            ++it;
            continue;
        }
        std::unique_ptr<C_Packet> waiting = std::move(it->packet);
        if (arpRules.verbose)
            log(EventKind::ArpPendingSent, {{"ip", it->nextHop}, {"mac", mac}});
        it = pendingPackets.erase(it);
        sendIp(std::move(waiting), mac);
    }
}
