/*
 * Puts an end station together and passes its traffic to the services it owns. The constructor
 * builds IP first, then ICMP, UDP and TCP on top of it, links IP back to those three, and then
 * adds the interface, ping and tracert. The create methods fill empty slots with application
 * services, binding DNS and HTTP to their ports, and answer Exists if the slot is taken. Incoming
 * packets go to the IP service, and the default gateway is kept as a route in the routing table.
 */
#include "devices/c_host.h"

#include <cassert>

#include "devices/c_interfacehost.h"
#include "devices/c_servicedhcpclient.h"
#include "devices/c_servicedhcpserver.h"
#include "net/c_arpcache.h"
#include "net/writelog.h"
#include "services/c_appservice.h"
#include "services/c_ping.h"
#include "services/c_servicednsclient.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpclient.h"
#include "services/c_servicehttpserver.h"
#include "services/c_serviceicmp.h"
#include "services/c_serviceiphost.h"
#include "services/c_servicetcp.h"
#include "services/c_serviceudp.h"
#include "services/c_tracert.h"

C_Host::C_Host(C_ModelEvents& events, const std::string& initName, MacAddress mac) : C_Device(events, initName)
{
    // Held under its concrete type until the setters below have run, because the ipService member
    // is only a C_Service. The other services need IP at construction and IP needs them
    // afterwards, so the links are made in two steps.
    auto ip = std::make_unique<C_ServiceIpHost>(this);
    icmpService = std::make_unique<C_ServiceIcmp>(this, ip.get());
    udpService = std::make_unique<C_ServiceUdp>(this, ip.get());
    tcpService = std::make_unique<C_ServiceTcp>(this, ip.get());
    ip->setIcmpService(icmpService.get());
    ip->setUdpService(udpService.get());
    ip->setTcpService(tcpService.get());
    ipService = std::move(ip);
    // A virtual call in a constructor runs C_Host's own version, even when a derived class
    // overrides it.
    addInterface(mac);
    ping = std::make_unique<C_Ping>(this, icmpService.get(), HOST_PING_TIMEOUT, PING_DEFAULT_COUNT);
    tracert = std::make_unique<C_Tracert>(*ping);
}

C_Host::~C_Host()
{
    // tracert was built on *ping, so it goes while ping still exists. The HTTP client, HTTP server
    // and DNS server go before the TCP and UDP services they were registered with.
    tracert.reset();
    httpClient.reset();
    httpServer.reset();
    dnsServer.reset();
    dhcpClient.reset();
    dhcpServer.reset();
    tcpService.reset();
    udpService.reset();
    ipService.reset();
    icmpService.reset();
}

ResultCode C_Host::createDnsClient()
{
    if (!udpService || !ipService) {
        log(EventKind::DnsClientNeedsServices);
        return ResultCode::MissingService;
    }
    if (dnsClient)
        return ResultCode::Exists;
    auto client = std::make_unique<C_ServiceDnsClient>(this);
    // The raw pointer registered here stays valid after the move below, which passes on ownership
    // and leaves the object where it is.
    udpService->registerApplication(client.get(), DNS_CLIENT_PORT);
    dnsClient = std::move(client);
    return ResultCode::Ok;
}

int C_Host::addInterface(MacAddress mac)
{
    const int n = appendInterface<C_InterfaceHost>(mac, *this);
    return n;
}

void C_Host::receiveIp(std::unique_ptr<C_Packet> packet)
{
    if (ipService)
        ipService->deliverIncoming(std::move(packet));
    else
        C_Device::receiveIp(std::move(packet));
}

bool C_Host::isOwnAddress(IpAddress ip) const
{
    return isBroadcastOrInterfaceAddress(ip);
}

void C_Host::getInterfaceAddress(IpAddress& out, int) const
{
    // Without an interface, out keeps the value the caller gave it.
    if (C_Interface* first = getInterface(0))
        out = first->getIp();
}

void C_Host::setDefaultGateway(IpAddress gateway)
{
    C_Interface* first = getInterface(0);
    if (!first || first->getIp().isZero())
        return;
    if (routeTable->lookupRoute(IP_ANY))
        routeTable->removeRoute(IP_ANY, IP_ANY);
    // 0.0.0.0 means no gateway.
    if (!gateway.isZero())
        routeTable->addRoute(IP_ANY, IP_ANY, gateway, 0, 0, 0, RouteSource::Static);
}

void C_Host::getDefaultGateway(IpAddress& out) const
{
    out = IP_ANY;
    // A default route has a zero network and a zero mask, as setDefaultGateway() adds it. The
    // first in table order wins, and out stays IP_ANY if there is none.
    for (const RouteEntry& r : routeTable->getEntries()) {
        if (r.network.isZero() && r.mask.isZero()) {
            out = r.nextHop;
            return;
        }
    }
}

ResultCode C_Host::createDhcpClient()
{
    // Debug builds stop here; with asserts disabled the check below returns MissingService
    // instead.
    assert(udpService && ipService);
    if (!udpService || !ipService)
        return ResultCode::MissingService;
    if (dhcpClient)
        return ResultCode::Exists;
    dhcpClient = std::make_unique<C_ServiceDhcpClient>(this);
    return ResultCode::Ok;
}

ResultCode C_Host::createDhcpServer()
{
    if (dhcpServer)
        return ResultCode::Exists;
    dhcpServer = std::make_unique<C_ServiceDhcpServer>(this);
    return ResultCode::Ok;
}

ResultCode C_Host::createDnsServer()
{
    if (dnsServer)
        return ResultCode::Exists;
    dnsServer = std::make_unique<C_ServiceDnsServer>(this);
    udpService->registerApplication(dnsServer.get(), DNS_SERVER_PORT);
    return ResultCode::Ok;
}

ResultCode C_Host::createHttpServer()
{
    if (httpServer)
        return ResultCode::Exists;
    httpServer = std::make_unique<C_ServiceHttpServer>(this);
    tcpService->registerApplication(httpServer.get(), HTTP_SERVER_PORT);
    return ResultCode::Ok;
}

ResultCode C_Host::createHttpClient()
{
    if (httpClient)
        return ResultCode::Exists;
    httpClient = std::make_unique<C_ServiceHttpClient>(this);
    tcpService->registerApplication(httpClient.get(), HTTP_CLIENT_PORT);
    return ResultCode::Ok;
}

int C_Host::serviceBits() const
{
    // The parentheses are needed, since ?: binds more loosely than |. A host with a DNS client and
    // an HTTP server yields DNS_CLIENT | HTTP_SERVER.
    return (dhcpClient ? DHCP_CLIENT : 0) | (dhcpServer ? DHCP_SERVER : 0) | (dnsClient ? DNS_CLIENT : 0) |
           (dnsServer ? DNS_SERVER : 0) | (httpClient ? HTTP_CLIENT : 0) | (httpServer ? HTTP_SERVER : 0);
}
