/*
 * Copies the settings of hosts and routers into plain structures and applies such structures to
 * devices again. For hosts, the reader sees only servers that exist at that moment, so
 * keepStoppedServers carries the contents of absent ones over from an earlier snapshot. Restoring
 * a host creates the missing services and fills the new servers. Restoring a router follows a
 * fixed order, because adding RIP networks changes state that later steps set back to the saved
 * values.
 */
#include "app/c_devicesettings.h"

#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "devices/c_servicedhcpserver.h"
#include "devices/c_servicerip.h"
#include "net/c_routetable.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

HostSettings readHostSettings(const C_Host& host)
{
    HostSettings s;
    s.services = host.serviceBits();
    // A server the host lacks leaves its fields at their defaults.
    if (const C_ServiceDhcpServer* dhcp = host.getDhcpServer()) {
        const DhcpConfiguration& c = dhcp->getConfiguration();
        s.poolNext = c.poolNext;
        s.poolMask = c.poolMask;
        s.hasPool = c.poolConfigured != 0;
        s.gateway = c.gateway;
        s.hasGateway = c.hasGateway != 0;
        s.preferredDns = c.preferredDns;
        s.hasPreferredDns = c.hasPreferredDns != 0;
        s.alternateDns = c.alternateDns;
        s.hasAlternateDns = c.hasAlternateDns != 0;
    }
    if (const C_ServiceDnsServer* dns = host.getDnsServer())
        for (const DnsRecord& r : dns->getRecords())
            s.dnsRecords.emplace_back(r.name, r.address);
    if (const C_ServiceHttpServer* http = host.getHttpServer())
        for (const HttpPage& p : http->getPages())
            s.httpPages.emplace_back(p.path, p.content);
    return s;
}

void keepStoppedServers(HostSettings& fresh, const HostSettings& previous)
{
    // A kept bit survives only while that server is absent from the fresh snapshot. With DHCP and
    // DNS kept and DNS running again, only DHCP remains, and the DNS records just read are not
    // overwritten.
    const std::int32_t kept = previous.keptServers & ~fresh.services;
    if (kept & DHCP_SERVER) {
        fresh.poolNext = previous.poolNext;
        fresh.poolMask = previous.poolMask;
        fresh.hasPool = previous.hasPool;
        fresh.gateway = previous.gateway;
        fresh.hasGateway = previous.hasGateway;
        fresh.preferredDns = previous.preferredDns;
        fresh.hasPreferredDns = previous.hasPreferredDns;
        fresh.alternateDns = previous.alternateDns;
        fresh.hasAlternateDns = previous.hasAlternateDns;
    }
    if (kept & DNS_SERVER)
        fresh.dnsRecords = previous.dnsRecords;
    if (kept & HTTP_SERVER)
        fresh.httpPages = previous.httpPages;
    // Storing the remaining bits lets the next snapshot carry the same contents on.
    fresh.keptServers = kept;
}

void restoreHostSettings(C_Host& host, const HostSettings& s)
{
    // Each service is created only if its bit is set and the host has none. A service already
    // present keeps its current settings, and none is removed.
    if ((s.services & DHCP_CLIENT) && !host.getDhcpClient())
        host.createDhcpClient();
    // The && order matters: the server is created only when wanted and absent, and the pointer is
    // fetched only after creation returned Ok.
    if ((s.services & DHCP_SERVER) && !host.getDhcpServer() && host.createDhcpServer() == ResultCode::Ok) {
        C_ServiceDhcpServer* dhcp = host.getDhcpServer();
        dhcp->start();
        if (s.hasPool)
            dhcp->setPool(s.poolNext, s.poolMask);
        if (s.hasGateway)
            dhcp->setGateway(s.gateway);
        if (s.hasPreferredDns)
            dhcp->setPreferredDnsServer(s.preferredDns);
        if (s.hasAlternateDns)
            dhcp->setAlternateDnsServer(s.alternateDns);
    }
    if ((s.services & DNS_CLIENT) && !host.getDnsClient())
        host.createDnsClient();
    if ((s.services & DNS_SERVER) && !host.getDnsServer() && host.createDnsServer() == ResultCode::Ok) {
        host.getDnsServer()->start();
        for (const auto& [name, address] : s.dnsRecords)
            host.getDnsServer()->addRecord(name, address);
    }
    if ((s.services & HTTP_CLIENT) && !host.getHttpClient())
        host.createHttpClient();
    if ((s.services & HTTP_SERVER) && !host.getHttpServer() && host.createHttpServer() == ResultCode::Ok) {
        host.getHttpServer()->start();
        for (const auto& [path, text] : s.httpPages)
            host.getHttpServer()->addPage(path, text);
    }
}

RouterSettings readRouterSettings(C_Router& router)
{
    RouterSettings s;
    for (int i = 0; i < router.getInterfaceCount(); ++i) {
        const C_InterfaceRouter* in = router.getRouterInterface(i);
        // Entries are pushed in index order, and restoreRouterSettings relies on position i
        // meaning interface i.
        s.interfaces.push_back({in->getAdminShutdown() != 0, in->getRipPassive() != 0, in->getRipSplitHorizon() != 0});
    }
    const C_ServiceRip* rip = router.getRipService();
    s.ripEnabled = rip->isEnabled();
    s.ripNetworks.assign(rip->getNetworks().begin(), rip->getNetworks().end());
    for (const C_StaticRoute& r : router.staticRoutes())
        s.staticRoutes.push_back({r.network, r.mask, r.nextHop, r.interfaceIndex, r.distance});
    s.hostname = router.getHostname();
    return s;
}

void restoreRouterSettings(C_Router& router, const RouterSettings& s)
{
    C_ServiceRip* rip = router.getRipService();
    // "network": the interface leaves passive mode and RIP comes on.
    for (IpAddress n : s.ripNetworks)
        rip->addNetwork(n);
    // Runs after the networks are added, so an interface saved as passive becomes passive again
    // although addNetwork took it out of that mode.
    for (std::size_t i = 0; i < s.interfaces.size(); ++i) {
        C_InterfaceRouter* in = router.getRouterInterface(int(i));
        // With four saved entries and two interfaces, the loop ends at i = 2 and ignores the rest.
        if (!in)
            break;
        in->setRipPassive(s.interfaces[i].ripPassive ? 1 : 0);
        in->setRipSplitHorizon(s.interfaces[i].splitHorizon ? 1 : 0);
        const int shutdown = s.interfaces[i].shutdown ? 1 : 0;
        // The setter is called only on a real change, so an interface already in the saved state
        // is left alone.
        if (in->getAdminShutdown() != shutdown)
            in->setAdminShutdown(shutdown);
    }
    // Adding networks switched RIP on, so a router saved with networks but RIP off needs the
    // disable here, after them.
    if (s.ripEnabled)
        rip->enable();
    else if (rip->isEnabled())
        rip->disable();
    // Routes whose interface index does not exist on this router are skipped.
    for (const StaticRoute& r : s.staticRoutes)
        if (router.getInterface(r.interfaceIndex))
            router.addStaticRoute(C_StaticRoute{r.network, r.mask, r.nextHop, r.interfaceIndex, r.distance});
    // An empty saved name leaves the router's present hostname in place.
    if (!s.hostname.empty())
        router.setHostname(s.hostname);
}
