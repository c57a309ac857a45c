#pragma once
// A router: any number of router interfaces (the loader adds them), the
// router IP service (kept in a slot of its own; the device's IP slot stays
// empty), ICMP, UDP, RIP on UDP port 520, and a ping (time-out 2 s, count 3)
// with its tracert.
#include <memory>
#include <string>

#include "devices/c_device.h"

class C_InterfaceRouter;
class C_Ping;
class C_ServiceIpRouter;
class C_ServiceRip;
class C_Tracert;

class C_Router : public C_Device {
public:
    explicit C_Router(const std::string& name);
    ~C_Router() override;

    int addInterface(const std::string& mac) override;
    bool isOwnAddress(IpAddress ip) const override;
    // The address of that interface; 0.0.0.0 for an index the router lacks.
    void getInterfaceAddress(IpAddress& out, int interfaceIndex) const override;

    // Null unless 0 <= i < count.
    C_InterfaceRouter* getRouterInterface(int i) const;
    // Index of the interface with that MAC, or -1.
    int findInterfaceByMac(const std::string& mac) const;
    // Index of the first interface whose address AND mask equals the
    // network, or -1.
    int findInterfaceByNetwork(IpAddress network) const;

    C_ServiceIpRouter* getIpRouterService() const { return ipRouterService.get(); }
    C_ServiceRip* getRipService() const { return ripService.get(); }
    C_Ping& getPing() { return *ping; }
    C_Tracert& getTracert() { return *tracert; }

private:
    std::unique_ptr<C_ServiceIpRouter> ipRouterService;
    std::unique_ptr<C_ServiceRip> ripService;
    std::unique_ptr<C_Ping> ping;
    std::unique_ptr<C_Tracert> tracert;
};
