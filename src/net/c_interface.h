#pragma once
// One interface of a device: its port, its queues, its processing unit and
// its process. Interface kinds supply the process body; host and router
// interfaces share theirs, the link layer of an IP device, as C_IpInterface.
//
// Costs: every received frame and every outgoing packet takes
// INTERFACE_FRAME_COST ns of the interface's facility.
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "kernel/entity.h"
#include "kernel/process.h"
#include "net/c_modelevents.h"
#include "net/c_port.h"
#include "protocols/c_packet.h"

class C_Device;
class C_Interface;

inline constexpr double INTERFACE_FRAME_COST = 50.0;
// How long an outgoing packet may wait for the ARP reply about its next hop,
// besides the time its interface spends reading the frames that arrive
// meanwhile (the reply may be among them: under a broadcast storm it
// queues behind every other station's request).
inline constexpr double ARP_WAIT_LIMIT = 25000.0;
// The longest wait whatever the reading time (an interface that never stops
// reading, as in a broadcast loop, still drops what it cannot send).
inline constexpr double ARP_WAIT_MOST = 1000000000.0;
inline constexpr int LINK_DOWN = 1;
inline constexpr int LINK_UP = 2;

// The process of an interface; runs the interface's body.
class C_InterfaceProcess : public _process {
public:
    explicit C_InterfaceProcess(C_Interface* interface);
    void body() override;
    C_Interface* interface;
};

// How an interface kind takes part in ARP; the path itself, shared by
// hosts and routers, is C_IpInterface::receiveArp.
struct ArpRules {
    // Hosts update the cache by MAC and let an overheard request take only
    // a free slot; routers write every sender to the next slot.
    bool hostLearning = true;
    // Answer requests for an address that a route reaches through another
    // interface (proxy ARP).
    bool proxy = false;
    // Log unanswered requests, unknown operations and each waiting packet
    // sent once its next hop resolves.
    bool verbose = true;
};

class C_Interface {
public:
    C_Interface(C_Device* device, int index, MacAddress mac);
    virtual ~C_Interface();
    C_Interface(const C_Interface&) = delete;
    C_Interface& operator=(const C_Interface&) = delete;

    // The body of the interface process.
    virtual void processBody() = 0;
    // A frame was put in the receive buffer: wakes the interface process.
    virtual void frameArrived() { port.wakeReader(); }

    virtual void setIpMask(IpAddress ip, IpAddress mask);
    void clearIp();
    void setMac(MacAddress mac);
    MacAddress getMac() const { return port.getMac(); }
    IpAddress getIp() const { return port.getIp(); }
    IpAddress getIpMask() const { return port.getIpMask(); }
    C_Port* getPort() { return &port; }
    const C_Port* getPort() const { return &port; }
    C_Device* getDevice() const { return device; }
    int getIndex() const { return index; }
    // An event of the device through its channel (c_modelevents.h).
    void log(EventKind kind, std::initializer_list<EventField> fields = {}) const
    {
        port.events().event(ModelEvent{kind, device, fields});
    }
    // False only when both address and mask are 0.0.0.0.
    bool hasAddress() const;

    // A cable is plugged in (link up); the line protocol comes up with it on
    // an addressed interface.
    bool isLinked() const { return linkState == LINK_UP; }
    bool isLineUp() const { return lineProtocol == LINK_UP; }
    virtual void linkUp();
    void linkDown();
    void disconnect();
    // Drops every frame still waiting for the cable, at the device.
    void dropUnsent(DropReason reason);

    // A packet for the interface process to send: joins the outgoing queue
    // and wakes the process.
    void queueOutgoing(std::unique_ptr<C_Packet> packet)
    {
        outgoingQueue.put(std::move(packet));
        outgoingQueue.wakeTaker();
    }
    // The outgoing queue, to look at (its length and statistics).
    const Queue& outgoing() const { return outgoingQueue; }
    // Appends the frame to the port's transmit buffer and wakes the
    // connection; without a connection or room the frame is dropped.
    void sendFrame(std::unique_ptr<C_Packet> frame);
    // Appends the frame to one of the port's two buffers; a full buffer
    // drops it, counts it and writes a log line at most once per
    // PORT_DROP_LOG_INTERVAL. False when the frame was dropped.
    bool bufferFrame(PortBuffer which, std::unique_ptr<C_Packet> frame);
    // A frame the cable brought: joins the receive buffer (bufferFrame),
    // then frameArrived().
    void acceptFromCable(std::unique_ptr<C_Packet> frame)
    {
        if (bufferFrame(PortBuffer::Receive, std::move(frame)))
            frameArrived();
    }
    // The frames the cable brought, oldest first (hubs and switches read
    // them for their forwarding process).
    bool hasReceivedFrame() const { return !port.receiveBuffer().empty(); }
    std::unique_ptr<C_Packet> takeReceivedFrame() { return port.takeFrom(PortBuffer::Receive); }
    // The current process holds the interface's facility for `ns`.
    void useInterfaceCpu(double ns);
    // A changed MAC or address is announced by a gratuitous ARP (a
    // broadcast request for the own address), which every station that
    // holds the address takes into its cache. The interface process sends
    // it at its next pass, once for changes made together, if the interface
    // is then linked, addressed and able to send.
    void requestAnnouncement();
    bool announcementPending() const { return announcePending; }

    _process* getProcess() const { return process.get(); }

    // Frames and packets the interface's facility has handled so far.
    long framesHandled() const { return interfaceCpu.numberOfReleases; }

    // A cable came or went and the device (hub, switch, spanning tree) has
    // not yet taken it into account.
    bool linkChangePending() const { return linkChanged == 1; }
    void markLinkChanged() { linkChanged = 1; }
    void clearLinkChange() { linkChanged = 0; }

private:
    int index;
    int lineProtocol = LINK_DOWN;
    int linkState = LINK_DOWN;
    C_Device* device;
    C_Port port;

protected:
    // Packets for the interface process to send (queueOutgoing).
    Inbox<C_Packet> outgoingQueue;

    // Drops every frame received and every packet queued to go out (link
    // down).
    void flushReceivedAndOutgoing(DropReason reason);
    void setLineProtocol(bool up) { lineProtocol = up ? LINK_UP : LINK_DOWN; }

    // False when the interface stopped being usable while its process held
    // (the kind then empties its queues); the ARP path then sends nothing.
    virtual bool stillUsable() { return true; }
    // Whether the kind may send an announcement now (a router interface:
    // only while usable).
    virtual bool canAnnounce() const { return true; }
    // Sends a pending announcement (the interface process, INTERFACE_FRAME_COST
    // ns of its facility); nothing when none is pending.
    void announceIfPending();

private:
    // Drops every packet in the queue for the reason.
    static void flushQueue(Inbox<C_Packet>& queue, const C_Device& where, DropReason reason);

    Facility interfaceCpu;
    bool announcePending = false;
    int linkChanged = 0;

protected:
    // Declared last: destroyed first, while the queues still exist.
    std::unique_ptr<C_InterfaceProcess> process;
};

class C_IpInterface;

// Drops pending packets that waited ARP_WAIT_LIMIT for their next hop.
class C_InterfaceTimeoutProcess : public _process {
public:
    explicit C_InterfaceTimeoutProcess(C_IpInterface* interface);
    void body() override;
    C_IpInterface* interface;
};

// The interface of an IP device (host, router): its process takes one
// received frame and one outgoing IP packet per pass. A received frame for
// its MAC or the broadcast is sorted by type: ARP to the ARP path, IP to the
// device's IP service, kinds the interface takes besides (a host's DHCP) to
// receiveOther; the rest is dropped. An outgoing packet goes to the kind's
// sendPacket, which picks the next hop. Pending packets wait ARP_WAIT_LIMIT
// ns beside the time spent reading frames for the ARP reply about theirs.
class C_IpInterface : public C_Interface {
public:
    C_IpInterface(C_Device* device, int index, MacAddress mac, ArpRules rules);

    void processBody() final;

    // The body of the timeout process: every pending packet that has waited
    // ARP_WAIT_LIMIT beyond the reading time since it came is dropped with
    // its log line.
    void expirePending();

protected:
    // Sends the packet to the next hop's MAC, or asks for it by ARP and
    // keeps the packet waiting.
    void sendToNextHop(std::unique_ptr<C_Packet> packet, IpAddress nextHop);

    // Ethernet types taken besides IP and ARP.
    virtual bool takesType(int) const { return false; }
    // A decapsulated frame of such a type.
    virtual void receiveOther(int type, std::unique_ptr<C_Packet> frame);
    // A frame for another station arrived; it is dropped after this.
    virtual void foreignFrame(MacAddress) {}
    // A cable came or went (linkChangePending) before this pass.
    virtual void followLinkChange() {}
    // An outgoing IP packet, after INTERFACE_FRAME_COST ns of the facility:
    // the kind picks its next hop (sendToNextHop) or drops it.
    virtual void sendPacket(std::unique_ptr<C_Packet> packet) = 0;

private:
    struct PendingPacket {
        std::unique_ptr<C_Packet> packet;
        double enqueued;
        IpAddress nextHop;
        // readingTime when the packet came.
        double readingBefore;
    };

    void receiveFrame(std::unique_ptr<C_Packet> frame);
    // A decapsulated ARP message from srcMac. Learns the sender by the
    // interface kind's rules, answers a request for the own address (or,
    // with proxy ARP, one routed behind another interface) and, on a reply,
    // sends every waiting packet whose next hop now resolves.
    void receiveArp(std::unique_ptr<C_Packet> message, MacAddress srcMac);
    void learnFromArp(MacAddress mac, IpAddress ip, bool overheard);
    // Sends, in their order, the waiting packets whose next hop resolves.
    void sendResolvedPending();
    // The packet goes out to dstMac as an IP frame.
    void sendIp(std::unique_ptr<C_Packet> packet, MacAddress dstMac);

    ArpRules arpRules;
    std::list<PendingPacket> pendingPackets;
    // Facility time spent on received frames, ns, since the interface began.
    double readingTime = 0.0;
    // Declared last: destroyed first, while the pending packets still exist.
    std::unique_ptr<C_InterfaceTimeoutProcess> timeoutProcess;
};
