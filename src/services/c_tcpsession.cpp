/*
 * Runs one connection as a simulated process: it opens actively or passively, then loops over
 * time-outs, one arriving segment and one waiting data packet per round, and sleeps when there is
 * nothing to do. The TCP service fills the incoming queue, and the timer wakes the session at its
 * deadline, so each wait is preceded by setting one. The sequence fields, the state and the
 * retransmission copy link the steps: they decide whether data may go out and what is repeated.
 * The application's close() cancels the process, after which closingSegment() finishes the
 * exchange from outside it.
 */
#include "services/c_tcpsession.h"

#include <cassert>
#include <cstdint>
#include <cstdio>

#include "base/standardrandom.h"
#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "protocols/c_prottcp.h"
#include "services/c_appmessage.h"
#include "services/c_appservice.h"
#include "services/c_servicetcp.h"

namespace {
constexpr int SEQUENCE_MASK = 0xFFFF;

int nextSequence(int s)
{
    return (s + 1) & SEQUENCE_MASK;
}

// a after b in 16-bit serial-number order.
bool sequenceGreater(int a, int b)
{
    // The 16-bit difference is read as signed: 2 against 65535 gives 3, so 2 is later although
    // smaller, while equal numbers give 0 and are not greater.
    return std::int16_t(std::uint16_t(a - b)) > 0;
}

int segmentFlags(const C_Packet& p)
{
    return C_ProtIp::getTcpFlags(p);
}
int segmentSequence(const C_Packet& p)
{
    return C_ProtIp::getTcpSeq(p) & SEQUENCE_MASK;
}
int segmentAcknowledgement(const C_Packet& p)
{
    return C_ProtIp::getTcpAck(p) & SEQUENCE_MASK;
}

// Replaces the inherited body with the connection's own run(). The cast relies on the service
// handed to the constructor being a C_TcpSession, as it is where the session creates this process.
class C_TcpSessionProcess : public C_ServiceProcess {
public:
    using C_ServiceProcess::C_ServiceProcess;
    void body() override { static_cast<C_TcpSession*>(service)->run(); }
};
}  // namespace

// A passive session counts the arriving segment as received: with sequence 65535 it starts with
// remoteSequence 65535 and acknowledgement 0, because the count wraps.
C_TcpSession::C_TcpSession(C_ServiceTcp* initTcp, C_TcpAppService* initApplication, int initLocalPort,
                           int initRemotePort, IpAddress initRemoteAddress, bool passive, int initRemoteSequence)
    : C_Service(initTcp->getDevice()), tcp(initTcp), application(initApplication), remoteAddress(initRemoteAddress),
      ownSequence(standardRandom()), remoteSequence(passive ? initRemoteSequence & SEQUENCE_MASK : 0),
      acknowledgement(passive ? nextSequence(initRemoteSequence) : 0), localPort(initLocalPort),
      remotePort(initRemotePort)
{
    // The session sends from the address of interface 0, whichever way the peer lies; without that
    // interface the address keeps its initial value.
    if (C_Interface* first = device->getInterface(0)) {
        localAddress = first->getIp();
        localMask = first->getIpMask();
    }
    setProcess(std::make_unique<C_TcpSessionProcess>("tcp session process", this));
    wake(process.get());
}

C_TcpSession::~C_TcpSession()
{
    // The process goes first: unwinding its stack frees what it holds.
    process.reset();
}

// Reads the clock through the session's own process, because close() and closingSegment() need the
// time too and do not run in that process.
double C_TcpSession::now() const
{
    return process->owner->time();
}

// A late segment or timer may still wake the process, so the sleep is repeated; nothing after the
// call is ever executed.
void C_TcpSession::sleepForGood()
{
    for (;;)
        passivate();
}

std::unique_ptr<C_Packet> C_TcpSession::takeSegment()
{
    if (incomingQueue.empty())
        return nullptr;
    return incomingQueue.take();
}

std::unique_ptr<C_Packet> C_TcpSession::buildSegment(std::unique_ptr<C_Packet> packet, int flags) const
{
    // The TCP header goes on first, so that the IP header ends up in front of it. On failure the
    // packet is destroyed with the parameter and the caller gets null.
    if (!C_ProtTcp::encapsulate(*packet, localPort, remotePort, ownSequence, acknowledgement, flags) ||
        !C_ProtIp::encapsulate(*packet, localAddress, remoteAddress, IP_PROTOCOL_TCP, TCP_TIME_TO_LIVE))
        return nullptr;
    return packet;
}

void C_TcpSession::sendSegment(std::unique_ptr<C_Packet> packet, int flags)
{
    // A payload too large for the headers is refused and dropped.
    std::unique_ptr<C_Packet> segment = buildSegment(std::move(packet), flags);
    // The segment is already built when the hold starts, so time passes between fixing its header
    // values and handing it over.
    pacedHold(TCP_SEGMENT_COST);
    log(EventKind::TcpSegmentSent, {{"flags", flags},
                                    {"sequence", ownSequence},
                                    {"acknowledgement", acknowledgement},
                                    {"port", localPort},
                                    {"remote-port", remotePort},
                                    {"ip", remoteAddress}});
    if (segment)
        tcp->deliverOutgoing(std::move(segment));
}

void C_TcpSession::sendEmpty(int flags)
{
    sendSegment(std::make_unique<C_Packet>(), flags);
}

void C_TcpSession::resendCopy(int flags)
{
    // A copy is sent because sendSegment consumes its packet and adds headers, while the stored
    // one must stay plain payload for the next try. ownSequence has not moved since the first
    // sending, so the peer can recognise the repeat.
    auto copy = std::make_unique<C_Packet>();
    if (retransmission)
        copy->copyContents(*retransmission);
    sendSegment(std::move(copy), flags);
}

void C_TcpSession::setTimeout(double delta)
{
    deadline = now() + delta;
    tcp->restartTimer();
}

void C_TcpSession::close()
{
    // The session process is stopped first, so that it cannot send or change state any more. From
    // here on the caller does the work, without the hold that sendSegment would spend.
    process->cancel();
    const bool open = state == TcpState::Established || state == TcpState::DataSent;
    setState(open ? TcpState::Closing : TcpState::Closed);
    // An open session gets time for the peer's close; for any other the deadline of -1 lies before
    // every simulated time, so the timer finds it due at once.
    deadline = open ? now() + TCP_IDLE_TIMEOUT : -1.0;
    // The close takes a sequence number of its own: after data numbered 41 it goes out as 42.
    ownSequence = nextSequence(ownSequence);
    if (std::unique_ptr<C_Packet> segment = buildSegment(std::make_unique<C_Packet>(), TCP_FLAGS_CLOSE))
        tcp->deliverOutgoing(std::move(segment));
    tcp->restartTimer();
}

void C_TcpSession::closingSegment(std::unique_ptr<C_Packet> segment)
{
    if (state != TcpState::Closing || segmentFlags(*segment) != TCP_FLAGS_CLOSE) {
        dropAt(*device, std::move(segment), DropReason::Unwanted);
        return;
    }
    remoteSequence = segmentSequence(*segment);
    // The peer's close is counted like a data segment: sequence 500 is acknowledged with 501.
    acknowledgement = nextSequence(remoteSequence);
    segment.reset();
    setState(TcpState::Closed);
    deadline = -1.0;
    if (std::unique_ptr<C_Packet> ack = buildSegment(std::make_unique<C_Packet>(), TCP_FLAGS_ACK))
        tcp->deliverOutgoing(std::move(ack));
    tcp->restartTimer();
}

void C_TcpSession::setState(TcpState next)
{
    // The old state is looked at before it is overwritten. Established is entered again after each
    // acknowledged data segment, and only the step out of the opening may be logged.
    const bool opening = state == TcpState::New || state == TcpState::OpenAnswered;
    state = next;
    if (opening && next == TcpState::Established)
        logEstablished();
}

void C_TcpSession::logEstablished() const
{
    log(EventKind::TcpEstablished, {{"port", localPort}, {"remote-port", remotePort}, {"ip", remoteAddress}});
}

void C_TcpSession::run()
{
    // The lower port is the passive side (server 80 against client 1080).
    const bool passiveSide = localPort < remotePort;
    const bool opened = passiveSide ? openPassive() : openActive();
    // A failed opening ends here: the delta of -1 puts the deadline in the past, so the timer can
    // release the session while its process merely sleeps.
    if (!opened || state != TcpState::Established) {
        setState(TcpState::Closed);
        setTimeout(-1);
        sleepForGood();
    }
    if (!passiveSide) {
        _process* app = application ? application->getProcess() : nullptr;
        if (app && !app->idle() && application->getApplicationState() == TcpAppState::WaitsForConnection) {
            // The waiting application still has a wake-up scheduled; it is cancelled so that the
            // application can be put directly behind this session and learn of the connection now.
            app->cancel();
            app->activateAfter(_process::current);
        } else {
            log(EventKind::TcpAppNotWaiting,
                {{"application", application ? std::string_view(application->getName()) : std::string_view()}});
            // Nobody will use or close the session: leave it to the timer.
            setState(TcpState::Closed);
            setTimeout(-1);
            sleepForGood();
        }
    }
    dataLoop();
    sleepForGood();
}

// The numbers of an opening, with 700 on this side and 300 on the peer's: the open carries 700,
// the answer carries 300 and acknowledges 701, and this side then acknowledges 301.
// lastAcknowledgement (701) is now one ahead of ownSequence (700), which is what dataLoop needs to
// send the first data.
bool C_TcpSession::openActive()
{
    bool answered = false;
    for (int attempt = 0; attempt < TCP_OPEN_ATTEMPTS && !answered; ++attempt) {
        setTimeout(TCP_RETRANSMIT_TIMEOUT);
        sendEmpty(TCP_FLAGS_OPEN);
        passivate();
        std::unique_ptr<C_Packet> segment = takeSegment();
        // Anything else is discarded; the next attempt starts.
        if (!segment || segmentFlags(*segment) != TCP_FLAGS_OPEN_ANSWER) {
            dropAt(*device, std::move(segment), DropReason::Unwanted);
            continue;
        }
        setState(TcpState::OpenAnswered);
        remoteSequence = segmentSequence(*segment);
        lastAcknowledgement = segmentAcknowledgement(*segment);
        acknowledgement = nextSequence(remoteSequence);
        segment.reset();
        setTimeout(TCP_RETRANSMIT_TIMEOUT);
        sendEmpty(TCP_FLAGS_ACK);
        passivate();
        answered = true;
    }
    if (!answered)
        return false;
    // Wait for the passive side's acknowledgement.
    for (int round = 0; round < TCP_CONFIRM_ROUNDS; ++round) {
        std::unique_ptr<C_Packet> segment = takeSegment();
        if (!segment) {
            // Silence in the first round may mean a lost acknowledgement, so it is sent once more;
            // silence in the second ends the opening.
            if (round > 0)
                return false;
            setTimeout(TCP_RETRANSMIT_TIMEOUT);
            sendEmpty(TCP_FLAGS_ACK);
            passivate();
            continue;
        }
        switch (segmentFlags(*segment)) {
        case TCP_FLAGS_ACK:
            segment.reset();
            setState(TcpState::Established);
            return true;
        // The peer repeats its answer when our acknowledgement did not reach it, so the same
        // acknowledgement is sent again.
        case TCP_FLAGS_OPEN_ANSWER:
            segment.reset();
            setTimeout(TCP_RETRANSMIT_TIMEOUT);
            sendEmpty(TCP_FLAGS_ACK);
            passivate();
            break;
        default:
            dropAt(*device, std::move(segment), DropReason::Unwanted);  // the next round starts at once
            break;
        }
    }
    return false;
}

// The segment that created the session is not in this queue's protocol: its number came through
// the constructor, so the first step is already the answer. Each attempt repeats it with the same
// sequence number.
bool C_TcpSession::openPassive()
{
    for (int attempt = 0; attempt < TCP_OPEN_ATTEMPTS; ++attempt) {
        setTimeout(TCP_RETRANSMIT_TIMEOUT);
        sendEmpty(TCP_FLAGS_OPEN_ANSWER);
        passivate();
        std::unique_ptr<C_Packet> segment = takeSegment();
        if (!segment || segmentFlags(*segment) != TCP_FLAGS_ACK) {
            dropAt(*device, std::move(segment), DropReason::Unwanted);
            continue;
        }
        setState(TcpState::Established);
        remoteSequence = segmentSequence(*segment);
        lastAcknowledgement = segmentAcknowledgement(*segment);
        segment.reset();
        acknowledgement = nextSequence(remoteSequence);
        setTimeout(TCP_RETRANSMIT_TIMEOUT);
        sendEmpty(TCP_FLAGS_ACK);
        return true;
    }
    return false;
}

void C_TcpSession::dataLoop()
{
    retransmission.reset();
    while (!simulationStopping) {
        // The timer woke the session at its deadline.
        if (timeReached(deadline, now())) {
            // In Established nothing is outstanding and only the idle time is renewed; otherwise
            // the unacknowledged data is sent again.
            if (state == TcpState::Established) {
                setTimeout(TCP_IDLE_TIMEOUT);
            } else {
                setTimeout(TCP_RETRANSMIT_TIMEOUT);
                resendCopy(TCP_FLAGS_DATA);
            }
            ++retries;
        }
        // Three time-outs in a row: sleep until traffic or the application
        // wakes the session. A peer that stays silent until the deadline
        // has vanished: the timer then releases the session, so that gone
        // clients cannot fill the session table.
        if (retries >= TCP_MAX_RETRIES) {
            setTimeout(TCP_GIVE_UP_LIFETIME);
            passivate();
            if (timeReached(deadline, now()) && incomingQueue.empty() && outgoingQueue.empty()) {
                setState(TcpState::Closed);
                setTimeout(-1);
                sleepForGood();
            }
            retries = 0;
        }
        acknowledgementOwed = 0;
        if (std::unique_ptr<C_Packet> segment = takeSegment())
            if (!handleSegment(std::move(segment)))
                sleepForGood();
        // Stop-and-wait gate: data may go only when the peer has acknowledged everything sent.
        // With ownSequence 700 and lastAcknowledgement 701 it opens; sending makes ownSequence 701
        // and shuts it until 702 arrives.
        if (!outgoingQueue.empty() && sequenceGreater(lastAcknowledgement, ownSequence)) {
            std::unique_ptr<C_Packet> data = outgoingQueue.take();
            acknowledgement = nextSequence(remoteSequence);
            ownSequence = nextSequence(ownSequence);
            // The payload is copied before sendSegment puts headers on it and gives it away.
            retransmission = std::make_unique<C_Packet>();
            retransmission->copyContents(*data);
            setState(TcpState::DataSent);
            setTimeout(TCP_RETRANSMIT_TIMEOUT);
            sendSegment(std::move(data), TCP_FLAGS_DATA);
            // This branch comes before the bare acknowledgement because a data segment carries the
            // acknowledgement with it, so none is owed afterwards.
            retries = 0;
        } else if (acknowledgementOwed) {
            retransmission = std::make_unique<C_Packet>();
            sendEmpty(TCP_FLAGS_ACK);
        } else {
            passivate();
        }
    }
}

bool C_TcpSession::handleSegment(std::unique_ptr<C_Packet> segment)
{
    const int ack = segmentAcknowledgement(*segment);
    switch (segmentFlags(*segment)) {
    case TCP_FLAGS_ACK:
        // Only a newer acknowledgement frees the stored copy and reopens the way for data; a
        // repeated one changes neither state nor deadline.
        if (sequenceGreater(ack, lastAcknowledgement)) {
            lastAcknowledgement = ack;
            retransmission.reset();
            setTimeout(TCP_IDLE_TIMEOUT);
            setState(TcpState::Established);
        }
        return true;
    case TCP_FLAGS_DATA: {
        if (sequenceGreater(ack, lastAcknowledgement))
            lastAcknowledgement = ack;
        const int sequence = segmentSequence(*segment);
        // With remoteSequence 20, a segment numbered 20 is a repeat and must not reach the
        // application twice, while 21 is new.
        if (!sequenceGreater(sequence, remoteSequence)) {
            // A repeated segment: answer with the last one sent.
            const bool empty = !retransmission || retransmission->length() == 0;
            segment.reset();
            resendCopy(empty ? TCP_FLAGS_ACK : TCP_FLAGS_DATA);
            return true;
        }
        remoteSequence = sequence;
        acknowledgement = nextSequence(acknowledgement);
        if (C_ProtIp::decapsulate(*segment) && C_ProtTcp::decapsulate(*segment))
            deliverToApplication(std::move(segment));
        retransmission.reset();
        setTimeout(TCP_IDLE_TIMEOUT);
        setState(TcpState::Established);
        acknowledgementOwed = 1;
        return true;
    }
    case TCP_FLAGS_CLOSE:
        // answerClose reads the segment by reference, so it is released only afterwards. The false
        // result then puts the process to sleep for good.
        answerClose(*segment);
        segment.reset();
        setState(TcpState::Closed);
        setTimeout(-1);
        return false;
    default:
        dropAt(*device, std::move(segment), DropReason::Unwanted);
        return true;
    }
}

void C_TcpSession::answerClose(const C_Packet& segment)
{
    // The close acknowledges what was sent before it.
    if (sequenceGreater(segmentAcknowledgement(segment), lastAcknowledgement))
        lastAcknowledgement = segmentAcknowledgement(segment);
    retransmission.reset();
    remoteSequence = segmentSequence(segment);
    acknowledgement = nextSequence(remoteSequence);
    // Advanced once, outside the loop, so that all tries of the close carry the same number.
    ownSequence = nextSequence(ownSequence);
    setState(TcpState::LastAck);
    for (int attempt = 0; attempt < TCP_MAX_RETRIES; ++attempt) {
        setTimeout(TCP_RETRANSMIT_TIMEOUT);
        sendEmpty(TCP_FLAGS_CLOSE);
        // An answer may have come in during the hold inside sendEmpty; it is then taken at once
        // instead of being slept over.
        if (incomingQueue.empty())
            passivate();
        std::unique_ptr<C_Packet> answer = takeSegment();
        // The flags must be read before the segment is moved away in the next line.
        const bool acknowledged = answer && segmentFlags(*answer) == TCP_FLAGS_ACK;
        dropAt(*device, std::move(answer), DropReason::Unwanted);
        if (acknowledged)
            return;
    }
}

void C_TcpSession::deliverToApplication(std::unique_ptr<C_Packet> payload)
{
    _process* app = application ? application->getProcess() : nullptr;
    if (!app) {
        dropAt(*device, std::move(payload), DropReason::NoReceiver);
        return;
    }
    // The message is queued before the application is activated, so it is there when the
    // application runs. It names this session, which tells the application where to reply.
    application->getIncomingQueue().put(std::make_unique<C_AppMessage>(this, std::move(payload)));
    if (app->idle()) {
        app->activateAfter(_process::current);
    } else if (application->getApplicationState() == TcpAppState::WaitsForAnswer) {
        // Only an application waiting for an answer has its wait cut short; one busy otherwise is
        // left alone and the message stays in its queue.
        app->cancel();
        app->activateAfter(_process::current);
    }
    pacedHold(TCP_SEGMENT_COST);
}
