#pragma once
// A learning switch that runs the spanning tree. The switch process hands
// BPDUs to the switch's STP service and forwards data frames according to
// the port states; the Hello and Init timers drive the STP service, which
// moves the bridge and its ports through blocking, listening, learning and
// forwarding with advanceState().
//
// Contract between the switch and its STP service: the bridge fields below
// are shared; the switch process sets topologyChange whenever a port's
// linkChanged is set and leaves the linkChanged flags for the service to
// clear.
#include <memory>
#include <optional>
#include <string>

#include "devices/c_interfacemswitch.h"
#include "net/c_device.h"
#include "net/c_mactable.h"

class C_ManagedSwitch;
class C_MSwitchProcess;
class C_Packet;
class C_ServiceStp;

inline constexpr double MSWITCH_COST = 1.0;
inline constexpr double NS_PER_SECOND = 1e9;

// The Hello timer or the Init timer of a managed switch. Once started it
// holds for its period, then sets its expired flag and calls the STP
// process; a stopped timer starts a fresh period when started again.
class C_MSwitchTimer : public _process {
public:
    enum class Kind { Hello, Init };
    C_MSwitchTimer(C_MSwitchProcess* switchProcess, Kind kind);
    void body() override;

    C_MSwitchProcess* switchProcess;
    Kind kind;
};

class C_MSwitchProcess : public _process {
public:
    explicit C_MSwitchProcess(C_ManagedSwitch* sw);
    ~C_MSwitchProcess() override;
    void body() override;

    C_ManagedSwitch* sw;
    Facility facility;
    std::unique_ptr<C_MSwitchTimer> helloTimer;
    std::unique_ptr<C_MSwitchTimer> initTimer;
    std::unique_ptr<_process> maxAgeTimer;
};

class C_ManagedSwitch : public C_Device {
public:
    C_ManagedSwitch(C_ModelEvents& events, const std::string& name);
    ~C_ManagedSwitch() override;

    int addInterface(MacAddress mac) override;
    bool isOwnAddress(IpAddress) const override { return false; }
    void getInterfaceAddress(IpAddress&, int) const override {}
    // `count` interfaces with that MAC, which also becomes the bridge and
    // root identifier (priority 32768).
    void addInterfaces(MacAddress mac, int count);
    // A new MAC for the bridge: its identity changes in the next round of
    // the spanning tree, which then starts its election over.
    void setBridgeMac(MacAddress mac);

    C_InterfaceMSwitch* getPort(int i) const { return static_cast<C_InterfaceMSwitch*>(getInterface(i)); }
    C_ServiceStp& getStpService() { return *stpService; }

    // Queues the packet on interface `index`. A BPDU always schedules the
    // connection in 0 ns; a data frame only on a forwarding port, so on any
    // other port it waits. A non-forwarding port never transmits data: the
    // data frames waiting there are dropped before a BPDU wakes its
    // connection.
    void sendThroughPort(std::unique_ptr<C_Packet> packet, int index, bool isBpdu);
    // A copy to every other linked interface, in index order; the packet
    // itself ends here.
    void flood(std::unique_ptr<C_Packet> packet, int excluded);
    // Reset: the bridge and its participating ports back to blocking, MAC
    // table emptied, every port's stored BPDU forgotten. Otherwise the bridge and its linked ports advance one
    // step. Either way the front end is asked to repaint.
    void advanceState(bool reset);
    StpState getBridgeState() const { return bridgeState; }
    // Every change of the bridge's state goes through here; listening,
    // learning and forwarding are logged ("S1 change state to Learning").
    void setBridgeState(StpState s);

    const MacTableEntry* lookupMac(MacAddress mac) const { return macTable.lookup(mac); }
    void learnMac(int interfaceIndex, MacAddress mac) { macTable.learn(interfaceIndex, mac); }
    void clearMacTable() { macTable.clear(); }
    // Forgets the addresses learned on interfaces whose cable went.
    void forgetUnlinked();
    const C_MacTable::Map& getMacTable() const { return macTable.getEntries(); }

    // Timer control: start = schedule in 0 ns unless already scheduled;
    // stop = mark cancelled and cancel, if scheduled.
    void startHelloTimer();
    void startInitTimer();
    void stopHelloTimer();
    void stopInitTimer();
    // Max age: on a forwarding bridge, the information a port stored ages
    // from the message age it came with; when it reaches maxAge the timer
    // sets maxAgeExpired and calls the STP process. Rearmed whenever a
    // port stores information.
    void rearmMaxAge();
    // The earliest time a port's stored information reaches max age; a
    // negative value when no port holds any.
    double nextInfoExpiry() const;
    // A port's transition timer expired: the STP service moves the port on.
    void portTimerExpired(int index);
    // While a topology change is announced, entries age after forward delay.
    void setShortAgeing(bool on);

    int lastServed = 0;
    std::unique_ptr<C_MSwitchProcess> switchProcess;
    std::unique_ptr<C_ServiceStp> stpService;

    int bridgePriority = STP_DEFAULT_PRIORITY;
    MacAddress bridgeMac = MAC_BROADCAST;
    // Set by setBridgeMac until the spanning tree takes it.
    std::optional<MacAddress> newBridgeMac;
    int rootPriority = STP_DEFAULT_PRIORITY;
    MacAddress rootMac = MAC_BROADCAST;
    bool topologyChange = false;
    bool helloExpired = true;
    bool helloCancelled = false;
    bool initExpired = true;
    bool initCancelled = false;
    int rootPathCost = 0;
    bool isRoot = true;
    bool firstInit = true;
    // Whole seconds.
    int maxAge = 20;
    int helloTime = 2;
    int forwardDelay = 15;
    bool maxAgeExpired = false;
    // A port reached forwarding through its transition timer.
    bool portForwarded = false;
    // A topology change notice sent towards the root and not yet acknowledged.
    bool tcnPending = false;
    // The root announces a topology change until then (ns).
    double topologyChangeUntil = -1.0;
    // The root's word carries the topology change flag.
    bool topologyChangeHeard = false;

private:
    StpState bridgeState = StpState::Blocking;
    C_MacTable macTable;
};
