#include "console/c_hostconsole.h"

#include <cstdio>

#include "net/c_arpcache.h"
#include "devices/c_host.h"
#include "services/c_ping.h"
#include "services/c_tracert.h"
#include "devices/c_servicedhcpclient.h"

namespace {
constexpr const char* UNKNOWN_COMMAND = "!! Neznamy prikaz resp.nie je implementovany v aplikacii!!!";

std::string adapterLine(int index)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "Ethernet adapter local( %d ):", index);
    return buf;
}
}  // namespace

void C_HostConsole::execute(std::int32_t code, const Params& params, int paramCount)
{
    switch (code) {
    case PING:
    case PING_NO_LIMIT:
        ping(params[0], code == PING_NO_LIMIT);
        return;
    case TRACERT: {
        // "tracert -h N TARGET" or "tracert TARGET".
        int hops = TRACERT_MAX_HOPS;
        if (paramCount >= 2 && !C_Tracert::parseHops(params[0], hops)) {
            appendText(std::string("\r\n") + TRACERT_BAD_HOPS + "\r\n\r\n");
            break;
        }
        tracert(params[paramCount >= 2 ? 1 : 0], hops);
        return;
    }
    case IPCONFIG_RENEW: {
        bool renewed = false;
        runOnModel([&] {
            auto* host = dynamic_cast<C_Host*>(device());
            if (host && host->getDhcpClient()) {
                host->getDhcpClient()->renew();
                renewed = true;
            }
        });
        if (!renewed)
            appendText("DHCP client service is not running on this machine!!!\r\n");
        break;
    }
    case IPCONFIG:
    case IPCONFIG_ALL:
        appendText(ipconfigText(code == IPCONFIG_ALL));
        break;
    case ARP_A:
        appendText(arpText());
        break;
    case EXIT:
        appendPrompt();
        if (onHide)
            onHide();
        return;
    default:
        appendText(std::string("\r\n") + UNKNOWN_COMMAND + "\r\n\r\n");
        break;
    }
    appendPrompt();
}

std::string C_HostConsole::ipconfigText(bool all)
{
    std::string out = "\r\nIP configuration\r\n\r\n";
    runOnModel([&] {
        C_Device* d = device();
        if (!d)
            return;
        if (all)
            out += "\tHost Name..........: " + d->getName() + "\r\n\r\n";
        for (int i = 0; i < d->getInterfaceCount(); ++i) {
            C_Interface* in = d->getInterface(i);
            if (in->linkState != LINK_UP) {
                out += "\r\n" + adapterLine(i) + "\r\nMedia state . . . . . . :Media disconnected\r\n";
                continue;
            }
            out += adapterLine(i) + "\r\n\r\n";
            if (all)
                out += "\tPhysical Address..: " + in->getMac().text() + "\r\n";
            out += "\tIP address......: " + formatIp(in->getIp()) + "\r\n";
            out += "\tSubnet Mask.....: " + formatIp(in->getIpMask()) + "\r\n";
            const RouteEntry* gateway = nullptr;
            for (const RouteEntry& r : d->getRouteTable().getEntries())
                if (r.network.isZero() && r.mask.isZero()) {
                    gateway = &r;
                    break;
                }
            if (gateway) {
                out += "\tDefault Gateway.: " + formatIp(gateway->nextHop) + "\r\n";
                break;  // the listing ends with the first gateway
            }
            if (all)
                out += "\tDefault Gateway.: \r\n";
        }
    });
    return out;
}

std::string C_HostConsole::arpText()
{
    std::string out;
    runOnModel([&] {
        C_Device* d = device();
        if (!d)
            return;
        for (int i = 0; i < d->getInterfaceCount(); ++i) {
            out += "Interface  ....: " + formatIp(d->getInterface(i)->getIp()) + "\r\n\r\n";
            out += "Net Address\tPhysical Address\r\n";
            bool any = false;
            for (const ArpEntry& e : d->getArpCache().getEntries()) {
                if (!e.used)
                    continue;
                out += formatIp(e.ip) + "\t" + e.mac.text() + "\r\n";
                any = true;
            }
            if (!any)
                out += "No item in Arp Cache";
            out += "\r\n";
        }
    });
    return out;
}

void C_HostConsole::ping(const std::string& target, bool noLimit)
{
    IpAddress ip;
    const bool isAddress = parseIp(target, ip);
    // Busy before the process can run: it clears the flag when it ends.
    setBusy(true);
    bool started = false;
    runOnModel([&] {
        auto* host = dynamic_cast<C_Host*>(device());
        if (!host)
            return;
        C_Ping& p = host->getPing();
        if (!(isAddress ? p.setTargetIp(ip) : p.setTargetName(target)))
            return;
        if (noLimit)
            p.setCount(0);
        started = p.start();
    });
    refusedUnlessStarted(started);
}

void C_HostConsole::tracert(const std::string& target, int hops)
{
    IpAddress ip;
    const bool isAddress = parseIp(target, ip);
    setBusy(true);
    bool started = false;
    runOnModel([&] {
        auto* host = dynamic_cast<C_Host*>(device());
        if (!host)
            return;
        C_Tracert& t = host->getTracert();
        if (isAddress) {
            started = t.startByIp(ip, hops);
        } else if (!t.isRunning()) {
            // A name that fails prints its message and frees the console.
            t.startByName(target, hops);
            started = true;
        }
    });
    refusedUnlessStarted(started);
}

void C_HostConsole::refusedUnlessStarted(bool started)
{
    // A command already running keeps the ping and the tracert: the console
    // stays free.
    if (started)
        return;
    setBusy(false);
    appendPrompt();
}

void C_HostConsole::interruptCommand()
{
    runOnModel([&] {
        auto* host = dynamic_cast<C_Host*>(device());
        if (!host)
            return;
        C_Ping& p = host->getPing();
        if (p.getCount() == 0)
            p.setCount(1);
        host->getTracert().interrupt();
    });
}
