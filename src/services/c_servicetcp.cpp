/*
 * Carries segments between the IP service and a fixed table of sessions, and opens and frees those
 * sessions. Applications register a port first; a session then starts either from openSession or
 * from a segment that arrives for a registered port and matches no session. Two processes share
 * the table: the service process routes queued segments, and the timer process watches the session
 * deadlines, waking sessions that are due and releasing finished ones. The table owns the
 * sessions, so pointers handed out are valid only until release.
 */
#include "services/c_servicetcp.h"

#include <algorithm>
#include <cassert>

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "services/c_appservice.h"
#include "services/c_tcpsession.h"

namespace {
// Ports and sequence numbers are cut to 16 bits, so port 65537 counts as port 1.
constexpr int PORT_MASK = 0xFFFF;
constexpr int SEQUENCE_MASK = 0xFFFF;

class C_TcpServiceProcess : public C_ServiceProcess {
public:
    using C_ServiceProcess::C_ServiceProcess;
    void body() override { static_cast<C_ServiceTcp*>(service)->runService(); }
};
}  // namespace

C_TcpTimerProcess::C_TcpTimerProcess(C_ServiceTcp* initTcp)
    : _process("tcp Service Timer", &initTcp->getDevice()->simulation()), tcp(initTcp)
{
}

void C_TcpTimerProcess::body()
{
    tcp->runTimer();
}

C_ServiceTcp::C_ServiceTcp(C_Device* initDevice, C_Service* initIpService)
    : C_Service(initDevice), ipService(initIpService)
{
    assert(ipService);
    setProcess(std::make_unique<C_TcpServiceProcess>("TCP service", this));
    timer = std::make_unique<C_TcpTimerProcess>(this);
}

C_ServiceTcp::~C_ServiceTcp()
{
    // The timer first (it walks the sessions), then the sessions.
    timer.reset();
    for (auto& s : sessions)
        s.reset();
}

void C_ServiceTcp::registerApplication(C_TcpAppService* application, int port)
{
    // The assertions stop a debug build; where they are compiled out, the test below ignores the
    // call and leaves the table unchanged.
    assert(application);
    assert(count < TCP_PORT_TABLE_SIZE);
    assert(!isPortRegistered(port));
    if (!application || count >= TCP_PORT_TABLE_SIZE || isPortRegistered(port))
        return;
    ports[std::size_t(count++)] = PortEntry{application, port & PORT_MASK};
    wake(process.get());
    wake(timer.get());
}

// The port is masked as it was on registration, so both sides compare the same 16 bits. Null means
// that no application has the port.
C_TcpAppService* C_ServiceTcp::findApplication(int port) const
{
    for (int i = 0; i < count; ++i)
        if (ports[std::size_t(i)].port == (port & PORT_MASK))
            return ports[std::size_t(i)].application;
    return nullptr;
}

C_TcpSession* C_ServiceTcp::findSession(IpAddress localAddress, int localPort, IpAddress remoteAddress,
                                        int remotePort) const
{
    for (const auto& s : sessions)
        if (s && s->getLocalAddress() == localAddress && s->getLocalPort() == (localPort & PORT_MASK) &&
            s->getRemoteAddress() == remoteAddress && s->getRemotePort() == (remotePort & PORT_MASK))
            return s.get();
    return nullptr;
}

// Gives the lowest empty slot, or -1 when the table is full. A slot freed by release can be used
// again at once.
int C_ServiceTcp::freeSlot() const
{
    for (int i = 0; i < TCP_SESSION_SLOTS; ++i)
        if (!sessions[std::size_t(i)])
            return i;
    return -1;
}

int C_ServiceTcp::openSession(int localPort, int remotePort, IpAddress remoteAddress)
{
    // The port must already be registered, since the new session is tied to its application.
    C_TcpAppService* application = findApplication(localPort);
    assert(application && "openSession on an unregistered port");
    const int slot = freeSlot();
    if (slot < 0) {
        log(EventKind::TcpNoFreeSession);
        return -1;
    }
    // The last two arguments mark a session opened from this side: false and 0, where routeSegment
    // passes true and the sequence number of the arriving segment.
    sessions[std::size_t(slot)] = std::make_unique<C_TcpSession>(this, application, localPort & PORT_MASK,
                                                                 remotePort & PORT_MASK, remoteAddress, false, 0);
    return slot;
}

C_TcpSession* C_ServiceTcp::getSession(int slot) const
{
    return slot >= 0 && slot < TCP_SESSION_SLOTS ? sessions[std::size_t(slot)].get() : nullptr;
}

// Compares pointers without following them, so a caller may ask about a session that has since
// been released. Null gives false.
bool C_ServiceTcp::hasSession(const C_TcpSession* session) const
{
    return session && std::any_of(sessions.begin(), sessions.end(), [&](const auto& s) { return s.get() == session; });
}

int C_ServiceTcp::getSessionCount() const
{
    return int(std::count_if(sessions.begin(), sessions.end(), [](const auto& s) { return s != nullptr; }));
}

// The timer may be asleep until a later deadline, or passive. Cancelling and activating it now
// makes it scan the table afresh and take a new, earlier deadline into account.
void C_ServiceTcp::restartTimer()
{
    timer->cancel();
    timer->activate(0.0);
}

void C_ServiceTcp::runService()
{
    for (;;) {
        if (simulationStopping || (incomingQueue.empty() && outgoingQueue.empty())) {
            passivate();
            continue;
        }
        // Both queues are emptied before the process sleeps again, outgoing segments first.
        while (!outgoingQueue.empty())
            ipService->deliverOutgoing(outgoingQueue.take());
        while (!incomingQueue.empty())
            routeSegment(incomingQueue.take());
    }
}

void C_ServiceTcp::routeSegment(std::unique_ptr<C_Packet> segment)
{
    // Too short for both headers, or not TCP: nothing to route by.
    if (segment->length() < C_ProtIp::HEADER_SIZE + C_ProtTcp::HEADER_SIZE ||
        C_ProtIp::getProtocol(*segment) != IP_PROTOCOL_TCP) {
        dropAt(*device, std::move(segment), DropReason::Malformed);
        return;
    }
    // The ports are read while the IP header is still on; the length check above made sure that
    // both headers are there.
    const int dstPort = C_ProtIp::getDstPort(*segment) & PORT_MASK;
    const int srcPort = C_ProtIp::getSrcPort(*segment) & PORT_MASK;
    const IpAddress srcIp = C_ProtIp::getSrcIp(*segment);
    // A session is known by its two ports and the remote address; the local address is not
    // compared here, unlike in findSession. A closing session handles the segment directly instead
    // of having it queued.
    for (const auto& s : sessions) {
        if (s && s->getLocalPort() == dstPort && s->getRemotePort() == srcPort && s->getRemoteAddress() == srcIp) {
            if (s->getState() == TcpState::Closing)
                s->closingSegment(std::move(segment));
            else
                s->deliverIncoming(std::move(segment));
            return;
        }
    }
    // No session matches, so the segment can be used only if an application listens on its port
    // and a slot is free.
    C_TcpAppService* application = findApplication(dstPort);
    if (!application) {
        log(EventKind::TcpNoSession);
        dropAt(*device, std::move(segment), DropReason::NoReceiver);
        return;
    }
    const int slot = freeSlot();
    if (slot < 0) {
        log(EventKind::TcpNoSessionDropped);
        dropAt(*device, std::move(segment), DropReason::Refused);
        return;
    }
    // The segment only opens the session; its payload is not used.
    sessions[std::size_t(slot)] = std::make_unique<C_TcpSession>(this, application, dstPort, srcPort, srcIp, true,
                                                                 C_ProtIp::getTcpSeq(*segment) & SEQUENCE_MASK);
}

void C_ServiceTcp::release(int slot)
{
    // The session leaves the table before the application is told, so during onSessionReleased the
    // slot is already free and hasSession answers false for it. The local pointer keeps the object
    // alive through the call and deletes it on return, so the application must not keep its
    // pointer.
    std::unique_ptr<C_TcpSession> session = std::move(sessions[std::size_t(slot)]);
    log(EventKind::TcpSessionFreed);
    // The process is cancelled before the session is destroyed, so that it does not resume on a
    // deleted object.
    session->getProcess()->cancel();
    if (C_TcpAppService* application = session->getApplication())
        application->onSessionReleased(session.get());
}

void C_ServiceTcp::runTimer()
{
    CSimulation* sim = timer->owner;
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        const double now = sim->time();
        // The granularity is the longest sleep between two scans; a nearer deadline shortens it.
        double next = TCP_TIMER_GRANULARITY;
        bool pending = false;
        for (int i = 0; i < TCP_SESSION_SLOTS; ++i) {
            C_TcpSession* s = sessions[std::size_t(i)].get();
            if (!s)
                continue;
            // A session that is due is either released or woken to deal with its own timeout.
            // Neither case sets pending, as there is no future deadline to wait for yet.
            if (timeReached(s->getDeadline(), now)) {
                // A closing session whose peer never answered goes too.
                if (s->getState() == TcpState::Closed || s->getState() == TcpState::Closing)
                    release(i);
                else
                    wake(s->getProcess());
            } else {
                pending = true;
                next = std::min(next, s->getDeadline() - now);
            }
        }
        // With no deadline ahead the timer sleeps without a time limit, until restartTimer or a
        // port registration starts it again.
        if (!pending) {
            passivate();
            continue;
        }
        // With deadlines 3 and 5 units away, both below the granularity, the hold is 3; the next
        // scan then finds the first one due.
        pacedHold(next);
    }
}
