#pragma once
// The interface of a host. Its process takes one received frame and one
// outgoing IP packet per pass: it accepts frames for its MAC or the
// broadcast, answers and learns from ARP, hands IP packets to the host's IP
// service, resolves next hops and keeps packets waiting (ARP_WAIT_LIMIT ns
// beside the time spent reading frames) for the ARP reply about theirs.
#include <memory>
#include <string>

#include "net/c_interface.h"

class C_Host;

class C_InterfaceHost : public C_Interface {
public:
    // The port starts with a pseudo-random 169.a.b.c/16 address (no log
    // line; the line protocol stays down). DHCP frames go to the host's
    // DHCP server or client.
    C_InterfaceHost(C_Device* device, int index, MacAddress mac, C_Host& host);

    void processBody() override;
    // The connected route follows the address: a new address or mask
    // removes the old one's route and, on a linked interface, adds the
    // new one's.
    void setIpMask(IpAddress ip, IpAddress mask) override;
    void linkUp() override;

private:
    void receiveFrame(std::unique_ptr<C_Packet> frame);
    void sendPacket(std::unique_ptr<C_Packet> packet);
    void addConnectedRoute();
    void removeConnectedRoute(IpAddress ip, IpAddress mask);
    // Ethernet-encapsulates the IP packet to dstMac and sends it; a refused
    // header drops the packet.

    C_Host& host;
};
