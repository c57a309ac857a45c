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

#include "protocols/c_protstp.h"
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

    // A port's transition timer expired: listening goes on to learning,
    // learning to forwarding (a topology change) when the port still has
    // its role.
    void portTimerExpired(int index);

    // The cost this bridge announces: 0 at the root, the chosen root path
    // cost once forwarding, before that the best path that its ports have
    // heard of (the cost of a new port's stored BPDU when none).
    int announcedCost() const;

    // Who sends a BPDU: every linked port, only the participating ones, or
    // the participating ones that are not blocked (a relay).
    enum class Mode { AllPorts, Participating, Relay };

    // True when BPDU w is better than p: root, root path cost, sending
    // bridge, port identifier, in that order.
    static bool isSuperior(const BpduRecord& w, const BpduRecord& p);

private:
    // What a round takes from the incoming queue: the BPDU (null when none
    // came, or when it was one of this bridge's own that came back), its
    // arrival port and kind, the sender's MAC.
    struct Received {
        std::unique_ptr<C_Packet> bpdu;
        int arrival = -1;
        int kind = BPDU_UNKNOWN;
        MacAddress srcMac;
    };
    // Takes at most one BPDU: classifies it, notes an echo of this bridge,
    // and lets a Config or Hello improve what its port stored.
    Received takeBpdu();
    // True when the BPDU improved what the arrival port had stored.
    bool acceptConfig(const C_Packet& bpdu, C_InterfaceMSwitch* arrival);
    // A BPDU of this bridge came back on the arrival port: noted, not handled.
    bool isOwnEcho(const C_Packet& bpdu, int kind, MacAddress srcMac, C_InterfaceMSwitch* arrival);
    // A forwarding bridge whose root port lost its cable, or whose ports'
    // information reached max age (forgotten here), chooses its roles again:
    // another port towards the root, or none and it stands as root.
    void maxAgeExpiry();
    // A forwarding bridge chooses root, root port and designated ports from
    // what its ports hold now. A port that gains a role starts listening; a
    // port that loses it blocks at once (a topology change if it forwarded).
    void reconfigure();
    // This bridge's word on port i, as a stored BPDU; and whether it beats
    // what the port stored.
    BpduRecord ownRecord(int i) const;
    bool ownInfoBetter(int i) const;
    // A topology change of a forwarding bridge: the root announces it in its
    // Hellos, any other bridge tells the root.
    void announceChange();
    // The root's announcement started or ended: MAC ageing follows.
    void followTopologyChange(bool on);
    // Message age this bridge's word carries: 0 at the root, else the age
    // of what the port towards the root holds, one more for the hop.
    int messageAge() const;
    // The bridge takes its new MAC: the others are told of a change under
    // the old identity, then the bridge stands as root and starts over.
    void takeNewIdentity();
    void rootRound(std::unique_ptr<C_Packet> bpdu, int arrival, int kind);
    // The Init timer's expiry: advance the bridge unless it is the first.
    void initExpiry();
    void bridgeRound(std::unique_ptr<C_Packet> bpdu, int arrival, int kind, MacAddress srcMac);
    // Clears every port's linkChanged; true when a participating port's
    // link changed. A port newly linked without a spanning-tree neighbour
    // is greeted with a Hello and, on a forwarding bridge, forwards one
    // forward delay later (unless `announce` is false: a blocking bridge
    // greets every port anyway).
    bool scanLinkChanges(bool announce);
    // Set by scanLinkChanges: a forwarding participating port that carried
    // data lost its cable.
    bool forwardingLost = false;

    // A new BPDU of kind 1 to 4 with this bridge's values, in its frame.
    std::unique_ptr<C_Packet> build(int kind, int cost, int portId, int age = 0, bool tc = false) const;
    // True when port i is to get a BPDU sent in `mode` that came in on
    // `arrival` (-1: none): never back onto the arrival port's segment.
    bool sendsTo(int i, Mode mode, int arrival) const;
    // A new BPDU to each chosen port, carrying that port's identifier.
    void send(int kind, int cost, Mode mode, int arrival = -1, int age = 0, bool tc = false);
    void log(EventKind kind, std::initializer_list<EventField> fields = {}) const;
    // The port towards the root: the root port once forwarding, before that
    // the participating port that heard the cheapest path to the present
    // root; -1 at the root or when none is known.
    int towardsRoot() const;
    // Port i is a designated port that forwards: the root's word goes down
    // the tree through it.
    bool carriesDown(int i) const;
    // A topology-change notice towards the root, unless that is where it
    // came from (`arrival`, -1 for a change of this bridge).
    void sendTcn(int arrival);

    C_ManagedSwitch& sw;
    // The BPDU of the present round improved its port's stored BPDU.
    bool improved = false;
    // The BPDU of the present round was older than max age and dropped.
    bool aged = false;
    // A forwarding bridge's designated port heard a bridge that knows a
    // worse root: it is answered with this bridge's word.
    int replyTo = -1;
    // The root port of a forwarding bridge lost its link: next round, the
    // bridge chooses its roles again (as on max age).
    bool rootPortLost = false;
};
