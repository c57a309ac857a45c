/*
 * Runs a learning switch as a simulation process that handles one frame at a time. Each round
 * drops addresses learned on unplugged interfaces, picks an input and takes its frame. After a
 * hold of SWITCH_COST, it learns the source, then floods, forwards or drops the frame by its
 * destination. The process sleeps when no input has a frame, so something else must wake it.
 */
#include "devices/c_switch.h"

#include "devices/c_hub.h"
#include "kernel/pacedhold.h"
#include "kernel/simulationstate.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protocol.h"

// The device must be a C_Switch whose switchProcess already exists; the interface gets only a
// plain pointer to it.
C_InterfaceSwitch::C_InterfaceSwitch(C_Device* initDevice, int initIndex, MacAddress mac)
    : C_InterfaceRepeater(initDevice, initIndex, mac, static_cast<C_Switch*>(initDevice)->switchProcess.get())
{
}

// Runs while the switch is still being built, before macTable exists, so only its C_Device part
// may be used here.
C_SwitchProcess::C_SwitchProcess(C_Switch* initSw)
    : _process(initSw->getName().c_str(), &initSw->simulation()), sw(initSw), facility(&initSw->simulation(), "Switch")
{
}

void C_SwitchProcess::body()
{
    sw->log(EventKind::SwitchStarted);
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        sw->forgetUnlinked();
        const int linked = countLinkedInterfaces(*sw);
        C_Interface* input = chooseInput(*sw, sw->lastServed);
        if (!input) {
            passivate();
            continue;
        }
        // Owned here: a device destroyed mid-hold unwinds this stack.
        std::unique_ptr<C_Packet> frame = input->takeReceivedFrame();
        if (linked < 2) {
            sw->log(EventKind::SwitchDrops);
            dropAt(*sw, std::move(frame), DropReason::LinkDown);
            continue;
        }
        const MacAddress dst = C_ProtEthernet::getDstMac(*frame);
        const MacAddress src = C_ProtEthernet::getSrcMac(*frame);
        facility.seize(this);
        pacedHold(SWITCH_COST);
        facility.release(this);

        // A known address moves to the interface it was seen on last.
        sw->learnMac(input->getIndex(), src);
        // Looked up after learning, so a frame addressed to its own source is found on the input
        // and filtered.
        const MacTableEntry* known = sw->lookupMac(dst);
        if (sw->events().explaining())
            explainSwitching(*sw, input, dst, known);
        if (!known || dst == MAC_BROADCAST) {
            for (int i = 0; i < sw->getInterfaceCount(); ++i) {
                C_Interface* out = sw->getInterface(i);
                if (out == input || !out->isLinked())
                    continue;
                // Each output gets its own copy: with four linked interfaces and input 1, copies
                // leave on 0, 2 and 3.
                out->sendFrame(C_Packet::copyOf(*frame));
            }
        } else if (known->interfaceIndex != input->getIndex()) {
            sw->getInterface(known->interfaceIndex)->sendFrame(std::move(frame));
        } else {
            sw->log(EventKind::SwitchDrops);
            dropAt(*sw, std::move(frame), DropReason::Filtered);
        }
    }
}

C_Switch::C_Switch(C_ModelEvents& events, const std::string& initName)
    : C_Device(events, initName), switchProcess(std::make_unique<C_SwitchProcess>(this)), macTable(events, *this)
{
}

void C_Switch::forgetUnlinked()
{
    for (int i = 0; i < getInterfaceCount(); ++i)
        if (getInterface(i)->linkChangePending() && !getInterface(i)->isLinked())
            macTable.forgetInterface(i);
}

C_Switch::~C_Switch()
{
    // The interfaces hold a pointer to switchProcess, so they must go before the members are
    // destroyed.
    interfaces.clear();
}

int C_Switch::addInterface(MacAddress mac)
{
    return appendInterface<C_InterfaceSwitch>(mac);
}

void C_Switch::addInterfaces(MacAddress mac, int count)
{
    for (int i = 0; i < count; ++i)
        addInterface(mac);
}
