/*
 * Runs a managed switch: one process takes a received frame per round, hands BPDUs to the STP
 * service, and learns from, filters, forwards or floods data as the port states allow. The hello,
 * init and max-age timers do not alter the tree themselves; they set flags on the switch and wake
 * the STP process, which acts on them. advanceState moves the bridge and its ports one step per
 * call or resets them. Data leaves through sendThroughPort, which checks the outgoing port
 * whatever the caller has tested.
 */
#include "devices/c_managedswitch.h"

#include "devices/c_hub.h"
#include "devices/c_servicestp.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"

// --- timers -------------------------------------------------------------------

C_MSwitchTimer::C_MSwitchTimer(C_MSwitchProcess* initSwitchProcess, Kind initKind)
    : _process(initKind == Kind::Hello ? "Hello timer" : "Init timer", &initSwitchProcess->sw->simulation()),
      switchProcess(initSwitchProcess), kind(initKind)
{
}

void C_MSwitchTimer::body()
{
    C_ManagedSwitch& sw = *switchProcess->sw;
    const bool hello = kind == Kind::Hello;
    // A reference to the switch's own flag, so that a stopTimer call made during the hold is seen
    // when the hold returns.
    bool& cancelled = hello ? sw.helloCancelled : sw.initCancelled;
    sw.log(EventKind::StpTimerStarted, {{"timer", hello ? "Hello" : "Init"}});
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // One period. Stopped meanwhile, the timer starts a fresh one when
        // it is started again.
        cancelled = false;
        pacedHold((hello ? sw.helloTime : sw.forwardDelay) * NS_PER_SECOND);
        if (cancelled)
            continue;
        // Expired: the STP process takes it from the flags.
        if (hello) {
            sw.helloExpired = true;
        } else {
            sw.firstInit = false;
            sw.initExpired = true;
        }
        // An idle STP process is activated and the timer parks until started again. If the process
        // is already scheduled or running, only the flag is left for it and the timer goes
        // straight into another period.
        _process* stp = sw.getStpService().getProcess();
        if (stp->idle()) {
            stp->activate(0.0);
            passivate();
        }
    }
}

namespace {

// Wakes the STP process when a port's stored information reaches max age.
class C_MaxAgeTimer : public _process {
public:
    explicit C_MaxAgeTimer(C_ManagedSwitch* initSw) : _process("Max age timer", &initSw->simulation()), sw(*initSw) {}
    void body() override
    {
        for (;;) {
            // Only a forwarding bridge ages what it heard: before that the
            // root's word does not reach every bridge (Configs are relayed
            // one hop).
            const double deadline = sw.nextInfoExpiry();
            // A negative deadline means that no port holds information to age. The timer then
            // stays parked until rearmMaxAge schedules it.
            if (simulationStopping || sw.getBridgeState() != StpState::Forwarding || deadline < 0) {
                passivate();
                continue;
            }
            const double now = owner->time();
            if (timeReached(deadline, now)) {
                sw.maxAgeExpired = true;
                schedule(sw.getStpService().getProcess(), 0.0);
                passivate();
                continue;
            }
            // The deadline is worked out again after the hold, because a newer BPDU may have moved
            // it. With maxAge 20 and message age 1, information from 100 s expires at 119 s; if
            // infoAt became 112 s meanwhile, the timer finds 131 s and holds for 12 s more.
            pacedHold(deadline - now);
        }
    }
    C_ManagedSwitch& sw;
};

}  // namespace

// --- switch process -----------------------------------------------------------

C_MSwitchProcess::C_MSwitchProcess(C_ManagedSwitch* initSw)
    : _process(initSw->getName().c_str(), &initSw->simulation()), sw(initSw), facility(&initSw->simulation(), "Switch"),
      helloTimer(std::make_unique<C_MSwitchTimer>(this, C_MSwitchTimer::Kind::Hello)),
      initTimer(std::make_unique<C_MSwitchTimer>(this, C_MSwitchTimer::Kind::Init)),
      maxAgeTimer(std::make_unique<C_MaxAgeTimer>(initSw))
{
}

C_MSwitchProcess::~C_MSwitchProcess() = default;

void C_MSwitchProcess::body()
{
    sw->log(EventKind::ManagedSwitchStarted);
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // Link changes become a topology change for the STP service, which
        // also clears the linkChanged flags.
        sw->forgetUnlinked();
        int linked = 0;
        for (int i = 0; i < sw->getInterfaceCount(); ++i) {
            C_Interface* in = sw->getInterface(i);
            if (in->isLinked())
                ++linked;
            if (in->linkChangePending())
                sw->topologyChange = true;
        }
        if (sw->topologyChange)
            schedule(sw->getStpService().getProcess(), 0.0);

        C_Interface* input = chooseInput(*sw, sw->lastServed);
        if (!input) {
            // Parks only when no port has a frame waiting. Every other path returns to the top, so
            // a backlog is worked off without further wake-ups.
            passivate();
            continue;
        }
        // Owned here: a device destroyed mid-hold unwinds this stack.
        std::unique_ptr<C_Packet> frame = input->takeReceivedFrame();
        const MacAddress dst = C_ProtEthernet::getDstMac(*frame);

        // BPDUs go to the STP service whatever the port state.
        if (dst == MAC_STP_GROUP) {
            // The queue is shared by all ports, so the frame itself must carry the port it came in
            // on. BPDUs leave before the facility is seized and cost no MSWITCH_COST.
            frame->setInterfaceIndex(input->getIndex());
            sw->getStpService().getIncomingQueue().put(std::move(frame));
            wake(sw->getStpService().getProcess());
            continue;
        }

        // Data: blocking and listening ports neither learn nor forward.
        auto* port = static_cast<C_InterfaceMSwitch*>(input);
        // With fewer than two linked ports there is no other port to send to; the frame is dropped
        // before its source is learned.
        if (linked < 2) {
            dropAt(*sw, std::move(frame), DropReason::LinkDown);
            continue;
        }
        if (port->getPortState() == StpState::Blocking || port->getPortState() == StpState::Listening) {
            dropAt(*sw, std::move(frame), DropReason::PortBlocked);
            continue;
        }
        const MacAddress src = C_ProtEthernet::getSrcMac(*frame);
        facility.seize(this);
        // Simulated time passes here, so the port may change state or lose its link. That is why
        // the port state is tested again below and the input's link before a forward to a known
        // port.
        pacedHold(MSWITCH_COST);
        facility.release(this);
        sw->learnMac(input->getIndex(), src);
        port->carriedData = true;

        // A learning port learns but does not forward.
        if (port->getPortState() != StpState::Forwarding) {
            dropAt(*sw, std::move(frame), DropReason::PortBlocked);
            continue;
        }
        const MacTableEntry* known = sw->lookupMac(dst);
        // The predicate matches the state test in sendThroughPort, so that the reported flood
        // agrees with the ports that may really send.
        if (sw->events().explaining())
            explainSwitching(*sw, input, dst, known, [](const C_Interface& i) {
                return static_cast<const C_InterfaceMSwitch&>(i).getPortState() == StpState::Forwarding;
            });
        if (known && dst != MAC_BROADCAST) {
            // The destination lies on the segment the frame came from, so its station has no need
            // of a copy from here.
            if (known->interfaceIndex == input->getIndex()) {
                dropAt(*sw, std::move(frame), DropReason::Filtered);
                continue;
            }
            if (!input->isLinked()) {
                dropAt(*sw, std::move(frame), DropReason::LinkDown);
                continue;
            }
            sw->log(EventKind::ManagedSwitchSends);
            // If the learned port is not forwarding or has no cable, the frame is dropped there;
            // it is not flooded instead.
            sw->sendThroughPort(std::move(frame), known->interfaceIndex, false);
        } else {
            sw->log(EventKind::ManagedSwitchFloods);
            sw->flood(std::move(frame), input->getIndex());
        }
    }
}

// --- the switch -----------------------------------------------------------------

C_ManagedSwitch::C_ManagedSwitch(C_ModelEvents& events, const std::string& initName)
    : C_Device(events, initName), switchProcess(std::make_unique<C_MSwitchProcess>(this)),
      stpService(std::make_unique<C_ServiceStp>(this)), macTable(events, *this)
{
}

void C_ManagedSwitch::forgetUnlinked()
{
    // Relies on the linkChanged flags, so it must run before the STP service clears them. A port
    // unplugged and plugged in again before this round is linked by now and keeps its addresses.
    for (int i = 0; i < getInterfaceCount(); ++i)
        if (getInterface(i)->linkChangePending() && !getInterface(i)->isLinked())
            macTable.forgetInterface(i);
}

C_ManagedSwitch::~C_ManagedSwitch()
{
    // Interfaces refer to the switch process, the timers to the STP service.
    interfaces.clear();
    switchProcess.reset();
    stpService.reset();
}

int C_ManagedSwitch::addInterface(MacAddress mac)
{
    return appendInterface<C_InterfaceMSwitch>(mac);
}

void C_ManagedSwitch::addInterfaces(MacAddress mac, int count)
{
    for (int i = 0; i < count; ++i)
        addInterface(mac);
    // All ports share this address, which is also the bridge's. Root and bridge values start
    // equal, so the switch begins as its own root.
    rootMac = bridgeMac = mac;
    rootPriority = bridgePriority = STP_DEFAULT_PRIORITY;
}

void C_ManagedSwitch::setBridgeMac(MacAddress mac)
{
    // Compares with the pending address if there is one. With A in use and B pending, asking for B
    // again does nothing, while asking for A replaces B. bridgeMac itself is not changed here.
    if (mac == newBridgeMac.value_or(bridgeMac))
        return;
    newBridgeMac = mac;
    _process* stp = stpService->getProcess();
    if (stp->idle())
        stp->activate(0.0);
}

void C_ManagedSwitch::sendThroughPort(std::unique_ptr<C_Packet> packet, int index, bool isBpdu)
{
    C_InterfaceMSwitch* out = getPort(index);
    // Deliberately stricter than queueing: a data frame left waiting on a
    // non-forwarding port would leave with the next BPDU and could circle a
    // blocked ring for ever.
    if (!isBpdu && out->getPortState() != StpState::Forwarding) {
        dropAt(*this, std::move(packet), DropReason::PortBlocked);
        return;
    }
    // No cable, nobody to hear it.
    if (!out->getPort()->getConnection()) {
        dropAt(*this, std::move(packet), DropReason::NoCable);
        return;
    }
    // The connection process is scheduled only if the buffer took the frame.
    if (out->bufferFrame(PortBuffer::Transmit, std::move(packet)))
        schedule(out->getPort()->getConnection(), 0.0);
}

void C_ManagedSwitch::flood(std::unique_ptr<C_Packet> packet, int excluded)
{
    for (int i = 0; i < getInterfaceCount(); ++i) {
        if (i == excluded || !getInterface(i)->isLinked())
            continue;
        // sendThroughPort consumes its packet, so each port needs its own copy; the original ends
        // with this call. A linked port that is not forwarding gets a copy too, which is dropped
        // there as PortBlocked.
        sendThroughPort(C_Packet::copyOf(*packet), i, false);
    }
}

void C_ManagedSwitch::setBridgeState(StpState s)
{
    bridgeState = s;
    switch (s) {
    case StpState::Blocking:
        break;
    case StpState::Listening:
        log(EventKind::BridgeState, {{"state", "Listening"}});
        break;
    case StpState::Learning:
        log(EventKind::BridgeState, {{"state", "Learning"}});
        break;
    case StpState::Forwarding:
        log(EventKind::BridgeState, {{"state", "Forwarding"}});
        break;
    }
}

// Moves the bridge first, then the ports, since the ports' last step depends on roles chosen in
// the bridge's. After a reset, three calls take the bridge through Listening and Learning to
// Forwarding, and a linked, participating port with a role keeps pace with it. A blocked port
// without a neighbour goes to Forwarding in the first call.
void C_ManagedSwitch::advanceState(bool reset)
{
    if (reset) {
        setBridgeState(StpState::Blocking);
        firstInit = true;
        clearMacTable();
    } else {
        switch (bridgeState) {
        case StpState::Blocking:
            setBridgeState(StpState::Listening);
            break;
        case StpState::Listening:
            setBridgeState(StpState::Learning);
            break;
        // Restarting the ages matters because nothing expires before the bridge forwards.
        // Information heard at 0 s with message age 0 and maxAge 20 would be overdue if forwarding
        // began at 30 s; with infoAt set to 30 s it lasts until 50 s.
        case StpState::Learning:
            // What the ports heard ages from now on.
            for (int i = 0; i < getInterfaceCount(); ++i)
                getPort(i)->infoAt = switchProcess->owner->time();
            rearmMaxAge();
            setBridgeState(StpState::Forwarding);
            // Roles must be settled before the port loop below, where a learning port with a role
            // goes on to Forwarding and one without is blocked. The root bridge has no root port
            // to select.
            if (!isRoot)
                stpService->selectRootPort();
            stpService->selectDesignatedPorts();
            // A designated port speaks for its segment: what it heard there
            // leads back through this bridge.
            for (int i = 0; i < getInterfaceCount(); ++i)
                if (getPort(i)->isDesignated)
                    getPort(i)->resetStoredBpdu();
            break;
        default:
            break;
        }
    }

    for (int i = 0; i < getInterfaceCount(); ++i) {
        C_InterfaceMSwitch* p = getPort(i);
        // What a port heard belongs to the old topology: kept, it can leave
        // a port blocked towards a bridge that now depends on it.
        if (reset) {
            p->resetStoredBpdu();
            // Otherwise a period begun before the reset could still expire and move the port in
            // the new topology.
            p->stopLateLink();
            p->stopTransition();
            p->carriedData = false;
        }
        if (!p->isLinked()) {
            if (reset) {
                p->setPortState(StpState::Blocking);
                p->participating = p->isRootPort = p->isDesignated = false;
            }
            continue;
        }
        if (reset) {
            // participating stays set on a linked port, so the next step takes it to Listening. A
            // port without a neighbour keeps its state, and one that was forwarding goes on
            // through the reset.
            if (p->participating) {
                p->setPortState(StpState::Blocking);
                p->isDesignated = p->isRootPort = false;
            }
            continue;
        }
        switch (p->getPortState()) {
        case StpState::Blocking:
            // Ports without a spanning-tree neighbour forward at once.
            p->setPortState(p->participating ? StpState::Listening : StpState::Forwarding);
            break;
        case StpState::Listening:
            p->setPortState(StpState::Learning);
            break;
        case StpState::Learning:
            if (p->isRootPort || p->isDesignated) {
                p->setPortState(StpState::Forwarding);
            } else {
                p->setPortState(StpState::Blocking, PortLog::Logged);
                p->carriedData = false;
            }
            break;
        default:
            break;
        }
    }
    events().repaint();
}

namespace {
void startTimer(_process& timer)
{
    schedule(&timer, 0.0);
}
void stopTimer(_process& timer, bool& cancelled)
{
    if (timer.idle())
        return;
    // Set before the cancel, so the timer's body finds it when it resumes. An idle timer needs no
    // mark, as its body clears the flag at the start of each period.
    cancelled = true;
    timer.cancel();
}
}  // namespace

void C_ManagedSwitch::rearmMaxAge()
{
    _process* timer = switchProcess->maxAgeTimer.get();
    maxAgeExpired = false;
    // No cancelled flag is needed: when its hold returns, this timer goes back to the top and
    // computes the deadline afresh.
    if (!timer->idle())
        timer->cancel();
    schedule(timer, 0.0);
}

double C_ManagedSwitch::nextInfoExpiry() const
{
    // Negative stands for no candidate yet, and is also the answer when no port qualifies.
    // Expiries at 119 s and 115 s give 115 s.
    double next = -1.0;
    for (int i = 0; i < getInterfaceCount(); ++i) {
        const C_InterfaceMSwitch* p = getPort(i);
        // A designated port speaks for its segment: what it heard is not aged.
        if (!p->isLinked() || !p->participating || p->isDesignated || !p->hasInfo())
            continue;
        const double at = p->infoExpiry(maxAge);
        if (next < 0 || at < next)
            next = at;
    }
    return next;
}

void C_ManagedSwitch::portTimerExpired(int index)
{
    stpService->portTimerExpired(index);
}

void C_ManagedSwitch::setShortAgeing(bool on)
{
    // The lifetime is computed at the call: forwardDelay 15 gives 15 s, and a later change of
    // forwardDelay has no effect until this is called again.
    macTable.setLifetime(on ? forwardDelay * NS_PER_SECOND : MAC_ENTRY_LIFETIME);
}

void C_ManagedSwitch::startHelloTimer()
{
    startTimer(*switchProcess->helloTimer);
}
void C_ManagedSwitch::startInitTimer()
{
    startTimer(*switchProcess->initTimer);
}
void C_ManagedSwitch::stopHelloTimer()
{
    // Each timer has its own flag, so stopping one leaves the other's period untouched.
    stopTimer(*switchProcess->helloTimer, helloCancelled);
}
void C_ManagedSwitch::stopInitTimer()
{
    stopTimer(*switchProcess->initTimer, initCancelled);
}
