#pragma once
// How a DNS client answers a name query, and what a DNS client offers to
// those that need a name resolved.
#include <string>

#include "base/ipaddress.h"

class C_DnsResultListener {
public:
    virtual ~C_DnsResultListener() = default;
    // error 0: resolvedIp holds the answer; anything else: not resolved.
    virtual void onNameResolved(int error) = 0;

    // Set by the DNS client before it calls back.
    IpAddress resolvedIp;
};

// Implemented by the DNS client: resolve the name and call the listener back.
class C_NameResolver {
public:
    virtual ~C_NameResolver() = default;
    virtual void resolveName(const std::string& name, C_DnsResultListener* listener) = 0;
};
