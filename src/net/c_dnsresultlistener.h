#pragma once
// How a DNS client answers a name query, and what a DNS client offers to
// those that need a name resolved.
#include <string>

#include "base/ipaddress.h"

// What a name query came to; the numbers are those of the DNS client.
enum class DnsResult : int {
    Resolved = 0,      // resolvedIp holds the answer
    NotResolved = -1,  // no attempt got a positive answer
    NoServer = -1101,  // the device has no DNS server address
};
// The numbers the web client window shows.
static_assert(int(DnsResult::Resolved) == 0 && int(DnsResult::NotResolved) == -1 && int(DnsResult::NoServer) == -1101);

class C_DnsResultListener {
public:
    virtual ~C_DnsResultListener() = default;
    virtual void onNameResolved(DnsResult result) = 0;

    // Set by the DNS client before it calls back.
    IpAddress resolvedIp;
};

// Implemented by the DNS client: resolve the name and call the listener back.
class C_NameResolver {
public:
    virtual ~C_NameResolver() = default;
    virtual void resolveName(const std::string& name, C_DnsResultListener* listener) = 0;
};
