#include "devices/c_hub.h"

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"

void C_InterfaceRepeater::callForwarder()
{
    if (!simulationStopping && (!port.receiveBuffer.empty() || linkChangePending())) {
        if (call == Call::Wake)
            wake(forwarder);
        else
            schedule(forwarder, 0.0);
    }
}

void C_InterfaceRepeater::processBody()
{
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
        port.receiveBuffer.wakeTaker();
        return;
    }
    callForwarder();
}

C_InterfaceHub::C_InterfaceHub(C_Device* initDevice, int initIndex, MacAddress mac)
    : C_InterfaceRepeater(initDevice, initIndex, mac, static_cast<C_Hub*>(initDevice)->hubProcess.get())
{
}

int countLinkedInterfaces(C_Device& device)
{
    int linked = 0;
    for (int i = 0; i < device.getInterfaceCount(); ++i) {
        C_Interface* in = device.getInterface(i);
        if (in->linkState == LINK_UP)
            ++linked;
        in->clearLinkChange();
    }
    return linked;
}

C_Interface* chooseInput(C_Device& device, int& lastServed)
{
    const int n = device.getInterfaceCount();
    for (int k = 1; k <= n; ++k) {
        const int i = (lastServed + k) % n;
        C_Interface* in = device.getInterface(i);
        if (in->linkState == LINK_UP && !in->port.receiveBuffer.empty()) {
            lastServed = i;
            return in;
        }
    }
    return nullptr;
}

C_HubProcess::C_HubProcess(C_Hub* initHub)
    : _process(initHub->getName().c_str(), &initHub->simulation()), hub(initHub),
      facility(&initHub->simulation(), "Hub")
{
}

void C_HubProcess::body()
{
    hub->writeLog(hub->getName() + "  (HUB) STARTED!");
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
        std::unique_ptr<C_Packet> frame = input->port.receiveBuffer.take();
        if (linked < 2) {
            hub->writeLog(hub->getName() + " Zahadzuje paket");
            dropAt(*hub, std::move(frame), DropReason::LinkDown);
            continue;
        }
        facility.seize(this);
        pacedHold(REPEAT_COST);
        facility.release(this);
        hub->writeLog(hub->getName() + " Send Broadcast");
        for (int i = 0; i < hub->getInterfaceCount(); ++i) {
            C_Interface* out = hub->getInterface(i);
            if (out == input || out->linkState != LINK_UP)
                continue;
            out->sendFrame(C_Packet::copyOf(*frame));
        }
    }
}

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
