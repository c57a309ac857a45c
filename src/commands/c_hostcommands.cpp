/*
 * Answers the host console's commands. Both entry points lead to run(), one with a device and a
 * console wrapped around its channel, the other with a null device and the caller's console. The
 * ipconfig and arp texts are built as one string from the device's state, printed, and followed by
 * a prompt. Ping and tracert only get started here: the console is marked busy first, and a probe
 * that starts takes over the output and the release of the console.
 */
#include "commands/c_hostcommands.h"

#include <cstdio>
#include <string>

#include "base/consoletexts.h"
#include "commands/c_channelconsole.h"
#include "devices/c_host.h"
#include "devices/c_servicedhcpclient.h"
#include "net/c_arpcache.h"
#include "services/c_ping.h"
#include "services/c_tracert.h"

using namespace host_command;

namespace {

std::string adapterLine(int index)
{
    // The fixed text takes 27 characters and an int at most 11, so with the terminator 39 of the
    // 48 bytes are used.
    char buf[48];
    std::snprintf(buf, sizeof buf, "Ethernet adapter local( %d ):", index);
    return buf;
}

std::string ipconfigText(const C_Device& d, bool all)
{
    std::string out = "\r\nIP configuration\r\n\r\n";
    if (all)
        out += "\tHost Name..........: " + d.getName() + "\r\n\r\n";
    for (int i = 0; i < d.getInterfaceCount(); ++i) {
        const C_Interface* in = d.getInterface(i);
        // An interface without a link gets its two lines and is passed over, so the default
        // gateway can first appear under a linked one.
        if (!in->isLinked()) {
            out += "\r\n" + adapterLine(i) + "\r\nMedia state . . . . . . :Media disconnected\r\n";
            continue;
        }
        out += adapterLine(i) + "\r\n\r\n";
        if (all)
            out += "\tPhysical Address..: " + in->getMac().text() + "\r\n";
        out += "\tIP address......: " + formatConsoleIp(in->getIp()) + "\r\n";
        out += "\tSubnet Mask.....: " + formatConsoleIp(in->getIpMask()) + "\r\n";
        // The default route needs both a zero network and a zero mask. The first such entry in
        // table order gives the gateway shown.
        const RouteEntry* gateway = nullptr;
        for (const RouteEntry& r : d.getRouteTable().getEntries())
            if (r.network.isZero() && r.mask.isZero()) {
                gateway = &r;
                break;
            }
        if (gateway) {
            out += "\tDefault Gateway.: " + formatConsoleIp(gateway->nextHop) + "\r\n";
            break;  // the listing ends with the first gateway
        }
        if (all)
            out += "\tDefault Gateway.: \r\n";
    }
    return out;
}

std::string arpText(C_Device& d)
{
    std::string out;
    for (int i = 0; i < d.getInterfaceCount(); ++i) {
        out += "Interface  ....: " + formatConsoleIp(d.getInterface(i)->getIp()) + "\r\n\r\n";
        out += "Net Address\tPhysical Address\r\n";
        // Tracks whether a used entry was printed; slots not in use are skipped, so a cache that
        // has entries can still print the empty text.
        bool any = false;
        for (const ArpEntry& e : d.getArpCache().getEntries()) {
            if (!e.used)
                continue;
            out += formatConsoleIp(e.ip) + "\t" + e.mac.text() + "\r\n";
            any = true;
        }
        if (!any)
            out += "No item in Arp Cache";
        out += "\r\n";
    }
    return out;
}

bool startPing(C_Host* host, const std::string& target, bool noLimit)
{
    // False tells the caller that nothing runs, so it must free the console itself.
    if (!host)
        return false;
    IpAddress ip;
    const bool isAddress = parseConsoleIp(target, ip);
    C_Ping& p = host->getPing();
    if (!(isAddress ? p.setTargetIp(ip) : p.setTargetName(target)))
        return false;
    // A count of 0 means no limit, and Ctrl+C looks for that value. It is set only after the
    // target was accepted, so a refused ping leaves the count alone.
    if (noLimit)
        p.setCount(0);
    return p.start();
}

bool startTracert(C_Host* host, const std::string& target, int hops)
{
    if (!host)
        return false;
    IpAddress ip;
    C_Tracert& t = host->getTracert();
    if (parseConsoleIp(target, ip))
        return t.startByIp(ip, hops);
    // Tested before the name is tried, because the name path below reports true whatever happens
    // and would leave the busy flag set for a tracert that never began.
    if (t.isRunning())
        return false;
    // A name that fails prints its message and frees the console.
    t.startByName(target, hops);
    return true;
}

void run(C_Device* device, C_ConsoleOutput& console, const ConsoleCommand& command)
{
    // Null both for a missing device and for one that is not a host; the probes, Ctrl+C and the
    // DHCP branch each test it.
    auto* host = dynamic_cast<C_Host*>(device);
    const ConsoleCommand::Words& words = command.words;
    // A ping or tracert owns the console from before its process can run: it
    // clears the flag when it ends. One that did not start (a command already
    // running keeps it) releases the console with a prompt.
    const auto probe = [&](auto start) {
        console.setBusy(true);
        if (start())
            return;
        console.setBusy(false);
        console.appendPrompt();
    };
    switch (command.code) {
    case INTERRUPT:
        if (host) {
            C_Ping& p = host->getPing();
            // Only an endless ping is changed: a count of 1 in place of 0 gives it a limit to end
            // at. A ping with a count runs on.
            if (p.getCount() == 0)
                p.setCount(1);
            host->getTracert().interrupt();
        }
        return;
    case PING:
    case PING_NO_LIMIT:
        probe([&] { return startPing(host, words[0], command.code == PING_NO_LIMIT); });
        return;
    case TRACERT: {
        // "tracert -h N TARGET" or "tracert TARGET".
        int hops = TRACERT_MAX_HOPS;
        if (command.wordCount >= 2 && !C_Tracert::parseHops(words[0], hops)) {
            console.appendText(std::string("\r\n") + TRACERT_BAD_HOPS + "\r\n\r\n");
            break;
        }
        probe([&] { return startTracert(host, words[command.wordCount >= 2 ? 1 : 0], hops); });
        return;
    }
    case IPCONFIG_RENEW:
        if (host && host->getDhcpClient())
            host->getDhcpClient()->renew();
        else
            console.appendText("DHCP client service is not running on this machine!!!\r\n");
        break;
    case IPCONFIG:
    case IPCONFIG_ALL:
        console.appendText(device ? ipconfigText(*device, command.code == IPCONFIG_ALL)
                                  : std::string("\r\nIP configuration\r\n\r\n"));
        break;
    case ARP_A:
        if (device)
            console.appendText(arpText(*device));
        break;
    default:
        console.appendText(std::string("\r\n") + consoleText(ConsoleText::HostUnknownCommand) + "\r\n\r\n");
        break;
    }
    // Reached by the commands that break. Ctrl+C and the probes return earlier, since a prompt
    // here would come before a running probe's output.
    console.appendPrompt();
}

}  // namespace

void runHostCommand(C_Device& device, const ConsoleCommand& command)
{
    C_ChannelConsole console(device);
    run(&device, console, command);
}

void runHostCommandWithoutDevice(C_ConsoleOutput& console, const ConsoleCommand& command)
{
    run(nullptr, console, command);
}
