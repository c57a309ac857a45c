#pragma once
// DNS client on UDP port 54: a five-entry cache (when full, the oldest
// entry is overwritten) and queries to the device's preferred and alternate
// DNS servers in turn, five attempts 100 us apart. Results go to a
// C_DnsResultListener: 0 with resolvedIp set, -1101 when the device has no
// DNS server address, -1 when no attempt got a positive answer, and
// DNS_CLIENT_BUSY when another query is still in progress.
#include <array>
#include <string>

#include "devices/c_dnsresultlistener.h"
#include "global/ipaddress.h"
#include "services/c_appservice.h"

inline constexpr int DNS_CACHE_SIZE = 5;
inline constexpr int DNS_ATTEMPTS = 5;
inline constexpr double DNS_ANSWER_WAIT = 100000.0;
inline constexpr int DNS_NO_SERVER = -1101;
inline constexpr int DNS_NOT_RESOLVED = -1;
inline constexpr int DNS_CLIENT_BUSY = -1102;

class C_ServiceDnsClient : public C_UdpAppService, public C_NameResolver {
public:
    explicit C_ServiceDnsClient(C_Device* device);
    ~C_ServiceDnsClient() override;

    // From the cache at once, or by a query; the listener is called back
    // either way (a busy client refuses at once).
    void resolve(const std::string& name, C_DnsResultListener* listener);
    void resolveName(const std::string& name, C_DnsResultListener* listener) override { resolve(name, listener); }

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
    // 1 positive answer, 0 negative or none.
    bool takeAnswer();
    void finish(int code);

    std::array<CacheEntry, DNS_CACHE_SIZE> cache{};
    int cacheCount = 0;
    int cachePosition = 0;
    std::string name;
    C_DnsResultListener* listener = nullptr;
    int busy = 0;
    // Attempts left after the present one; counts down to -1.
    int attempts = DNS_ATTEMPTS - 1;
};
