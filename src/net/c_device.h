#pragma once
// Base of every network device: name, interfaces, CPU, routing table and
// the slots that IP devices fill with their services. A device belongs to
// the simulation of the channel it is made with, for its whole life.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ipaddress.h"
#include "net/c_cpu.h"
#include "net/c_interface.h"
#include "net/c_modelevents.h"
#include "net/c_routetable.h"

class C_AppService;
class C_ArpCache;
class C_Service;
class C_ServiceIcmp;
class C_ServiceTcp;
class C_ServiceUdp;

// Discards the packet, counted as drop() counts it, and reports it to the
// device's channel as dropped there.
void dropAt(const C_Device& where, std::unique_ptr<C_Packet> packet, DropReason reason);

class C_Device {
public:
    C_Device(C_ModelEvents& events, const std::string& name);
    virtual ~C_Device();
    C_Device(const C_Device&) = delete;
    C_Device& operator=(const C_Device&) = delete;

    // Creates the next interface of the device's own kind; returns the new
    // number of interfaces.
    virtual int addInterface(MacAddress mac) = 0;
    virtual bool isOwnAddress(IpAddress ip) const = 0;
    // The source address of packets the device originates through that
    // interface.
    virtual void getInterfaceAddress(IpAddress& out, int interfaceIndex) const = 0;

    // Where the device and everything it holds report (c_modelevents.h).
    C_ModelEvents& events() const { return *channel; }
    CSimulation& simulation() const { return channel->simulation(); }

    const std::string& getName() const { return name; }
    void setName(const std::string& text) { name = text; }
    C_RouteTable& getRouteTable() { return *routeTable; }
    const C_RouteTable& getRouteTable() const { return *routeTable; }
    C_ArpCache& getArpCache() { return *arpCache; }
    int getInterfaceCount() const { return int(interfaces.size()); }
    // Null unless 0 <= i < count.
    C_Interface* getInterface(int i) const
    {
        return i >= 0 && i < getInterfaceCount() ? interfaces[std::size_t(i)].get() : nullptr;
    }

    void setPreferredDns(IpAddress ip);
    void setAlternateDns(IpAddress ip);
    IpAddress getPreferredDns() const { return preferredDns; }
    IpAddress getAlternateDns() const { return alternateDns; }

    // The identification of the next IP datagram the device sends: a
    // counter of its own, 1 to 65535 and round again.
    int nextIpIdentification()
    {
        ipIdentification = ipIdentification % 0xFFFF + 1;
        return ipIdentification;
    }

    // The rule of IP devices: the limited broadcast, or the address of any
    // interface.
    bool isBroadcastOrInterfaceAddress(IpAddress ip) const;

    // Index of the first interface whose network holds the address, or -1.
    int findInterfaceForAddress(IpAddress ip) const;

    // The service slots: a device kind that has a service owns it and
    // returns it here; the rest are null.
    virtual C_Service* getIpService() const { return nullptr; }
    virtual C_ServiceIcmp* getIcmpService() const { return nullptr; }
    virtual C_ServiceUdp* getUdpService() const { return nullptr; }
    virtual C_ServiceTcp* getTcpService() const { return nullptr; }
    virtual C_AppService* getDnsClient() const { return nullptr; }
    // An IP packet that an interface received (Ethernet header off, the
    // interface's index set): to the device's IP service; a device without
    // one drops it.
    virtual void receiveIp(std::unique_ptr<C_Packet> packet);

    // An event of this device through its channel (c_modelevents.h).
    void log(EventKind kind, std::initializer_list<EventField> fields = {}) const
    {
        channel->event(ModelEvent{kind, this, fields});
    }

protected:
    // A new interface I(this, index, mac, extra...).
    template <class I, class... Extra>
    int appendInterface(MacAddress mac, Extra&&... extra)
    {
        interfaces.push_back(std::make_unique<I>(this, getInterfaceCount(), mac, std::forward<Extra>(extra)...));
        return getInterfaceCount();
    }

    C_ModelEvents* channel;
    std::string name;
    std::unique_ptr<C_ArpCache> arpCache;
    std::vector<std::unique_ptr<C_Interface>> interfaces;
    std::unique_ptr<C_Cpu> cpu;
    IpAddress preferredDns;
    IpAddress alternateDns;
    std::unique_ptr<C_RouteTable> routeTable;
    int ipIdentification = 0;
};
