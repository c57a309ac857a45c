#include "devices/c_hub.h"

#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"

void C_InterfaceRepeater::processBody()
{
    for (;;) {
        if (!simulationStopping && (hasReceivedFrame() || linkChangePending())) {
            if (call == Call::Wake)
                wake(forwarder);
            else
                schedule(forwarder, 0.0);
        }
        passivate();
    }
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
        if (in->isLinked())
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
        if (in->isLinked() && in->hasReceivedFrame()) {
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
        if (linked < 2) {
            hub->log(EventKind::SwitchDrops);
            dropAt(*hub, std::move(frame), DropReason::LinkDown);
            continue;
        }
        facility.seize(this);
        pacedHold(REPEAT_COST);
        facility.release(this);
        hub->log(EventKind::HubRepeats);
        for (int i = 0; i < hub->getInterfaceCount(); ++i) {
            C_Interface* out = hub->getInterface(i);
            if (out == input || !out->isLinked())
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
