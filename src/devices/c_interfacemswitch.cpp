/*
 * Holds the spanning-tree state of one switch port and runs the two timers that move the port on
 * after a forward delay. The late-link timer changes the port state itself, while the transition
 * timer reports each expiry to the switch, which passes it to the STP service. Both timers are
 * stopped by raising their generation and cancelling them, and started by scheduling them at 0.
 * The stored BPDU and its arrival time give the age and expiry that the switch's max-age timer
 * works with.
 */
#include "devices/c_interfacemswitch.h"

#include <cstdio>

#include "devices/c_managedswitch.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "net/wakeup.h"

namespace {

class C_LateLinkTimer : public _process {
public:
    explicit C_LateLinkTimer(C_InterfaceMSwitch* initPort)
        : _process("Port timer", &initPort->getDevice()->simulation()), port(initPort)
    {
    }
    void body() override
    {
        for (;;) {
            auto* sw = static_cast<C_ManagedSwitch*>(port->getDevice());
            // Tells a real expiry from a period that was stopped. If the period began at
            // generation 3 and a restart made it 4, the hold returns, 3 differs from 4, and a full
            // new period begins instead of the old one ending early.
            const int started = generation;
            pacedHold(sw->forwardDelay * NS_PER_SECOND);
            // Started again or stopped meanwhile: a fresh period.
            if (started != generation)
                continue;
            // A port that heard another bridge meanwhile takes the normal steps.
            if (port->isLinked() && !port->participating && port->getPortState() == StpState::Blocking &&
                sw->getBridgeState() == StpState::Forwarding) {
                port->setPortState(StpState::Forwarding);
                port->getDevice()->events().repaint();
            }
            passivate();
        }
    }
    C_InterfaceMSwitch* port;
    int generation = 0;
};

// Listening, then learning, then forwarding, a forward delay apart.
class C_TransitionTimer : public _process {
public:
    explicit C_TransitionTimer(C_InterfaceMSwitch* initPort)
        : _process("Port timer", &initPort->getDevice()->simulation()), port(initPort)
    {
    }
    void body() override
    {
        for (;;) {
            // Parks instead of starting another hold; the continue tests the flag again at each
            // later wake-up.
            if (simulationStopping) {
                passivate();
                continue;
            }
            auto* sw = static_cast<C_ManagedSwitch*>(port->getDevice());
            const int started = generation;
            pacedHold(sw->forwardDelay * NS_PER_SECOND);
            if (started != generation)
                continue;
            sw->portTimerExpired(port->getIndex());
            // One start can cover two periods. With forwardDelay 15, an expiry at 15 s that leaves
            // the port in Learning is followed by another at 30 s.
            if (port->getPortState() == StpState::Forwarding || port->getPortState() == StpState::Blocking)
                passivate();
        }
    }
    C_InterfaceMSwitch* port;
    int generation = 0;
};

}  // namespace

C_InterfaceMSwitch::C_InterfaceMSwitch(C_Device* initDevice, int initIndex, MacAddress mac)
    : C_InterfaceRepeater(initDevice, initIndex, mac, static_cast<C_ManagedSwitch*>(initDevice)->switchProcess.get(),
                          Call::ScheduleNow)
{
    resetStoredBpdu();
    lateLinkTimer = std::make_unique<C_LateLinkTimer>(this);
    transitionTimer = std::make_unique<C_TransitionTimer>(this);
}

void C_InterfaceMSwitch::startTransition()
{
    stopTransition();
    setPortState(StpState::Listening, PortLog::Logged);
    // The 0.0 only sets the timer process going; the forward delay itself is held in its body.
    schedule(transitionTimer.get(), 0.0);
}

void C_InterfaceMSwitch::setPortState(StpState s, PortLog logged)
{
    portState = s;
    if (logged == PortLog::Silent)
        return;
    const char* name = "";
    switch (s) {
    case StpState::Blocking:
        log(EventKind::StpPortBlocking);
        return;
    case StpState::Listening:
        name = "Listening";
        break;
    case StpState::Learning:
        name = "Learning";
        break;
    case StpState::Forwarding:
        name = "Forwarding";
        break;
    }
    log(EventKind::StpPortState, {{"port", getIndex()}, {"state", name}});
}

void C_InterfaceMSwitch::stopTransition()
{
    auto* timer = static_cast<C_TransitionTimer*>(transitionTimer.get());
    ++timer->generation;
    if (!timer->idle())
        timer->cancel();
}

bool C_InterfaceMSwitch::hasInfo() const
{
    // The broadcast address as root marks the blank record that resetStoredBpdu writes, so both
    // must use the same value.
    return C_ProtStp::getRootMac(storedBpdu) != MAC_BROADCAST;
}

int C_InterfaceMSwitch::infoAge(double now) const
{
    // Arrived with age 2 and held for 3.7 s gives 2 + 3 = 5.
    return C_ProtStp::getMessageAge(storedBpdu) + int((now - infoAt) / NS_PER_SECOND);
}

double C_InterfaceMSwitch::infoExpiry(int maxAge) const
{
    // With maxAge 20 and an arrival age of 2, 18 s remain from infoAt. An arrival age above maxAge
    // gives a time before infoAt, which is already due.
    return infoAt + (maxAge - C_ProtStp::getMessageAge(storedBpdu)) * NS_PER_SECOND;
}

void C_InterfaceMSwitch::startLateLink()
{
    stopLateLink();
    schedule(lateLinkTimer.get(), 0.0);
}

void C_InterfaceMSwitch::stopLateLink()
{
    auto* timer = static_cast<C_LateLinkTimer*>(lateLinkTimer.get());
    ++timer->generation;
    if (!timer->idle())
        timer->cancel();
}

void C_InterfaceMSwitch::resetStoredBpdu()
{
    storedBpdu = BpduRecord{};
    C_ProtStp::setRootPriority(storedBpdu, STP_DEFAULT_PRIORITY);
    C_ProtStp::setRootMac(storedBpdu, MAC_BROADCAST);
    C_ProtStp::setRootPathCost(storedBpdu, STORED_BPDU_INITIAL_COST);
    // The sending bridge as unattractive as the root.
    C_ProtStp::setBridgePriority(storedBpdu, STP_DEFAULT_PRIORITY);
    C_ProtStp::setBridgeMac(storedBpdu, MAC_BROADCAST);
}

void C_InterfaceMSwitch::heardOwnPort(int from)
{
    echoMask |= bit(from);
}

bool C_InterfaceMSwitch::sharesSegmentWith(const C_InterfaceMSwitch& other) const
{
    // Either port heard the other, or both heard the same third port: if ports 1 and 2 each heard
    // port 5, bit 5 is set in both masks.
    return (echoMask & bit(other.getIndex())) != 0 || (other.echoMask & bit(getIndex())) != 0 ||
           (echoMask & other.echoMask) != 0;
}

int C_InterfaceMSwitch::linkCost() const
{
    const C_ConnectionProcess* c = getPort()->getConnection();
    return C_ProtStp::pathCostFromSpeed(c ? c->connection->getSpeed() : CONNECTION_SPEED);
}
