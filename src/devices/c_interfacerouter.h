#pragma once
// The interface of a router. Link-level work as on a host (ARP, pending
// packets, handing IP packets to the router's IP service), plus:
// administrative shutdown, the RIP passive flag, the connected route kept in
// step with the link, and proxy ARP for addresses that a route reaches
// through another interface.
//
// While the interface is not usable (shut down, unlinked or line protocol
// down) everything arriving on it or queued for it is dropped silently.
#include <string>

#include "devices/c_interface.h"

class C_InterfaceRouter : public C_Interface {
public:
    // Starts shut down and RIP-passive, with no address.
    C_InterfaceRouter(C_Device* device, int index, const std::string& mac);

    void processBody() override;

    // 1: shut down (line protocol down). 0: a linked interface with an
    // address gains its connected route (even if one exists) and comes up.
    void setAdminShutdown(int flag);
    int getAdminShutdown() const { return adminShutdown; }
    void setRipPassive(int flag) { ripPassive = flag; }
    int getRipPassive() const { return ripPassive; }
    bool isUsable() const;

    int adminShutdown = 1;
    int ripPassive = 1;

private:
    void addConnectedRoute();
    // Step 2 of the loop: the routes through the interface follow the link.
    void followLinkChange();
    void flushBoth();
    // False when the interface stopped being usable; both queues are then
    // emptied (the caller drops what it holds).
    bool stillUsable();
    void receiveFrame(C_Packet* frame);
    void receiveArp(C_Packet* request, const std::string& srcMac);
    void sendPacket(C_Packet* packet);
};
