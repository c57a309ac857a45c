#include "devices/c_interfacemswitch.h"

#include "devices/c_managedswitch.h"
#include "other/c_connection.h"

C_InterfaceMSwitch::C_InterfaceMSwitch(C_Device* device, int index, const std::string& mac)
    : C_InterfaceRepeater(device, index, mac, static_cast<C_ManagedSwitch*>(device)->switchProcess.get(),
                          Call::ScheduleNow)
{
    resetStoredBpdu();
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

int C_InterfaceMSwitch::linkCost() const
{
    const C_ConnectionProcess* c = port.connection;
    return C_ProtStp::pathCostFromSpeed(c ? c->connection->getSpeed() : CONNECTION_SPEED);
}
