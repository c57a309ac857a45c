/*
 * Finds the route to a host by driving the device's ping with a time to live that grows by one per
 * hop, and prints what each hop answered. A start by address schedules the process directly, a
 * start by name goes through the DNS client first and continues in onNameResolved. The trace
 * registers with the ping, starts it and sleeps until the ping wakes it; the hop's address and the
 * end flags are read after that. One trace runs at a time, and the ping's settings are put back at
 * its end.
 */
#include "services/c_tracert.h"

#include <cassert>
#include <charconv>
#include <cstdio>

#include "base/consoletexts.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"
#include "services/c_appservice.h"

namespace {

// The format must contain exactly four integer conversions, one per octet; text beyond 95
// characters is cut off.
std::string formatAddress(const char* format, IpAddress a)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a.octet(0), a.octet(1), a.octet(2), a.octet(3));
    return text;
}
}  // namespace

C_TracertProcess::C_TracertProcess(C_Tracert* initTracert)
    : _process("Tracert Process", &initTracert->ping.getDevice()->simulation()), tracert(initTracert)
{
}

void C_TracertProcess::body()
{
    tracert->run();
}

C_Tracert::C_Tracert(C_Ping& initPing) : ping(initPing), process(std::make_unique<C_TracertProcess>(this)) {}

C_Tracert::~C_Tracert()
{
    // The process ends first because its stack may be inside trace(). A trace cut short is still
    // registered, and the ping must not keep a pointer to this object.
    process.reset();
    if (registered)
        ping.clearTracert();
}

bool C_Tracert::parseHops(const std::string& text, int& hops)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be the number: "30" is accepted, while "30x" stops before the end and
    // " 30" fails at the blank. hops is written only on success.
    if (text.empty() || error != std::errc() || at != end || value < TRACERT_HOPS_LOWEST ||
        value > TRACERT_HOPS_HIGHEST)
        return false;
    hops = value;
    return true;
}

bool C_Tracert::startByIp(IpAddress ip, int hops)
{
    assert(hops >= TRACERT_HOPS_LOWEST && hops <= TRACERT_HOPS_HIGHEST);
    // A trace in progress waits passively for its ping: only a process that
    // has not started or has ended its trace is free.
    if (!process->idle() || registered)
        return false;
    targetIp = ip;
    targetName.clear();
    maxHops = hops;
    schedule(process.get(), 0.0);
    return true;
}

void C_Tracert::startByName(const std::string& name, int hops)
{
    targetName = name;
    hopsByName = hops;
    targetIp = IpAddress();
    // The cast also yields null when the device has no DNS client, so both cases end in the
    // refusal.
    if (auto* resolver = dynamic_cast<C_NameResolver*>(ping.getDevice()->getDnsClient())) {
        resolver->resolveName(name, this);
        return;
    }
    refuse("Error resolving name, DNS client does not exist on this device.\r\n");
}

void C_Tracert::onNameResolved(DnsResult result)
{
    if (result == DnsResult::Resolved) {
        // startByIp clears targetName, so the name is kept aside and put back once the trace has
        // been accepted.
        const std::string name = targetName;
        if (startByIp(resolvedIp, hopsByName))
            targetName = name;
        return;
    }
    refuse("Could not resolve hostname: '" + targetName + "'\r\nPlease check name and try again.\r\n");
}

void C_Tracert::refuse(const std::string& message)
{
    releaseConsole();
    print("\r\n");
    print(message);
    print("\r\n");
    prompt();
}

void C_Tracert::print(const std::string& text)
{
    const C_Device& device = *ping.getDevice();
    device.events().consoleAppendText(device, text);
}

void C_Tracert::prompt()
{
    const C_Device& device = *ping.getDevice();
    device.events().consoleAppendPrompt(device);
}

void C_Tracert::releaseConsole()
{
    const C_Device& device = *ping.getDevice();
    device.events().consoleSetBusy(device, false);
}

void C_Tracert::run()
{
    // The process never finishes: sleeping after each trace makes it idle again, as startByIp
    // requires for the next one.
    for (;;) {
        if (!simulationStopping)
            trace();
        passivate();
    }
}

void C_Tracert::trace()
{
    C_Device* device = ping.getDevice();
    // The console stays busy for the whole trace: it is released with the
    // closing line and the prompt.
    reached = 0;
    unreachable = 0;
    // An own or broadcast address is not probed, but the trace still passes through the common
    // ending, which releases the console and prints the prompt.
    bool allowed = true;
    char header[128];
    std::snprintf(header, sizeof header, consoleText(ConsoleText::TracertHeader), targetIp.octet(0), targetIp.octet(1),
                  targetIp.octet(2), targetIp.octet(3), maxHops);
    print(header);
    if (device->isOwnAddress(targetIp)) {
        print(formatAddress("\r\n\t< 1 ms\t< 1ms\t< 1ms\t%d.%d.%d.%d\r\n", targetIp));
        allowed = false;
    }
    if (targetIp == IP_BROADCAST) {
        print(consoleText(ConsoleText::TracertBroadcast));
        allowed = false;
    }
    interrupted = 0;
    int restoreCount = ping.getCount();
    for (int hop = 1; hop <= maxHops && !interrupted; ++hop) {
        ping.setTracert(this);
        registered = true;
        restoreCount = ping.getCount();
        if (!allowed)
            break;
        // Cleared for each hop, so that an address still zero after the wait means nobody
        // answered.
        hopAddress = IpAddress();
        print(std::to_string(hop) + ".");
        // A ping that refuses the probes (busy with a command of its own)
        // would never hand back: the trace ends here.
        if (!ping.setTargetIp(targetIp)) {
            print("\r\n");
            break;
        }
        // Each router lowers the time to live by one, so with 3 the probe expires at the third
        // router, which reports itself.
        ping.setTtl(hop);
        ping.setCount(TRACERT_PROBES);
        if (!ping.start()) {
            print("\r\n");
            break;
        }
        // The ping activates this process when its three probes are over.
        passivate();
        if (hopAddress.isZero()) {
            print(consoleText(ConsoleText::TracertHopTimeout));
        } else {
            print(formatAddress("\t   %d.%d.%d.%d\r\n", hopAddress));
            // The target or an unreachable report ends the trace; a silent hop does not, since
            // routers further on may still answer.
            if (reached || unreachable)
                break;
        }
    }
    releaseConsole();
    if (interrupted) {
        print("Control - C");
        print("\r\n");
        prompt();
        interrupted = 0;
    } else {
        print(consoleText(ConsoleText::TracertComplete));
        prompt();
    }
    ping.setCount(restoreCount);
    // Plain pings go out with their usual time to live again.
    ping.setTtl(PING_DEFAULT_TTL);
    ping.clearTracert();
    // Lets startByIp accept a new trace and keeps the destructor from clearing a registration that
    // is already gone.
    registered = false;
}
