#pragma once
// An end station: one host interface, the IP, ICMP, UDP and TCP services,
// the ping command and the slots of the optional application services.
#include <memory>
#include <string>

#include "base/resultcode.h"
#include "base/servicebits.h"
#include "net/c_device.h"

class C_Ping;
class C_ServiceDhcpClient;
class C_ServiceDhcpServer;
class C_ServiceDnsServer;
class C_ServiceHttpClient;
class C_ServiceHttpServer;
class C_ServiceIpHost;
class C_Tracert;

class C_Host : public C_Device {
public:
    C_Host(C_ModelEvents& events, const std::string& name, MacAddress mac);
    ~C_Host() override;

    int addInterface(MacAddress mac) override;
    void receiveIp(std::unique_ptr<C_Packet> packet) override;
    bool isOwnAddress(IpAddress ip) const override;
    // Hosts send from interface 0 whatever the index.
    void getInterfaceAddress(IpAddress& out, int interfaceIndex) const override;

    // Replaces the first default route; 0.0.0.0 only removes it. Nothing
    // happens while interface 0 has no address.
    void setDefaultGateway(IpAddress gateway);
    void getDefaultGateway(IpAddress& out) const;

    C_Ping& getPing() { return *ping; }
    C_Tracert& getTracert() { return *tracert; }

    C_Service* getIpService() const override { return ipService.get(); }
    C_ServiceIcmp* getIcmpService() const override { return icmpService.get(); }
    C_ServiceUdp* getUdpService() const override { return udpService.get(); }
    C_ServiceTcp* getTcpService() const override { return tcpService.get(); }
    C_AppService* getDnsClient() const override { return dnsClient.get(); }

    // Creates the DNS client on UDP port 54: Ok created, Exists one exists,
    // MissingService (with a log line) without the UDP or IP service.
    ResultCode createDnsClient();

    // Application services; null while absent.
    C_ServiceDhcpClient* getDhcpClient() const { return dhcpClient.get(); }
    C_ServiceDhcpServer* getDhcpServer() const { return dhcpServer.get(); }
    C_ServiceDnsServer* getDnsServer() const { return dnsServer.get(); }
    C_ServiceHttpServer* getHttpServer() const { return httpServer.get(); }
    C_ServiceHttpClient* getHttpClient() const { return httpClient.get(); }
    bool hasDhcpClient() const { return dhcpClient != nullptr; }
    // The ServiceBit of every application service present.
    int serviceBits() const;

    // Creators of the application services: Ok created, Exists the slot is
    // filled, MissingService (DHCP client) without the UDP or IP service. The DHCP
    // client starts its first request at once; the servers start stopped.
    // Bindings: DHCP server frames 0x8888, DHCP client frames 0x8889, DNS
    // server UDP 53, HTTP server TCP 80, HTTP client TCP 1080.
    ResultCode createDhcpClient();
    ResultCode createDhcpServer();
    ResultCode createDnsServer();
    ResultCode createHttpServer();
    ResultCode createHttpClient();

protected:
    std::unique_ptr<C_AppService> dnsClient;
    std::unique_ptr<C_Service> ipService;
    std::unique_ptr<C_ServiceIcmp> icmpService;
    std::unique_ptr<C_ServiceUdp> udpService;
    std::unique_ptr<C_ServiceTcp> tcpService;
    std::unique_ptr<C_Ping> ping;
    std::unique_ptr<C_Tracert> tracert;
    std::unique_ptr<C_ServiceDhcpClient> dhcpClient;
    std::unique_ptr<C_ServiceDhcpServer> dhcpServer;
    std::unique_ptr<C_ServiceDnsServer> dnsServer;
    std::unique_ptr<C_ServiceHttpServer> httpServer;
    std::unique_ptr<C_ServiceHttpClient> httpClient;
};
