/*
 * Maps a device's interface to the plain numbers a front end draws, finding the kind of device or
 * interface by dynamic casts.
 */
#include "app/c_portstate.h"

#include "devices/c_interfacemswitch.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_managedswitch.h"

// spanningTreeState casts the enum straight to int, so the two sets of values have to agree.
static_assert(int(StpState::Blocking) == PORT_BLOCKING && int(StpState::Listening) == PORT_LISTENING &&
              int(StpState::Learning) == PORT_LEARNING && int(StpState::Forwarding) == PORT_FORWARDING);

int spanningTreeState(const C_Device& device, int interfaceIndex)
{
    const auto* sw = dynamic_cast<const C_ManagedSwitch*>(&device);
    if (!sw)
        return PORT_FORWARDING;
    const auto* port = dynamic_cast<const C_InterfaceMSwitch*>(sw->getInterface(interfaceIndex));
    return port ? int(port->getPortState()) : PORT_FORWARDING;
}

int linkLight(const C_Device& device, int interfaceIndex)
{
    const C_Interface* in = device.getInterface(interfaceIndex);
    if (!in)
        return LIGHT_DOWN;
    // Tested before the link, so shutdown wins on a linked interface.
    if (const auto* r = dynamic_cast<const C_InterfaceRouter*>(in); r && r->getAdminShutdown())
        return LIGHT_SHUT;
    return in->isLinked() ? LIGHT_UP : LIGHT_DOWN;
}
