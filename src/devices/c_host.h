#pragma once
// An end station: one host interface, the IP, ICMP, UDP (and, once it
// exists, TCP) services, the ping command and the slots of the optional
// application services.
#include <memory>
#include <string>

#include "devices/c_device.h"

class C_Ping;
class C_ServiceIpHost;
class C_Tracert;

class C_Host : public C_Device {
public:
    C_Host(const std::string& name, const std::string& mac);
    ~C_Host() override;

    int addInterface(const std::string& mac) override;
    bool isOwnAddress(IpAddress ip) const override;
    // Hosts send from interface 0 whatever the index.
    void getInterfaceAddress(IpAddress& out, int interfaceIndex) const override;

    // Replaces the first default route; nothing happens while interface 0
    // has no address.
    void setDefaultGateway(IpAddress gateway);
    void getDefaultGateway(IpAddress& out) const;

    C_Ping& getPing() { return *ping; }
    C_Tracert& getTracert() { return *tracert; }
    C_ServiceIpHost* getIpServiceHost() const;

    // Application services; null while absent.
    C_Service* getDhcpClient() const { return dhcpClient.get(); }
    C_Service* getDhcpServer() const { return dhcpServer.get(); }
    C_AppService* getDnsServer() const { return dnsServer.get(); }
    C_AppService* getHttpServer() const { return httpServer.get(); }
    C_AppService* getHttpClient() const { return httpClient.get(); }
    bool hasDhcpClient() const { return dhcpClient != nullptr; }
    bool hasDhcpServer() const { return dhcpServer != nullptr; }
    bool hasDnsServer() const { return dnsServer != nullptr; }
    bool hasHttpServer() const { return httpServer != nullptr; }
    bool hasHttpClient() const { return httpClient != nullptr; }

protected:
    std::unique_ptr<C_Ping> ping;
    std::unique_ptr<C_Tracert> tracert;
    std::unique_ptr<C_Service> dhcpClient;
    std::unique_ptr<C_Service> dhcpServer;
    std::unique_ptr<C_AppService> dnsServer;
    std::unique_ptr<C_AppService> httpServer;
    std::unique_ptr<C_AppService> httpClient;
};
