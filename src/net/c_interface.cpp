#include "net/c_interface.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/joinedtext.h"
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

namespace {
std::string ipText(IpAddress a)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a.octet(0), a.octet(1), a.octet(2), a.octet(3));
    return buf;
}
}  // namespace

void C_Interface::setIpMask(IpAddress ip, IpAddress mask)
{
    if (ip != port.getIp())
        requestAnnouncement();
    port.setIpMask(ip, mask);
    lineProtocol = linkState == LINK_UP ? LINK_UP : LINK_DOWN;
    writeLog("<" + device->getName() + "> nastavil IP na: [" + ipText(ip) + "] s maskou [" + ipText(mask) + "] ");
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
    writeLog("<" + device->getName() + "> nastavil MAC na : [" + mac.text() + "] ");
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
        writeLog("<" + device->getName() + "> port " + std::to_string(index) + " zahadzuje ramce, plny " +
                 (transmit ? "vystupny" : "vstupny") + " buffer: zahodenych " + std::to_string(port.unloggedDrops()) +
                 " ramcov (spolu " + std::to_string(port.transmitDrops() + port.receiveDrops()) + ")");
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
                writeLog(JoinedText{device->getName(), " vyhadzuje z cakajucich paketov paket s dst IP: "},
                         C_ProtIp::getDstIp(*it->packet));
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
    C_ModelEvents& events = device->events();
    if (device->getArpCache().lookup(mac, nextHop) == 0) {
        if (events.explaining()) {
            const int protocol = C_ProtIp::getProtocol(*packet);
            const std::string_view what = protocol == IP_PROTOCOL_ICMP  ? "ICMP"
                                          : protocol == IP_PROTOCOL_UDP ? "UDP"
                                          : protocol == IP_PROTOCOL_TCP ? "TCP"
                                                                        : "IP";
            events.event({EventKind::ArpKnown, device, {{"address", nextHop}, {"mac", mac}, {"what", what}}});
        }
        sendIp(std::move(packet), mac);
        return;
    }
    if (events.explaining())
        events.event({EventKind::ArpWait, device, {{"address", nextHop}}});
    // Ask for the next hop's MAC and keep the packet waiting.
    auto request = std::make_unique<C_Packet>();
    C_ProtArp::buildRequestOrReply(*request, port.getMac(), MAC_BROADCAST, port.getIp(), nextHop, ARP_REQUEST);
    if (C_ProtEthernet::encapsulate(*request, MAC_BROADCAST, port.getMac(), ETHERTYPE_ARP))
        sendFrame(std::move(request));
    writeLog(JoinedText{device->getName(), " poslal ziadost o MAC pre IP: "}, nextHop);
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
    const std::string& name = device->getName();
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
                writeLogJoined({name, " neodpovedam na ARP request"});
            return;
        }
        if (device->events().explaining())
            device->events().event({EventKind::ArpAnswers, device, {{"mac", port.getMac()}}});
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
            writeLogJoined({name, " ARP response poslany"});
        return;
    }
    case ARP_REPLY: {
        const MacAddress senderMac = C_ProtArp::getSenderMac(*packet);
        learnFromArp(senderMac, senderIp, false);
        writeLogJoined({name, " pre danu IP"}, senderIp);
        writeLogJoined({name, " ziskana MAC", " ", senderMac.text()});
        useInterfaceCpu(INTERFACE_FRAME_COST);
        sendResolvedPending();
        return;
    }
    default:
        if (arpRules.verbose)
            writeLog("-------> ARP unknown !!!");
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
    writeLog(JoinedText{device->getName(), " poslal ARP oznamenie pre IP: "}, own);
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
            writeLogJoined({device->getName(), " nasiel sa paket, ktory moze byt poslany na IP: "}, it->nextHop);
        if (device->events().explaining())
            device->events().event({EventKind::ArpResolved, device, {{"address", it->nextHop}, {"mac", mac}}});
        it = pendingPackets.erase(it);
        sendIp(std::move(waiting), mac);
    }
}
