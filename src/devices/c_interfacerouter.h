#pragma once
// The interface of a router: the link layer of C_IpInterface (frames for
// other stations dropped without a log line), plus:
// administrative shutdown, the RIP passive and split-horizon flags, the
// RIP network statements following the address, the connected route kept in
// step with the link, and proxy ARP for addresses that a route reaches
// through another interface.
//
// While the interface is not usable (shut down, unlinked or line protocol
// down) everything arriving on it or queued for it is dropped silently.
#include <memory>
#include <string>

#include "net/c_interface.h"

class C_InterfaceRouter : public C_IpInterface {
public:
    // Starts shut down and RIP-passive, with no address.
    C_InterfaceRouter(C_Device* device, int index, MacAddress mac);

    // 1: shut down (line protocol down); every route through the interface
    // leaves the table. 0: a linked interface with an address that was not
    // usable gains its connected route and its static routes and comes up;
    // one already up is left as it is.
    void setAdminShutdown(int flag);
    // Sets the address and mask; the connected route of the old network
    // makes way for the new one while the interface is usable.
    void setAddress(IpAddress ip, IpAddress mask);
    // Removes the address; the interface stops being usable and every
    // route through it leaves the table (static routes stay configured).
    void clearAddress();
    int getAdminShutdown() const { return adminShutdown; }
    void setRipPassive(int flag) { ripPassive = flag; }
    int getRipPassive() const { return ripPassive; }
    // 1: RIP leaves out of this interface's updates what it learned through
    // it (split horizon). 0 at creation.
    void setRipSplitHorizon(int flag) { ripSplitHorizon = flag; }
    int getRipSplitHorizon() const { return ripSplitHorizon; }
    bool isUsable() const;
    // As the interface's, and the RIP network statements follow the new
    // address.
    void setIpMask(IpAddress ip, IpAddress mask) override;

protected:
    // False when the interface stopped being usable; both queues are then
    // emptied (the caller drops what it holds).
    bool stillUsable() override;
    bool canAnnounce() const override { return isUsable(); }
    // The routes through the interface follow the link.
    void followLinkChange() override;
    // The route the IP service chose the interface by gives the next hop.
    void sendPacket(std::unique_ptr<C_Packet> packet) override;

private:
    // Replaces any connected route of the interface with the one of its
    // present network, then adds its static routes.
    void comeUp();

    int adminShutdown = 1;
    int ripPassive = 1;
    int ripSplitHorizon = 0;
};
