/*
 * Carries out the ping command as a simulated process that sends one echo at a time and writes the
 * outcome to the device console. A target can be set only in Idle; start() then either wakes the
 * process at once or first waits in Resolving for the DNS answer. The process loops in run() until
 * the command ends, returns the state to Idle and sleeps until the next start. With a tracert
 * attached, remote results are also recorded there as hops, and the end of the command wakes the
 * tracert process instead of freeing the console.
 */
#include "services/c_ping.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "base/consoletexts.h"
#include "kernel/pacedhold.h"
#include "kernel/receive.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/c_echorecord.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "services/c_appservice.h"
#include "services/c_serviceicmp.h"

namespace {
// Elapsed simulated ns as printed in a reply line (one decimal, " ms").
constexpr double ELAPSED_SCALE = 0.001;
// Echo numbers are compared in their low 16 bits only, so echo 65537 matches a reply that carries
// 1.
constexpr int SEQUENCE_MASK = 0xFFFF;

// The format must take exactly one double; text beyond 63 characters is cut.
std::string formatColumn(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

C_PingProcess::C_PingProcess(C_Ping* initPing)
    : _process("PING command", &initPing->getDevice()->simulation()), ping(initPing)
{
}

void C_PingProcess::body()
{
    ping->run();
}

// The process is created while this object is still being built and calls getDevice() on it, so
// device must be initialised before process. A count of 0 sets no limit on the echoes, since run()
// tests the count only when it is above 0.
C_Ping::C_Ping(C_Device* initDevice, C_ServiceIcmp* initIcmpService, double initTimeout, int initCount)
    : device(initDevice), timeout(initTimeout), count(initCount), icmpService(initIcmpService),
      replyQueue(&initDevice->simulation(), "PING queue", -1), process(std::make_unique<C_PingProcess>(this))
{
    assert(device && icmpService && timeout > 0 && count >= 0);
    replyQueue.setTaker(process.get());
    initIcmpService->setPing(this);
}

C_Ping::~C_Ping() = default;

bool C_Ping::setTargetIp(IpAddress ip)
{
    if (state != State::Idle)
        return false;
    targetIp = ip;
    setState(State::AddressSet);
    return true;
}

bool C_Ping::setTargetName(const std::string& name)
{
    if (state != State::Idle)
        return false;
    targetName = name;
    setState(State::NameSet);
    return true;
}

void C_Ping::setTracert(C_TracertLink* t)
{
    assert(t);
    tracert = t;
}

// True means that the command was accepted, not that the host was found: a device without a usable
// DNS client prints its refusal and still returns true.
bool C_Ping::start()
{
    if (running || (state != State::NameSet && state != State::AddressSet))
        return false;
    running = 1;
    if (state == State::NameSet) {
        // Must come before resolveName(): onNameResolved() drops an answer in any other state,
        // including one given during that call.
        setState(State::Resolving);
        if (auto* resolver = dynamic_cast<C_NameResolver*>(device->getDnsClient())) {
            resolver->resolveName(targetName, this);
            return true;
        }
        refuse("Error resolving name, DNS client does not exist on this device.\r\n");
        device->log(EventKind::NoDnsClient);
        return true;
    }
    schedule(process.get(), 0.0);
    setState(State::Echoing);
    return true;
}

// On success the address is read from resolvedIp, so the resolver has to fill that in before it
// calls here.
void C_Ping::onNameResolved(DnsResult result)
{
    // A late or repeated answer from the DNS client is ignored.
    if (state != State::Resolving)
        return;
    if (result == DnsResult::Resolved) {
        targetIp = resolvedIp;
        schedule(process.get(), 0.0);
        setState(State::Echoing);
        return;
    }
    refuse("Ping request could not find host: '" + targetName + "'\r\nPlease check name and try again.\r\n");
    device->log(EventKind::NameNotResolved, {{"name", targetName}});
}

// Ends a command whose process was never woken, so everything endCommand() would reset is reset
// here.
void C_Ping::refuse(const std::string& message)
{
    releaseConsole();
    consolePrint("\r\n");
    consolePrint(message);
    consolePrint("\r\n");
    prompt();
    running = 0;
    setState(State::Idle);
}

// The format receives the four octets of the target in order and may ask for no more than those
// four integers.
void C_Ping::resultLine(const char* format)
{
    char text[128];
    std::snprintf(text, sizeof text, format, targetIp.octet(0), targetIp.octet(1), targetIp.octet(2),
                  targetIp.octet(3));
    device->events().consolePrintRequest(*device, text);
}

void C_Ping::consolePrint(const std::string& text)
{
    device->events().consoleAppendText(*device, text);
}

void C_Ping::releaseConsole()
{
    device->events().consoleSetBusy(*device, false);
}

void C_Ping::prompt()
{
    device->events().consoleAppendPrompt(*device);
}

// The format takes four octets and then a double: an elapsed time of 2500 is passed as 2.5.
void C_Ping::replyLine(double elapsed)
{
    char text[128];
    std::snprintf(text, sizeof text, consoleText(ConsoleText::PingReply), targetIp.octet(0), targetIp.octet(1),
                  targetIp.octet(2), targetIp.octet(3), elapsed * ELAPSED_SCALE);
    device->events().consolePrintRequest(*device, text);
}

void C_Ping::noAnswer()
{
    if (tracert)
        consolePrint("\t*");
    else
        resultLine(consoleText(ConsoleText::PingTimeout));
}

void C_Ping::answerTooLate()
{
    device->log(EventKind::PingLateReply);
    noAnswer();
}

// Serves routers that dropped the echo as well as the final answer, so the address comes from the
// record, not from the target.
void C_Ping::tracertHop(const C_EchoRecord& r, double elapsed)
{
    tracert->setHop(r.address);
    if (r.replyFlag == 1)
        tracert->setReached();
    consolePrint(formatColumn("\t%.1f ms", elapsed * ELAPSED_SCALE));
}

// Never returns: after each passivate() the loop starts again from the top, so a wake-up rechecks
// every condition. With a count of 4, the pass that finds sent at 4 ends the command. The variable
// outlives the command, which is why the ending branches clear it.
void C_Ping::run()
{
    device->log(EventKind::PingStarted);
    int sent = 0;
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        if (!running) {
            setState(State::Idle);
            passivate();
            continue;
        }
        // The command is over.
        if (count > 0 && sent >= count) {
            endCommand();
            sent = 0;
            passivate();
            continue;
        }
        // The broadcast address is refused. The ping returns to idle, so the
        // next command can set its target.
        if (targetIp == IP_BROADCAST) {
            releaseConsole();
            consolePrint(
                " \r\n Ping request could not find host 255.255.255.255.\r\n Please check the name and try "
                "again.! \r\n");
            prompt();
            sent = 0;
            running = 0;
            setState(State::Idle);
            passivate();
            continue;
        }
        // The next echo: answered by the device itself or sent across.
        ++sent;
        if (device->isOwnAddress(targetIp))
            echoOwnAddress(sent);
        else
            echoRemote();
    }
}

void C_Ping::endCommand()
{
    // Under a tracert the console stays busy until the trace ends.
    if (!tracert) {
        releaseConsole();
        consolePrint("\r\n");
        prompt();
    } else {
        schedule(tracert->getTracertProcess(), 0.0);
    }
    // A count of 1 holds for one command; the next one falls back to the default.
    if (count == 1)
        count = PING_DEFAULT_COUNT;
    running = 0;
    setState(State::Idle);
}

void C_Ping::echoOwnAddress(int sequence)
{
    // The device's own ICMP service answers.
    auto packet = std::make_unique<C_Packet>();
    // The ICMP header goes on first and IP wraps it. If either step fails nothing is delivered,
    // but the wait below still runs.
    if (C_ProtIcmp::encapsulate(*packet, ICMP_ECHO_REPLY, 0, 0, sequence) &&
        C_ProtIp::encapsulate(*packet, IpAddress(), IpAddress(), IP_PROTOCOL_ICMP, PING_DEFAULT_TTL))
        icmpService->deliverIncoming(std::move(packet));
    const double sentAt = process->owner->time();
    const bool answered = awaitItem(replyQueue, timeout);
    const double elapsed = process->owner->time() - sentAt;
    // An answer that comes only with the time-out is not taken: it stays
    // queued.
    if (!answered || elapsed >= timeout) {
        resultLine(consoleText(ConsoleText::PingTimeout));
        return;
    }
    std::unique_ptr<C_EchoRecord> reply = replyQueue.take();
    replyLine(elapsed);
    pacedHold(PING_INTERVAL);
}

void C_Ping::echoRemote()
{
    // Send the echo, then wait for its result up to the time-out. Each
    // answer is taken as it comes; one to an earlier echo does not end the
    // wait.
    auto request = std::make_unique<C_EchoRecord>();
    request->address = targetIp;
    // Separate from the per-command counter in run(), so a late reply to an earlier command is not
    // mistaken for this echo's.
    request->sequence = ++echoNumber;
    request->ttl = ttl;
    icmpService->requestEcho(std::move(request));
    // Taken once, so stray replies do not restart the clock: with a time-out of 1000, a stray at
    // 300 and the right reply at 1100 still count as no answer.
    const double sentAt = process->owner->time();
    for (;;) {
        const std::unique_ptr<C_EchoRecord> r = receive(replyQueue, timeout, sentAt);
        const double elapsed = process->owner->time() - sentAt;
        if (!r) {
            noAnswer();
            return;
        }
        // Replies and errors name the echo they answer: one about an
        // earlier echo comes late, and the wait for this one goes on.
        if ((r->sequence & SEQUENCE_MASK) != (echoNumber & SEQUENCE_MASK)) {
            device->log(EventKind::PingUnexpectedReply);
            continue;
        }
        // Tested after the sequence number, so only the answer to this very echo is logged as
        // late.
        if (elapsed >= timeout) {
            answerTooLate();
            return;
        }
        // A router on the way dropped the echo (time to live exceeded).
        if (r->timeExceededFlag == 1) {
            if (tracert)
                tracertHop(*r, elapsed);
            else
                resultLine(consoleText(ConsoleText::PingUnreachableExceeded));
            return;
        }
        device->log(EventKind::PingReply);
        // Time exceeded has already returned, so a record without the reply flag is another error
        // and ends the trace as unreachable.
        if (tracert) {
            tracertHop(*r, elapsed);
            if (r->replyFlag != 1)
                tracert->setUnreachable();
        } else if (r->replyFlag == 1) {
            replyLine(elapsed);
            // Only a reply is followed by the pause; after a time-out or an error the next echo
            // goes out directly.
            pacedHold(PING_INTERVAL);
        } else {
            resultLine(consoleText(ConsoleText::PingUnreachable));
        }
        return;
    }
}
