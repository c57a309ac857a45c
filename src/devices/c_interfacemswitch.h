#pragma once
// A managed-switch port: the switch's wake-up interface plus the
// spanning-tree state of the port.
#include <cstdint>
#include <memory>

#include "devices/c_interfacehub.h"
#include "protocols/c_protstp.h"

// Port and bridge states; the numbers are the front end's (PORT_BLOCKING
// and the others, app/c_portstate.h).
enum class StpState { Blocking = 0, Listening = 1, Learning = 2, Forwarding = 4 };
// Whether a port's change of state writes its log line.
enum class PortLog { Silent, Logged };

// The stored BPDU of a new port: a root worse than any real one.
inline constexpr int STP_DEFAULT_PRIORITY = 0x8000;
inline constexpr int STORED_BPDU_INITIAL_COST = 64535;

class C_InterfaceMSwitch : public C_InterfaceRepeater {
public:
    C_InterfaceMSwitch(C_Device* device, int index, MacAddress mac);

    // Back to the stored BPDU of a new port.
    void resetStoredBpdu();
    // BPDUs of this bridge's port `from` arrive on this port: both ports
    // are on one segment. Ports from 64 on are not told apart.
    void heardOwnPort(int from);
    bool hearsLowerOwnPort() const
    {
        return (echoMask & ((std::uint64_t(1) << (getIndex() < 64 ? getIndex() : 63)) - 1)) != 0;
    }
    // True when the two ports are on one segment.
    bool sharesSegmentWith(const C_InterfaceMSwitch& other) const;
    // The port's cable changed: what it heard of its own bridge is void.
    void forgetOwnPort(int from) { echoMask &= ~bit(from); }
    void forgetOwnPorts() { echoMask = 0; }
    // A port cabled after the bridge settled: it forwards one forward delay
    // later unless it hears another bridge meanwhile.
    void startLateLink();
    void stopLateLink();
    // A blocked port of a forwarding bridge that takes a role: listening
    // now, learning one forward delay later and forwarding after another,
    // unless stopped meanwhile; each step is logged.
    void startTransition();
    void stopTransition();

    // True when the stored BPDU holds what a bridge sent (not the record of
    // a new port).
    bool hasInfo() const;
    // Whole seconds of age the stored information has at `now`: the age it
    // arrived with and the time since.
    int infoAge(double now) const;
    // When the stored information reaches max age (ns).
    double infoExpiry(int maxAge) const;
    // Port cost of the port's link; a port without a connection counts as
    // linked at the default speed.
    int linkCost() const;

    StpState getPortState() const { return portState; }
    // Every change of the port's state goes through here. Logged: the
    // line of the change ("S1 port 2 change state to Learning", "S1 port
    // change state to blocking"); where the tree changes a port's role or
    // its timer fires, not on a reset or a change of link.
    void setPortState(StpState s, PortLog logged = PortLog::Silent);

    BpduRecord storedBpdu;
    bool participating = false;
    bool isRootPort = false;
    bool isDesignated = false;
    // When the stored BPDU arrived (ns).
    double infoAt = 0.0;
    // A data frame arrived since the port last blocked: its cable is a path
    // some MAC table may point along, and losing it is a topology change.
    bool carriedData = false;

private:
    StpState portState = StpState::Blocking;
    static std::uint64_t bit(int i) { return i >= 0 && i < 64 ? std::uint64_t(1) << i : 0; }
    // The ports of this bridge whose BPDUs were heard on this port.
    std::uint64_t echoMask = 0;
    std::unique_ptr<_process> lateLinkTimer;
    std::unique_ptr<_process> transitionTimer;
};
