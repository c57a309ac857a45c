#pragma once
// The spanning-tree protocol of a managed switch. The switch process hands
// it every frame sent to the spanning-tree group address; the service elects
// the root, keeps the best BPDU heard on each port, sends and relays BPDUs,
// handles topology changes and the two timers, and chooses the root and the
// designated ports when the bridge reaches forwarding. Port states are
// applied by the switch's advanceState().
//
// One round of the process: take at most one BPDU, then the root's or the
// non-root bridge's handling of topology change, Hello timer, Init timer and
// the BPDU, in that order.
#include <memory>
#include <string>

#include "services/c_service.h"

class C_ManagedSwitch;
class C_InterfaceMSwitch;
class C_Packet;
struct BpduRecord;

class C_ServiceStp : public C_Service {
public:
    explicit C_ServiceStp(C_ManagedSwitch* sw);
    ~C_ServiceStp() override;

    // Over linked participating ports: the smallest link cost plus stored
    // root path cost wins (the first on ties); becomes rootPathCost.
    void selectRootPort();
    void selectDesignatedPorts();

    void startHelloTimer();
    void startInitTimer();
    // Stops both timers, then starts both.
    void restartTimers();

    // The process body.
    void run();

    // Who sends a BPDU: every linked port, or only the participating ones.
    enum class Mode { AllPorts, Participating };

    // True when BPDU w is better than p: root, root path cost, sending
    // bridge, port identifier, in that order.
    static bool isSuperior(const BpduRecord& w, const BpduRecord& p);

private:
    void acceptConfig(const C_Packet& bpdu, C_InterfaceMSwitch* arrival);
    void rootRound(std::unique_ptr<C_Packet> bpdu, int kind);
    // The Init timer's expiry: advance the bridge unless it is the first.
    void initExpiry();
    void bridgeRound(std::unique_ptr<C_Packet> bpdu, int arrival, int kind, const std::string& srcMac);
    // True when some participating port's link changed; clears the flags of
    // the ports it passes up to and including that one.
    bool participatingLinkChanged();
    void clearLinkChanged();

    // A new BPDU of kind 1 to 4 with this bridge's values, in its frame.
    std::unique_ptr<C_Packet> build(int kind, int cost) const;
    // Copies of the frame to the chosen ports except `excluded`; the frame
    // is then deleted.
    void send(std::unique_ptr<C_Packet> frame, Mode mode, int excluded = -1);
    void log(const char* message) const;

    C_ManagedSwitch& sw;
};
