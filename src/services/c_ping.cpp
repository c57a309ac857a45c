#include "services/c_ping.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "net/c_consoleoutput.h"
#include "net/c_device.h"
#include "net/c_echorecord.h"
#include "net/wakeup.h"
#include "base/joinedtext.h"
#include "kernel/realtimewait.h"
#include "kernel/simulationstate.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "services/c_appservice.h"
#include "services/c_serviceicmp.h"
#include "kernel/simulation.h"

namespace {
const IpAddress BROADCAST(255, 255, 255, 255);
// Elapsed simulated ns as printed after "cas" (one decimal, " ms").
constexpr double ELAPSED_SCALE = 0.001;
// The scale of tracert's column for an unreachable answer to an older echo.
constexpr double OLD_ECHO_ELAPSED_SCALE = 0.000001;
constexpr int SEQUENCE_MASK = 0xFFFF;

const char* const REPLY_LINE = "Odpoved od %d.%d.%d.%d: cas %.1f ms ";
const char* const TIMEOUT_LINE = "Cas na odpoved od %d.%d.%d.%d vyprsal ! ";
const char* const UNREACHABLE_LINE = "Hostitel %d.%d.%d.%d nedosiahnutelny!";
const char* const UNREACHABLE_EXCEEDED_LINE = "Hostitel %d.%d.%d.%d nedosiahnutelny! ";

std::string formatColumn(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

C_PingProcess::C_PingProcess(C_Ping* ping) : _process("PING command", &ping->getDevice()->simulation()), ping(ping) {}

void C_PingProcess::body()
{
    ping->run();
}

C_Ping::C_Ping(C_Device* device, C_ServiceIcmp* icmpService, double timeout, int count)
    : device(device),
      timeout(timeout),
      count(count),
      icmpService(icmpService),
      replyQueue(&device->simulation(), "PING queue", -1),
      process(std::make_unique<C_PingProcess>(this))
{
    assert(device && icmpService && timeout > 0 && count >= 0);
    icmpService->setPing(this);
}

C_Ping::~C_Ping() = default;

bool C_Ping::setTargetIp(IpAddress ip)
{
    if (state != IDLE)
        return false;
    targetIp = ip;
    state = ADDRESS_SET;
    return true;
}

bool C_Ping::setTargetName(const std::string& name)
{
    if (state != IDLE)
        return false;
    targetName = name;
    state = NAME_SET;
    return true;
}

void C_Ping::setTracert(C_TracertLink* t)
{
    assert(t);
    tracert = t;
}

bool C_Ping::start()
{
    if (running || (state != NAME_SET && state != ADDRESS_SET))
        return false;
    running = 1;
    if (state == NAME_SET) {
        state = RESOLVING;
        if (auto* resolver = dynamic_cast<C_NameResolver*>(device->getDnsClient())) {
            resolver->resolveName(targetName, this);
            return true;
        }
        refuse("Error resolving name, DNS client does not exist on this device.\r\n");
        device->writeLog("Error - DNS client not exist on device: " + device->getName());
        return true;
    }
    schedule(process.get(), 0.0);
    state = ECHOING;
    return true;
}

void C_Ping::onNameResolved(int error)
{
    // A late or repeated answer from the DNS client is ignored.
    if (state != RESOLVING)
        return;
    if (error == 0) {
        targetIp = resolvedIp;
        schedule(process.get(), 0.0);
        state = ECHOING;
        return;
    }
    refuse("Ping request could not find host: '" + targetName + "'\r\nPlease check name and try again.\r\n");
    device->writeLog("Error resolving HOST NAME: " + targetName);
}

void C_Ping::refuse(const std::string& message)
{
    releaseConsole();
    consolePrint("\r\n");
    consolePrint(message);
    consolePrint("\r\n");
    prompt();
    running = 0;
    state = IDLE;
}

void C_Ping::resultLine(const char* format)
{
    if (C_ConsoleOutput* console = device->getConsole()) {
        char text[128];
        std::snprintf(text, sizeof text, format, targetIp.octet(0), targetIp.octet(1), targetIp.octet(2),
                      targetIp.octet(3));
        console->printRequest(text);
    }
}

void C_Ping::consolePrint(const std::string& text)
{
    if (C_ConsoleOutput* console = device->getConsole())
        console->appendText(text);
}

void C_Ping::releaseConsole()
{
    if (C_ConsoleOutput* console = device->getConsole())
        console->setBusy(false);
}

void C_Ping::prompt()
{
    if (C_ConsoleOutput* console = device->getConsole())
        console->appendPrompt();
}

void C_Ping::pace(double ns)
{
    realTimeWait(process->owner, ns, process.get());
    hold(ns);
}

void C_Ping::run()
{
    CSimulation* sim = process->owner;
    const std::string& name = device->getName();
    device->writeLog(JoinedText{name, " PROCESS PING COMMAND STARTED"});
    int sent = 0;
    // The reply line for an answer after `elapsed` ns.
    auto replyLine = [&](double elapsed) {
        if (C_ConsoleOutput* console = device->getConsole()) {
            char text[128];
            std::snprintf(text, sizeof text, REPLY_LINE, targetIp.octet(0), targetIp.octet(1), targetIp.octet(2),
                          targetIp.octet(3), elapsed * ELAPSED_SCALE);
            console->printRequest(text);
        }
    };
    // An answer to the present echo after its time-out.
    auto answerTooLate = [&] {
        device->writeLog(JoinedText{name, " prisiel 'echo reponse' paket po timeoute"});
        if (tracert)
            consolePrint("\t*");
        else
            resultLine(TIMEOUT_LINE);
    };
    // Tracert's column for an answer.
    auto tracertHop = [&](const C_EchoRecord& r, double elapsed) {
        tracert->setHop(r.address);
        if (r.replyFlag == 1)
            tracert->setReached();
        consolePrint(formatColumn("\t%.1f ms", elapsed * ELAPSED_SCALE));
    };

    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        if (!running) {
            state = IDLE;
            passivate();
            continue;
        }
        // The command is over.
        if (count > 0 && sent >= count) {
            // Under a tracert the console stays busy until the trace ends.
            if (!tracert)
                releaseConsole();
            if (!tracert) {
                consolePrint("\r\n");
                prompt();
            } else {
                schedule(tracert->getTracertProcess(), 0.0);
            }
            if (count == 1)
                count = PING_DEFAULT_COUNT;
            sent = 0;
            running = 0;
            state = IDLE;
            passivate();
            continue;
        }
        // The broadcast address is refused. The ping returns to idle, so the
        // next command can set its target.
        if (targetIp == BROADCAST) {
            releaseConsole();
            consolePrint(" \r\n Ping request could not find host 255.255.255.255.\r\n Please check the name and try "
                         "again.! \r\n");
            prompt();
            sent = 0;
            running = 0;
            state = IDLE;
            passivate();
            continue;
        }
        ++sent;

        // Local target: the device's own ICMP service answers.
        if (device->isOwnAddress(targetIp)) {
            auto* packet = new C_Packet();
            if (C_ProtIcmp::encapsulate(*packet, ICMP_ECHO_REPLY, 0, 0, sent) &&
                C_ProtIp::encapsulate(*packet, IpAddress(), IpAddress(), IP_PROTOCOL_ICMP, PING_DEFAULT_TTL))
                icmpService->deliverIncoming(packet);
            else
                delete packet;
            const double t0 = sim->time();
            pace(timeout);
            const double t = sim->time();
            if (t - t0 < timeout && !replyQueue.empty()) {
                Transaction* r = replyQueue.remove();
                replyLine(t - t0);
                pace(PING_INTERVAL);
                delete r;
            } else {
                resultLine(TIMEOUT_LINE);
            }
            continue;
        }

        // Remote target: send the echo, then wait for its result.
        auto* request = new C_EchoRecord();
        request->address = targetIp;
        request->sequence = ++echoNumber;
        request->ttl = ttl;
        icmpService->deliverOutgoing(request);
        const double t0 = sim->time();
        double remaining = timeout;
        for (;;) {
            pace(std::max(remaining, 0.0));
            const double t = sim->time();
            remaining = timeout - (t - t0);
            if (replyQueue.empty()) {
                if (tracert)
                    consolePrint("\t*");
                else
                    resultLine(TIMEOUT_LINE);
                break;
            }
            auto* r = static_cast<C_EchoRecord*>(replyQueue.remove());
            const bool present = (r->sequence & SEQUENCE_MASK) == (echoNumber & SEQUENCE_MASK);
            if (r->timeExceededFlag == 1) {
                if (remaining <= 0)
                    answerTooLate();
                else if (tracert)
                    tracertHop(*r, t - t0);
                else
                    resultLine(UNREACHABLE_EXCEEDED_LINE);
                delete r;
                break;
            }
            if (present) {
                if (remaining <= 0) {
                    answerTooLate();
                } else {
                    device->writeLog(JoinedText{name, " prisiel 'echo reponse' paket v timeoute"});
                    if (tracert) {
                        tracertHop(*r, t - t0);
                    } else if (r->replyFlag == 1) {
                        replyLine(t - t0);
                        pace(PING_INTERVAL);
                    } else {
                        resultLine(UNREACHABLE_LINE);
                    }
                }
                delete r;
                break;
            }
            if (r->replyFlag == 0) {
                if (tracert) {
                    tracert->setHop(r->address);
                    consolePrint(formatColumn("\t%1.f ms ", (t - t0) * OLD_ECHO_ELAPSED_SCALE));
                } else {
                    resultLine(UNREACHABLE_LINE);
                }
                delete r;
                break;
            }
            // A late reply to an earlier echo: keep waiting for this one.
            device->writeLog(JoinedText{name, " prisiel 'echo reponse' paket, ktory uz necakame"});
            delete r;
        }
    }
}
