#pragma once
// A router: any number of router interfaces (the loader adds them), the
// router IP service (kept in a slot of its own; the device's IP slot stays
// empty), ICMP, UDP, RIP on UDP port 520, and a ping (time-out 2 s, count 3)
// with its tracert.
#include <memory>
#include <string>
#include <vector>

#include "net/c_device.h"

class C_InterfaceRouter;
class C_Ping;
class C_ServiceIpRouter;
class C_ServiceRip;
class C_Tracert;

// A configured static route. The gateway form has a next hop and the
// interface whose network holds it; the interface form has next hop 0.0.0.0
// and forwards to the destination itself. The router keeps the list and
// installs each route in its table while the route's interface is usable.
struct C_StaticRoute {
    IpAddress network;
    IpAddress mask;
    IpAddress nextHop;
    int interfaceIndex = 0;
    int distance = 1;
    bool operator==(const C_StaticRoute&) const = default;
};

inline constexpr int STATIC_ROUTE_METRIC = 1;
inline constexpr const char* DEFAULT_HOSTNAME = "Router";

class C_Router : public C_Device {
public:
    C_Router(C_ModelEvents& events, const std::string& name);
    ~C_Router() override;

    int addInterface(MacAddress mac) override;
    void receiveIp(std::unique_ptr<C_Packet> packet) override;
    bool isOwnAddress(IpAddress ip) const override;
    // The address of that interface; 0.0.0.0 for an index the router lacks.
    void getInterfaceAddress(IpAddress& out, int interfaceIndex) const override;

    // Null unless 0 <= i < count.
    C_InterfaceRouter* getRouterInterface(int i) const;
    // Index of the interface with that MAC, or -1.
    int findInterfaceByMac(MacAddress mac) const;
    // Index of the first interface whose address AND mask equals the
    // network, or -1.
    int findInterfaceByNetwork(IpAddress network) const;

    // Configured static routes, in the order they were added.
    const std::vector<C_StaticRoute>& staticRoutes() const { return staticRoutes_; }
    // Appends the route unless the same one is configured already (false
    // then) and installs it if its interface is usable.
    bool addStaticRoute(const C_StaticRoute& route);
    // Removes the first configured route with that network, mask and
    // gateway (or, for the second, of the interface form on that
    // interface) and its entry in the table; false if there is none.
    bool removeStaticRouteVia(IpAddress network, IpAddress mask, IpAddress gateway);
    bool removeStaticRouteOn(IpAddress network, IpAddress mask, int interfaceIndex);
    // Removes exactly that configured route and its entry; false if absent.
    bool removeStaticRoute(const C_StaticRoute& route);
    // Removes the last interface with every route through it and the
    // static routes configured on it. Refused (false) without interfaces
    // or while the last one has a cable.
    bool removeLastInterface();
    // Puts the configured routes of that interface that are missing into
    // the table; the interface calls it when it becomes usable.
    void installStaticRoutes(int interfaceIndex);
    // True when the route's entry is in the table.
    bool isInstalled(const C_StaticRoute& route) const;

    // The name of the console's prompt and of the running configuration;
    // the device name is not touched.
    const std::string& getHostname() const { return hostname; }
    void setHostname(const std::string& newName) { hostname = newName; }

    C_ServiceIcmp* getIcmpService() const override { return icmpService.get(); }
    C_ServiceUdp* getUdpService() const override { return udpService.get(); }
    C_ServiceIpRouter* getIpRouterService() const { return ipRouterService.get(); }
    C_ServiceRip* getRipService() const { return ripService.get(); }
    C_Ping& getPing() { return *ping; }
    C_Tracert& getTracert() { return *tracert; }

private:
    void uninstall(const C_StaticRoute& route);

    std::vector<C_StaticRoute> staticRoutes_;
    std::string hostname = DEFAULT_HOSTNAME;
    std::unique_ptr<C_ServiceIpRouter> ipRouterService;
    std::unique_ptr<C_ServiceIcmp> icmpService;
    std::unique_ptr<C_ServiceUdp> udpService;
    std::unique_ptr<C_ServiceRip> ripService;
    std::unique_ptr<C_Ping> ping;
    std::unique_ptr<C_Tracert> tracert;
};
