#pragma once
// DNS client on UDP port 54: a five-entry cache (when full, the oldest
// entry is overwritten) and queries to the device's preferred and alternate
// DNS servers in turn, five attempts 100 us apart. Results go to a
// C_DnsResultListener (DnsResult): Resolved with resolvedIp set, NoServer
// when the device has no DNS server address, NotResolved when no attempt
// got a positive answer. A query
// asked for while another is in progress waits for its turn.
#include <array>
#include <deque>
#include <memory>
#include <string>

#include "base/ipaddress.h"
#include "net/c_dnsresultlistener.h"
#include "services/c_appservice.h"

inline constexpr int DNS_CACHE_SIZE = 5;
inline constexpr int DNS_ATTEMPTS = 5;
inline constexpr double DNS_ANSWER_WAIT = 100000.0;

class C_Packet;

class C_ServiceDnsClient : public C_UdpAppService, public C_NameResolver {
public:
    explicit C_ServiceDnsClient(C_Device* device);
    ~C_ServiceDnsClient() override;

    // From the cache at once, or by a query; the listener is called back
    // either way. While a query is in progress the request waits in turn.
    // A listener waits for one name at a time: asking again replaces its
    // earlier request, which is then answered to nobody.
    void resolve(const std::string& name, C_DnsResultListener* listener);
    void resolveName(const std::string& hostName, C_DnsResultListener* who) override { resolve(hostName, who); }

    bool isBusy() const { return busy != 0; }
    // The cached address of the name, if any.
    bool lookupCache(const std::string& name, IpAddress& out) const;

    // The body of the client process.
    void run();

private:
    struct CacheEntry {
        std::string name;
        IpAddress address;
    };
    void sendQuery(int attempt);
    // What the wait for an answer brought (null: nothing): true for a
    // positive answer to the present query.
    bool takeAnswer(std::unique_ptr<C_Packet> packet);
    void finish(DnsResult result);
    // Starts the requests that waited, until one needs a query.
    void startWaiting();

    std::array<CacheEntry, DNS_CACHE_SIZE> cache{};
    int cacheCount = 0;
    int cachePosition = 0;
    std::string name;
    C_DnsResultListener* listener = nullptr;
    int busy = 0;
    struct Request {
        std::string name;
        C_DnsResultListener* listener;
    };
    std::deque<Request> waiting;
    // Attempts left after the present one; counts down to -1.
    int attempts = DNS_ATTEMPTS - 1;
};
