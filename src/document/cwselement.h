#pragma once
// The workspace elements of a topology document, as plain data: one element
// per device icon and one connection per drawn cable. The devices and
// cables themselves live in the simulation (created there from this data);
// an element only points to them.
//
// The device data are what a saved document stores for the element; they
// are filled when the element is created, refreshed from the device before
// saving, and read back when a document is opened.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ipaddress.h"

class C_Device;
class C_Connection;

// What the simulation made for an element. Shared by the element and the
// simulation's pending request for it; read and written on the simulation
// thread only, but for isMade, which any thread may ask. An element deleted
// before its request runs is cancelled.
struct ElementSlot {
    C_Device* device = nullptr;
    C_Connection* connection = nullptr;
    bool cancelled = false;

    void setDevice(C_Device* d)
    {
        device = d;
        made.store(d != nullptr, std::memory_order_release);
    }
    bool isMade() const { return made.load(std::memory_order_acquire); }

private:
    std::atomic<bool> made{false};
};

enum ElementKind : std::int32_t {
    KIND_PLACEHOLDER = -1,
    KIND_HOST = 0,
    KIND_HUB = 1,
    KIND_SWITCH = 2,
    KIND_MANAGED_SWITCH = 3,
    KIND_ROUTER = 4,
    KIND_CONNECTION = 5,
    KIND_NONE = 6,  // the selection tool
};

struct InterfaceData {
    IpAddress ip;
    IpAddress mask;
    std::string mac;
    bool operator==(const InterfaceData&) const = default;
};

struct SavedRoute {
    IpAddress network;
    IpAddress mask;
    IpAddress nextHop;
    std::int32_t metric = 0;
    std::int32_t interfaceIndex = 0;
    bool operator==(const SavedRoute&) const = default;
};

struct DeviceData {
    std::string name;
    IpAddress ip;
    IpAddress mask;
    IpAddress gateway;
    std::string mac;
    std::vector<InterfaceData> interfaces;  // routers
    std::vector<SavedRoute> routes;         // routers
    bool operator==(const DeviceData&) const = default;
};

// Ports of a hub, switch and managed switch; a host has one.
inline constexpr int LAYER2_PORT_COUNT = 8;

// What the second stream of a document keeps for a host: the services that
// run and their settings, and the settings of servers that were stopped.
struct HostSettings {
    // Service bits: 1 DHCP client, 2 DHCP server, 4 DNS client, 8 DNS
    // server, 16 HTTP client, 32 HTTP server.
    std::int32_t services = 0;
    // DHCP server: the pool's next address and mask, gateway, DNS servers;
    // each with its flag.
    IpAddress poolNext, poolMask, gateway, preferredDns, alternateDns;
    bool hasPool = false, hasGateway = false, hasPreferredDns = false, hasAlternateDns = false;
    std::vector<std::pair<std::string, IpAddress>> dnsRecords;   // DNS server: name, address
    std::vector<std::pair<std::string, std::string>> httpPages;  // HTTP server: path, text
    // Servers (2, 8, 32) that are not running but whose settings above are
    // kept, to come back when the server is started again.
    std::int32_t keptServers = 0;
    bool operator==(const HostSettings&) const = default;
};

struct StaticRoute {
    IpAddress network;
    IpAddress mask;
    IpAddress nextHop;
    std::int32_t interfaceIndex = 0;
    std::int32_t distance = 0;
    bool operator==(const StaticRoute&) const = default;
};

// ... and for a router: what its console configures.
struct RouterSettings {
    std::string hostname;  // empty: the console's own
    struct Interface {
        bool shutdown = true;
        bool ripPassive = true;
        bool splitHorizon = false;
        bool operator==(const Interface&) const = default;
    };
    std::vector<Interface> interfaces;  // in step with the router's interfaces
    bool ripEnabled = false;
    std::vector<IpAddress> ripNetworks;
    std::vector<StaticRoute> staticRoutes;
    bool operator==(const RouterSettings&) const = default;
};

struct DeviceSettings {
    // False when the document did not say (older documents, new elements):
    // the device is then made as the "Contents" data alone make it.
    bool known = false;
    HostSettings host;
    RouterSettings router;
    bool operator==(const DeviceSettings&) const = default;
};

class CWSElement {
public:
    CWSElement(std::uint32_t initNumber, std::int32_t initKind, std::int32_t initX = 0, std::int32_t initY = 0)
        : number(initNumber), kind(initKind), x(initX), y(initY)
    {
    }
    virtual ~CWSElement() = default;

    bool isDevice() const { return kind >= KIND_HOST && kind <= KIND_ROUTER; }

    std::uint32_t number;
    std::int32_t kind;
    std::int32_t x;
    std::int32_t y;
    DeviceData data;
    // Saved in the second stream (hosts and routers).
    DeviceSettings settings;
    // Host service bits last chosen in the host dialog (not saved).
    std::int32_t serviceFlags = 0;
    // The simulated device, once the simulation has made it (not owned;
    // simulation thread only).
    std::shared_ptr<ElementSlot> slot = std::make_shared<ElementSlot>();
    C_Device* device() const { return slot->device; }
};

class CWSConnection : public CWSElement {
public:
    CWSConnection(std::uint32_t initFirstNumber, std::uint32_t initSecondNumber)
        : CWSElement(0, KIND_CONNECTION), firstNumber(initFirstNumber), secondNumber(initSecondNumber)
    {
    }

    std::int32_t firstPort = -1;
    std::int32_t secondPort = -1;
    std::uint32_t firstNumber;
    std::uint32_t secondNumber;
    // The simulated cable, once made (not owned; simulation thread only).
    C_Connection* connection() const { return slot->connection; }
};
