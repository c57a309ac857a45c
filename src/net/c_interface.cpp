#include "net/c_interface.h"

#include <cstdio>

#include "net/c_arpcache.h"
#include "net/c_device.h"
#include "net/c_routetable.h"
#include "net/wakeup.h"
#include "base/joinedtext.h"
#include "kernel/realtimewait.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "protocols/c_packet.h"
#include "protocols/c_protocol.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protip.h"
#include "kernel/simulation.h"

C_InterfaceProcess::C_InterfaceProcess(C_Interface* interface)
    : _process("Interface Process", &interface->getDevice()->simulation()), interface(interface)
{
}

void C_InterfaceProcess::body()
{
    interface->processBody();
}

C_InterfaceTimeoutProcess::C_InterfaceTimeoutProcess(C_Interface* interface)
    : _process("Interface timeout process", &interface->getDevice()->simulation()), interface(interface)
{
}

void C_InterfaceTimeoutProcess::body()
{
    interface->expirePending();
}

C_Interface::C_Interface(C_Device* device, int index, const std::string& mac)
    : index(index),
      device(device),
      port(device->events(), mac),
      outgoingQueue(&device->simulation(), "Interface incomming buffer", -1),
      interfaceCpu(&device->simulation(), "Interface CPU"),
      process(std::make_unique<C_InterfaceProcess>(this))
{
}

C_Interface::~C_Interface()
{
    if (port.connection)
        port.connection->connection->interfaceGone(this);
    for (PendingPacket& p : pendingPackets)
        delete p.packet;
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

void C_Interface::setMac(const std::string& text)
{
    port.setMac(text);
    writeLog("<" + device->getName() + "> nastavil MAC na : [" + text + "] ");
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
        routes.addRoute(port.getIp() & port.getIpMask(), port.getIpMask(), port.getIp(), index, 0, 0);
    lineProtocol = LINK_UP;
}

void C_Interface::linkDown()
{
    linkState = LINK_DOWN;
    lineProtocol = LINK_DOWN;
}

void C_Interface::disconnect()
{
    port.connection = nullptr;
    linkDown();
}

void C_Interface::flushQueue(Queue& queue)
{
    while (!queue.empty())
        delete queue.remove();
}

void C_Interface::sendFrame(C_Packet* frame)
{
    // A frame for a port without a cable is lost: kept, it would reach
    // whatever is cabled there later.
    if (!port.connection) {
        delete frame;
        return;
    }
    port.transmitBuffer.insert(frame);
    wake(port.connection);
}

void C_Interface::useInterfaceCpu(double ns)
{
    interfaceCpu.seize(_process::current);
    realTimeWait(&device->simulation(), ns, _process::current);
    hold(ns);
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
            const double deadline = it->enqueued + ARP_WAIT_LIMIT;
            if (timeReached(deadline, now)) {
                writeLog(JoinedText{device->getName(), " vyhadzuje z cakajucich paketov paket s dst IP: "},
                         C_ProtIp::getDstIp(*it->packet));
                delete it->packet;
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
        realTimeWait(sim, next - now, timeoutProcess.get());
        hold(next - now);
    }
}

void C_Interface::sendIp(C_Packet* packet, const std::string& dstMac)
{
    if (!C_ProtEthernet::encapsulate(*packet, dstMac, port.getMac(), ETHERTYPE_IP)) {
        delete packet;
        return;
    }
    sendFrame(packet);
}

void C_Interface::sendToNextHop(C_Packet* packet, IpAddress nextHop)
{
    std::string mac;
    if (device->getArpCache().lookup(mac, nextHop) == 0) {
        sendIp(packet, mac);
        return;
    }
    // Ask for the next hop's MAC and keep the packet waiting.
    auto* request = new C_Packet();
    C_ProtArp::buildRequestOrReply(*request, port.getMac(), MAC_BROADCAST, port.getIp(), nextHop, ARP_REQUEST);
    if (C_ProtEthernet::encapsulate(*request, MAC_BROADCAST, port.getMac(), ETHERTYPE_ARP))
        sendFrame(request);
    else
        delete request;
    writeLog(JoinedText{device->getName(), " poslal ziadost o MAC pre IP: "}, nextHop);
    pendingPackets.push_back(PendingPacket{packet, process->owner->time(), nextHop});
    schedule(timeoutProcess.get(), ARP_WAIT_LIMIT);
}
