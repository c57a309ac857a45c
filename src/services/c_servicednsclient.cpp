/*
 * Finds the address of a host name, from a small cache or by asking the device's DNS servers, one
 * query at a time. resolve() runs in the caller's process: it answers at once, queues the request,
 * or records the query and wakes the client process. run() then sends, waits and retries until
 * finish() reports the result and starts what waited. The name, listener, busy flag and attempt
 * count describe the one present query and are shared by both sides.
 */
#include "services/c_servicednsclient.h"

#include <memory>

#include "kernel/receive.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protip.h"
#include "protocols/c_protudp.h"
#include "services/c_servicednsserver.h"
#include "services/c_serviceudp.h"

namespace {
class C_DnsClientProcess : public C_UdpAppProcess {
public:
    using C_UdpAppProcess::C_UdpAppProcess;
    void body() override { static_cast<C_ServiceDnsClient*>(service)->run(); }
};
}  // namespace

C_ServiceDnsClient::C_ServiceDnsClient(C_Device* initDevice) : C_UdpAppService("DNS Client", initDevice)
{
    setProcess(std::make_unique<C_DnsClientProcess>(this));
}

C_ServiceDnsClient::~C_ServiceDnsClient() = default;

bool C_ServiceDnsClient::lookupCache(const std::string& text, IpAddress& out) const
{
    for (int i = 0; i < cacheCount; ++i) {
        if (cache[std::size_t(i)].name == text) {
            out = cache[std::size_t(i)].address;
            return true;
        }
    }
    return false;
}

void C_ServiceDnsClient::resolve(const std::string& text, C_DnsResultListener* who)
{
    if (!who)
        return;
    // A listener waits for one name at a time.
    if (listener == who)
        listener = nullptr;
    // Requests still queued go too. A query already under way runs on without a listener, so its
    // answer only fills the cache.
    std::erase_if(waiting, [who](const Request& r) { return r.listener == who; });
    IpAddress cached;
    if (lookupCache(text, cached)) {
        log(EventKind::DnsFromCache);
        who->resolvedIp = cached;
        who->onNameResolved(DnsResult::Resolved);
        return;
    }
    if (busy) {
        waiting.push_back(Request{text, who});
        return;
    }
    // A name no server can hold (too long for a message) is not resolved.
    if (int(text.size()) > DnsMessage::MAX_NAME_LENGTH) {
        who->onNameResolved(DnsResult::NotResolved);
        return;
    }
    // run() tests busy when it wakes and reads the name and listener from then on, so they are all
    // set before the wake.
    busy = 1;
    name = text;
    listener = who;
    wake(process.get());
}

void C_ServiceDnsClient::finish(DnsResult result)
{
    // The query's fields are cleared before the call: with busy still set, a name asked for inside
    // it would only be queued, and clearing afterwards would wipe out a new query.
    C_DnsResultListener* who = listener;
    busy = 0;
    listener = nullptr;
    attempts = DNS_ATTEMPTS - 1;
    // The listener may start the next query from inside the call.
    if (who)
        who->onNameResolved(result);
    startWaiting();
}

void C_ServiceDnsClient::startWaiting()
{
    // A cached or overlong name is answered inside resolve() and leaves busy clear, so the loop
    // goes on; the first name that needs a query ends it. Two requests for the same name thus cost
    // one query if the first succeeds.
    while (!busy && !waiting.empty()) {
        // Copied, because the entry is gone after pop_front() and resolve() changes the queue
        // itself.
        const Request next = waiting.front();
        waiting.pop_front();
        resolve(next.name, next.listener);
    }
}

void C_ServiceDnsClient::sendQuery(int attempt)
{
    DnsMessage query;
    query.name = name;
    const std::vector<std::uint8_t> bytes = query.encode();
    auto packet = std::make_unique<C_Packet>(bytes.data(), int(bytes.size()));
    IpAddress source;
    device->getInterfaceAddress(source, 0);
    // Attempts count down 4, 3, 2, 1, 0, so the servers asked are preferred, alternate, preferred,
    // alternate, preferred.
    const IpAddress server = attempt % 2 != 0 ? device->getAlternateDns() : device->getPreferredDns();
    if (!C_ProtUdp::encapsulate(*packet, DNS_CLIENT_PORT, DNS_SERVER_PORT) ||
        !C_ProtIp::encapsulate(*packet, source, server, IP_PROTOCOL_UDP, DNS_TIME_TO_LIVE))
        return;
    udpService->deliverOutgoing(std::move(packet));
    log(EventKind::DnsClientRequest);
}

bool C_ServiceDnsClient::takeAnswer(std::unique_ptr<C_Packet> packet)
{
    if (!packet)
        return false;
    DnsMessage answer;
    // The headers come off from the outside in: IP, then UDP, then the message is read.
    if (!C_ProtIp::decapsulate(*packet) || !C_ProtUdp::decapsulate(*packet) ||
        !DnsMessage::decode(packet->bytes(), answer)) {
        dropAt(*device, std::move(packet), DropReason::Malformed);
        return false;
    }
    // An answer about another name (late, from an earlier query) is no answer.
    if (answer.name != name) {
        dropAt(*device, std::move(packet), DropReason::Stale);
        return false;
    }
    if (!answer.found) {
        // A negative answer is not cached. It uses up one attempt, and the next one asks the other
        // server.
        log(EventKind::DnsClientNoAnswer);
        return false;
    }
    // cachePosition is the next slot to write. After five answers it is back at 0, so the sixth
    // overwrites the first, the oldest.
    cache[std::size_t(cachePosition)] = CacheEntry{name, answer.address};
    cachePosition = (cachePosition + 1) % DNS_CACHE_SIZE;
    if (cacheCount < DNS_CACHE_SIZE)
        ++cacheCount;
    log(EventKind::DnsClientAnswer);
    if (listener)
        listener->resolvedIp = answer.address;
    return true;
}

void C_ServiceDnsClient::run()
{
    log(EventKind::DnsClientStarted);
    for (;;) {
        if (simulationStopping) {
            passivate();
            continue;
        }
        // Between queries: answers that come late are dropped.
        if (!busy) {
            while (!incomingQueue.empty())
                dropAt(*device, incomingQueue.take(), DropReason::Stale);
            passivate();
            continue;
        }
        if (device->getPreferredDns().isZero() && device->getAlternateDns().isZero()) {
            log(EventKind::DnsClientNoServers);
            finish(DnsResult::NoServer);
            continue;
        }
        sendQuery(attempts);
        if (takeAnswer(receive(incomingQueue, DNS_ANSWER_WAIT))) {
            finish(DnsResult::Resolved);
            continue;
        }
        // The fifth failure takes attempts from 0 to -1 and ends the query; finish() sets it back
        // to 4 for the next.
        if (--attempts < 0)
            finish(DnsResult::NotResolved);
    }
}
