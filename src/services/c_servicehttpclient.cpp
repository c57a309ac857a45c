/*
 * Fetches one web page at a time over TCP and reports progress and result to a listener.
 * fetchByName() and fetchByAddress() run in the caller's process and replace a fetch still going
 * on; once the address is known they wake the client process. run() then moves the state from
 * AddressKnown through Connected to Finished by way of connect() and request(). Waits and listener
 * calls can let a new fetch in, so fetchSerial changes when a fetch is abandoned, and code
 * compares its own copy afterwards before it touches the shared fields.
 */
#include "services/c_servicehttpclient.h"

#include <memory>

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "services/c_appmessage.h"
#include "services/c_httpresultlistener.h"
#include "services/c_servicehttpserver.h"
#include "services/c_servicetcp.h"
#include "services/c_tcpsession.h"

namespace {
class C_HttpClientProcess : public C_TcpAppProcess {
public:
    using C_TcpAppProcess::C_TcpAppProcess;
    void body() override { static_cast<C_ServiceHttpClient*>(service)->run(); }
};

// Times are floating-point sums, so a full wait may end a rounding error before the deadline;
// without the tolerance it would pass for an early wake.
constexpr double TIME_TOLERANCE = 1e-6;
}  // namespace

C_ServiceHttpClient::C_ServiceHttpClient(C_Device* initDevice) : C_TcpAppService("HTTP Client", initDevice)
{
    setProcess(std::make_unique<C_HttpClientProcess>(this));
}

C_ServiceHttpClient::~C_ServiceHttpClient() = default;

double C_ServiceHttpClient::now() const
{
    return process->owner->time();
}

// Only forgets the session, so closeSession() has to come first where it must be closed.
// fetchSerial is left alone; callers that abandon a fetch raise it themselves.
void C_ServiceHttpClient::reset()
{
    active = 0;
    state = HttpClientState::Idle;
    listener = nullptr;
    session = nullptr;
    serverAddress = IpAddress();
    serverName.clear();
    pagePath.clear();
    localPort = 0;
    remotePort = 0;
}

void C_ServiceHttpClient::closeSession()
{
    // The pointer may outlast the session, so the TCP service is asked whether it still has it
    // before it is used.
    if (session && tcpService->hasSession(session))
        session->close();
    session = nullptr;
}

void C_ServiceHttpClient::abandonRunningFetch()
{
    ++fetchSerial;
    if (active)
        closeSession();
    reset();
}

// When a listener called from the client process starts a fetch, nothing needs waking: run() goes
// round its loop and finds the new state.
void C_ServiceHttpClient::wakeProcess()
{
    // The process may be holding on the wait of an abandoned fetch.
    if (process.get() == _process::current)
        return;
    // The pending end of the hold is cancelled so that the process runs right after the caller and
    // not at the old time.
    process->cancel();
    process->activateAfter(_process::current);
}

// False means the listener started another fetch during the call; the fields then belong to that
// one and the caller must leave them alone.
bool C_ServiceHttpClient::report(HttpStatus status)
{
    const unsigned fetch = fetchSerial;
    if (listener)
        listener->onHttpStatus(status);
    return fetch == fetchSerial;
}

void C_ServiceHttpClient::onSessionReleased(C_TcpSession* released)
{
    if (session == released)
        session = nullptr;
}

void C_ServiceHttpClient::fetchByName(const std::string& hostName, const std::string& path, C_HttpResultListener* who)
{
    abandonRunningFetch();
    state = HttpClientState::NameGiven;
    active = 1;
    listener = who;
    pagePath = path;
    serverName = hostName;
    serverAddress = IpAddress();
    // A null client and one that is no name resolver both give null here.
    auto* resolver = dynamic_cast<C_NameResolver*>(device->getDnsClient());
    if (!resolver) {
        // The fetch ends here, with its report.
        log(EventKind::NoDnsClient);
        // The fetch is cleared before the listener hears of it, so a new fetch started inside the
        // call is not wiped out.
        ++fetchSerial;
        reset();
        if (who)
            who->onHttpStatus(HttpStatus::NoDnsClient);
        return;
    }
    // Set before the call, because a cached name is answered from inside resolveName() and
    // onNameResolved() ignores results in any other state.
    state = HttpClientState::Resolving;
    resolver->resolveName(serverName, this);
}

void C_ServiceHttpClient::fetchByAddress(IpAddress address, const std::string& path, C_HttpResultListener* who)
{
    abandonRunningFetch();
    state = HttpClientState::AddressKnown;
    active = 1;
    listener = who;
    serverAddress = address;
    pagePath = path;
    serverName.clear();
    if (!report(HttpStatus::AddressKnown))
        return;
    wakeProcess();
}

void C_ServiceHttpClient::onNameResolved(DnsResult result)
{
    // A late answer for an abandoned fetch.
    if (state != HttpClientState::Resolving)
        return;
    if (result != DnsResult::Resolved) {
        C_HttpResultListener* who = listener;
        ++fetchSerial;
        reset();
        if (who)
            who->onHttpStatus(HttpStatus::NameNotResolved);
        log(EventKind::HttpNameNotResolved);
        return;
    }
    serverAddress = resolvedIp;
    state = HttpClientState::AddressKnown;
    if (!report(HttpStatus::AddressKnown))
        return;
    wakeProcess();
}

bool C_ServiceHttpClient::waitFrom(double start, unsigned fetch)
{
    // Measured from the first start, so repeated waits share one deadline: woken after a third of
    // HTTP_WAIT, the next call holds for the remaining two thirds.
    const double remaining = HTTP_WAIT - (now() - start);
    pacedHold(remaining);
    return fetch == fetchSerial;
}

void C_ServiceHttpClient::run()
{
    log(EventKind::HttpClientStarted);
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // Taken before the step, so that the step can tell whether its fetch was replaced while it
        // waited.
        const unsigned fetch = fetchSerial;
        switch (state) {
        case HttpClientState::AddressKnown:
            connect(fetch);
            break;
        case HttpClientState::Connected:
            request(fetch);
            break;
        case HttpClientState::Finished:
            closeSession();
            reset();
            passivate();
            break;
        default:
            log(EventKind::HttpClientWrongState);
            passivate();
            break;
        }
    }
}

void C_ServiceHttpClient::connect(unsigned fetch)
{
    setApplicationState(TcpAppState::WaitsForConnection);
    localPort = HTTP_CLIENT_PORT;
    remotePort = HTTP_SERVER_PORT;
    session = tcpService->getSession(tcpService->openSession(localPort, remotePort, serverAddress));
    const double start = now();
    if (!waitFrom(start, fetch))
        return;
    // Waking before the deadline counts as connected; a hold that ran its full length is a
    // time-out.
    if (now() < start + HTTP_WAIT - TIME_TOLERANCE) {
        state = HttpClientState::Connected;
        return;
    }
    log(EventKind::HttpConnectTimeout, {{"application", name}});
    closeSession();
    C_HttpResultListener* who = listener;
    reset();
    if (who)
        who->onHttpStatus(HttpStatus::Timeout);
    // If the listener started a new fetch, wakeProcess() did nothing because this process was
    // current. Sleeping now would leave that fetch stranded, so control returns to run() instead.
    if (fetch == fetchSerial)
        passivate();
}

void C_ServiceHttpClient::request(unsigned fetch)
{
    IpAddress own;
    device->getInterfaceAddress(own, 0);
    C_TcpSession* found = tcpService->findSession(own, HTTP_CLIENT_PORT, serverAddress, HTTP_SERVER_PORT);
    HttpMessage message;
    message.path = pagePath;
    const std::vector<std::uint8_t> bytes = message.encode();
    // With no session, or a path too long for one message, nothing is sent and the fetch ends by
    // the time-out below.
    const bool fits = int(bytes.size()) <= TCP_MESSAGE_ROOM;
    if (found && fits)
        found->deliverOutgoing(std::make_unique<C_Packet>(bytes.data(), int(bytes.size())));
    setApplicationState(TcpAppState::WaitsForAnswer);
    const double start = now();
    // Woken early only by an answer; anything else waits on.
    while (incomingQueue.empty() && now() < start + HTTP_WAIT - TIME_TOLERANCE)
        if (!waitFrom(start, fetch))
            return;
    // The time is tested again because an answer may arrive just as the wait runs out; it then
    // counts as late and is dropped below.
    if (!incomingQueue.empty() && now() < start + HTTP_WAIT - TIME_TOLERANCE) {
        std::unique_ptr<C_AppMessage> answer = incomingQueue.take();
        HttpMessage reply;
        const bool valid = HttpMessage::decode(answer->getPacket().bytes(), reply);
        answer.reset();
        // Set before the report: a listener that starts a new fetch sets its own state, which must
        // not be overwritten. Otherwise run() finds Finished and closes the session.
        state = HttpClientState::Finished;
        // A reply that cannot be decoded is reported like one for an unknown page.
        if (valid && reply.found) {
            if (listener)
                listener->pageContent = reply.content;
            report(HttpStatus::PageReceived);
        } else {
            report(HttpStatus::PageNotFound);
        }
        return;
    }
    // Emptied so that a late answer is not taken for the answer to the next fetch.
    while (!incomingQueue.empty())
        dropAt(*device, incomingQueue.take()->takePacket(), DropReason::Stale);
    log(EventKind::HttpFirstPacketTimeout, {{"application", name}});
    closeSession();
    C_HttpResultListener* who = listener;
    reset();
    if (who)
        who->onHttpStatus(HttpStatus::Timeout);
    if (fetch == fetchSerial)
        passivate();
}
