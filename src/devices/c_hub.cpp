/*
 * Repeats frames between the ports of a hub and supplies port helpers that work on a general
 * C_Device. An arriving frame makes its interface call the hub process, which picks an input port
 * in turn, holds for the repeat cost and sends a copy out of every other linked port. It goes on
 * until no linked port has a frame left, then passivates until the next call. Interfaces are given
 * a pointer to the hub process, so it must be created before them and outlive them.
 */
#include "devices/c_hub.h"

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_mactable.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"

// A received frame and a pending link change both count as work for the forwarder. Without either,
// or once the simulation is stopping, it is left alone.
void C_InterfaceRepeater::callForwarder()
{
    if (!simulationStopping && (hasReceivedFrame() || linkChangePending())) {
        if (call == Call::Wake)
            wake(forwarder);
        else
            schedule(forwarder, 0.0);
    }
}

void C_InterfaceRepeater::processBody()
{
    // The check comes before the sleep, so a frame that came in before this process first ran
    // still reaches the forwarder.
    for (;;) {
        callForwarder();
        passivate();
    }
}

void C_InterfaceRepeater::frameArrived()
{
    // Woken now, the interface process would run right after the current
    // one and only call the forwarder: calling it from here puts the
    // forwarder in the same place, without two process switches. A
    // simulation that traces or steps its processes sees the switch.
    _process* own = getProcess();
    if (!own->idle() || own->owner->isDebugging()) {
        C_Interface::frameArrived();
        return;
    }
    callForwarder();
}

// The cast is unchecked: initDevice must be a C_Hub whose hubProcess already exists.
C_InterfaceHub::C_InterfaceHub(C_Device* initDevice, int initIndex, MacAddress mac)
    : C_InterfaceRepeater(initDevice, initIndex, mac, static_cast<C_Hub*>(initDevice)->hubProcess.get())
{
}

// Counting also clears the link-change mark of every port, linked or not. Otherwise
// callForwarder() would keep seeing a pending change and call the forwarder without new work.
int countLinkedInterfaces(C_Device& device)
{
    int linked = 0;
    for (int i = 0; i < device.getInterfaceCount(); ++i) {
        C_Interface* in = device.getInterface(i);
        if (in->isLinked())
            ++linked;
        in->clearLinkChange();
    }
    return linked;
}

C_Interface* chooseInput(C_Device& device, int& lastServed)
{
    const int n = device.getInterfaceCount();
    // The search starts after the port served last and tries that one at the end, so a busy port
    // cannot shut out the others. With 4 ports and lastServed 1 the order is 2, 3, 0, 1. Without
    // ports the loop does not run, which also avoids a modulo by zero.
    for (int k = 1; k <= n; ++k) {
        const int i = (lastServed + k) % n;
        C_Interface* in = device.getInterface(i);
        if (in->isLinked() && in->hasReceivedFrame()) {
            lastServed = i;
            return in;
        }
    }
    return nullptr;
}

namespace {
// The interfaces a frame from `input` goes out by: "1, 3".
std::string outPorts(const C_Device& device, const C_Interface* input, bool (*pass)(const C_Interface&))
{
    std::string ports;
    for (int i = 0; i < device.getInterfaceCount(); ++i) {
        const C_Interface* out = device.getInterface(i);
        if (out == input || !out->isLinked() || (pass && !pass(*out)))
            continue;
        if (!ports.empty())
            ports += ", ";
        ports += std::to_string(i);
    }
    return ports;
}
}  // namespace

void explainSwitching(const C_Device& sw, const C_Interface* input, MacAddress dst, const MacTableEntry* known,
                      bool (*floods)(const C_Interface&))
{
    C_ModelEvents& events = sw.events();
    // A broadcast is reported as such even if the table has an entry for that address.
    if (known && dst != MAC_BROADCAST) {
        // Known behind the arrival port: the drop says it.
        if (known->interfaceIndex != input->getIndex())
            events.event({EventKind::SwitchForwards, &sw, {{"mac", dst}, {"port", (long long)known->interfaceIndex}}});
        return;
    }
    const std::string ports = outPorts(sw, input, floods);
    if (dst == MAC_BROADCAST)
        events.event({EventKind::SwitchBroadcast, &sw, {{"ports", ports}}});
    else
        events.event({EventKind::SwitchFloods, &sw, {{"mac", dst}, {"ports", ports}}});
}

C_HubProcess::C_HubProcess(C_Hub* initHub)
    : _process(initHub->getName().c_str(), &initHub->simulation()), hub(initHub),
      facility(&initHub->simulation(), "Hub")
{
}

void C_HubProcess::body()
{
    hub->log(EventKind::HubStarted);
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        const int linked = countLinkedInterfaces(*hub);
        C_Interface* input = chooseInput(*hub, hub->lastServed);
        if (!input) {
            passivate();
            continue;
        }
        // Owned here: a device destroyed mid-hold unwinds this stack.
        std::unique_ptr<C_Packet> frame = input->takeReceivedFrame();
        // The input port is itself linked, so fewer than two means there is nowhere to repeat to.
        // The frame is dropped without spending REPEAT_COST.
        if (linked < 2) {
            hub->log(EventKind::SwitchDrops);
            dropAt(*hub, std::move(frame), DropReason::LinkDown);
            continue;
        }
        facility.seize(this);
        pacedHold(REPEAT_COST);
        facility.release(this);
        hub->log(EventKind::HubRepeats);
        if (hub->events().explaining()) {
            const std::string ports = outPorts(*hub, input, nullptr);
            hub->events().event({EventKind::HubRepeatsTo, hub, {{"ports", ports}}});
        }
        for (int i = 0; i < hub->getInterfaceCount(); ++i) {
            C_Interface* out = hub->getInterface(i);
            // The link is tested here and not taken from the count above, because it may have
            // changed during the hold.
            if (out == input || !out->isLinked())
                continue;
            out->sendFrame(C_Packet::copyOf(*frame));
        }
    }
}

// The C_Device base is complete before hubProcess is made, so C_HubProcess can already read the
// name and the simulation from it.
C_Hub::C_Hub(C_ModelEvents& events, const std::string& initName)
    : C_Device(events, initName), hubProcess(std::make_unique<C_HubProcess>(this))
{
}

C_Hub::~C_Hub()
{
    // Interfaces refer to the hub process: they go first.
    interfaces.clear();
}

int C_Hub::addInterface(MacAddress mac)
{
    return appendInterface<C_InterfaceHub>(mac);
}

void C_Hub::addInterfaces(MacAddress mac, int count)
{
    for (int i = 0; i < count; ++i)
        addInterface(mac);
}
