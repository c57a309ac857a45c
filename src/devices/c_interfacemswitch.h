#pragma once
// A managed-switch port: the switch's wake-up interface plus the
// spanning-tree state of the port.
#include "devices/c_interfacehub.h"
#include "protocols/c_protstp.h"

// Port and bridge states.
inline constexpr int STP_BLOCKING = 0;
inline constexpr int STP_LISTENING = 1;
inline constexpr int STP_LEARNING = 2;
inline constexpr int STP_FORWARDING = 4;

// The stored BPDU of a new port: a root worse than any real one.
inline constexpr int STP_DEFAULT_PRIORITY = 0x8000;
inline constexpr int STORED_BPDU_INITIAL_COST = 64535;

class C_InterfaceMSwitch : public C_InterfaceRepeater {
public:
    C_InterfaceMSwitch(C_Device* device, int index, const std::string& mac);

    // Back to the stored BPDU of a new port.
    void resetStoredBpdu();
    // Port cost of the port's link; a port without a connection counts as
    // linked at the default speed.
    int linkCost() const;

    BpduRecord storedBpdu;
    int portState = STP_BLOCKING;
    bool participating = false;
    bool isRootPort = false;
    bool isDesignated = false;
};
