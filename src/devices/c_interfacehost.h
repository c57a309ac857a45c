#pragma once
// The interface of a host: the link layer of C_IpInterface, plus DHCP frames
// to the host's DHCP server or client, a log line for each frame meant for
// another station, and the next hop of an outgoing packet from the own
// network or the route table.
#include <memory>
#include <string>

#include "net/c_interface.h"

class C_Host;

class C_InterfaceHost : public C_IpInterface {
public:
    // The port starts with a pseudo-random 169.a.b.c/16 address (no log
    // line; the line protocol stays down). DHCP frames go to the host's
    // DHCP server or client.
    C_InterfaceHost(C_Device* device, int index, MacAddress mac, C_Host& host);

    // The connected route follows the address: a new address or mask
    // removes the old one's route and, on a linked interface, adds the
    // new one's.
    void setIpMask(IpAddress ip, IpAddress mask) override;
    void linkUp() override;

protected:
    bool takesType(int type) const override;
    void receiveOther(int type, std::unique_ptr<C_Packet> frame) override;
    void foreignFrame(MacAddress dstMac) override;
    // A linked interface sends to the destination on its own network, else
    // to the next hop of its route.
    void sendPacket(std::unique_ptr<C_Packet> packet) override;

private:
    void addConnectedRoute();
    void removeConnectedRoute(IpAddress ip, IpAddress mask);

    C_Host& host;
};
