#pragma once
// DHCP server of a host, straight over Ethernet: requests arrive in frames
// of type 0x8888 (Ethernet header removed by the host interface), answers
// leave to the client's MAC in frames of type 0x8889. Addresses come from a
// pool walked upwards within its network (never .255, .0 or .1 after a
// carry, never the network or broadcast address); every lease is
// remembered by MAC, so a client always gets the same answer again. The
// host's own client gets its answer directly.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ipaddress.h"
#include "base/macaddress.h"
#include "services/c_server.h"
#include "services/c_service.h"

// DHCP message, the whole payload of both frame types, in this order
// (encoding of c_messagecodec.h; addresses 4 bytes, first octet first,
// flags int32):
//   client MAC            text: int32 byte count n (at most 12), n bytes
//   IP address, mask, address-present flag
//   default gateway, gateway-present flag
//   preferred DNS server, preferred-DNS-present flag
//   alternate DNS server, alternate-DNS-present flag
//   transaction id        int32, chosen by the client for each request
//   server address        the answering server's own address
// A request has only the client MAC and the transaction id filled in; an
// answer carries the request's transaction id. A message whose MAC text is
// not 12 hex digits does not decode.
struct DhcpMessage {
    static constexpr int MAX_MAC_LENGTH = 12;

    MacAddress mac;
    IpAddress ip;
    IpAddress mask;
    int hasAddress = 0;
    IpAddress gateway;
    int hasGateway = 0;
    IpAddress preferredDns;
    int hasPreferredDns = 0;
    IpAddress alternateDns;
    int hasAlternateDns = 0;
    int transactionId = 0;
    IpAddress server;

    template <class Self, class Codec>
    static void fields(Self& m, Codec& c)
    {
        c.mac(m.mac);
        c.ip(m.ip);
        c.ip(m.mask);
        c.integer(m.hasAddress);
        c.ip(m.gateway);
        c.integer(m.hasGateway);
        c.ip(m.preferredDns);
        c.integer(m.hasPreferredDns);
        c.ip(m.alternateDns);
        c.integer(m.hasAlternateDns);
        c.integer(m.transactionId);
        c.ip(m.server);
    }

    std::vector<std::uint8_t> encode() const;
    static bool decode(std::span<const std::uint8_t> bytes, DhcpMessage& out);
};

// A lease remembers what the first answer carried, present flags included,
// so that every renewal carries exactly the same. The configuration file
// holds no flags: a lease read from it carries the values that are not
// 0.0.0.0. The MAC is the file's text, whatever it holds.
struct DhcpLease {
    std::string mac;
    IpAddress ip;
    IpAddress mask;
    IpAddress gateway;
    IpAddress preferredDns;
    IpAddress alternateDns;
    int hasAddress = 0;
    int hasGateway = 0;
    int hasPreferredDns = 0;
    int hasAlternateDns = 0;
    bool operator==(const DhcpLease&) const = default;

    // As the configuration file holds a lease: without the flags.
    template <class Self, class Codec>
    static void fields(Self& l, Codec& c)
    {
        c.text(l.mac, DhcpMessage::MAX_MAC_LENGTH);
        c.ip(l.ip);
        c.ip(l.mask);
        c.ip(l.gateway);
        c.ip(l.preferredDns);
        c.ip(l.alternateDns);
    }
};

// The server's configuration as its file holds it: pool next address,
// mask, pool flag, gateway and flag, preferred DNS and flag, alternate DNS
// and flag, lease count, lease capacity, then the leases {MAC text,
// address, mask, gateway, preferred DNS, alternate DNS}. Flags are 0 or 1.
struct DhcpConfiguration {
    IpAddress poolNext;
    IpAddress poolMask;
    int poolConfigured = 0;
    IpAddress gateway;
    int hasGateway = 0;
    IpAddress preferredDns;
    int hasPreferredDns = 0;
    IpAddress alternateDns;
    int hasAlternateDns = 0;
    std::vector<DhcpLease> leases;
    int capacity = SERVER_TABLE_CAPACITY;

    // The fields before the lease table.
    template <class Self, class Codec>
    static void fields(Self& s, Codec& c)
    {
        c.ip(s.poolNext);
        c.ip(s.poolMask);
        c.integer(s.poolConfigured);
        c.ip(s.gateway);
        c.integer(s.hasGateway);
        c.ip(s.preferredDns);
        c.integer(s.hasPreferredDns);
        c.ip(s.alternateDns);
        c.integer(s.hasAlternateDns);
    }

    std::vector<std::uint8_t> encode() const;
    // Ok, or FileMalformed with `out` untouched.
    static ResultCode decode(std::span<const std::uint8_t> bytes, DhcpConfiguration& out);
};

// The pool address after `a`: d + 1, carrying into c (d = 2) past 254, and
// so on. False when the carry would reach the first octet 255.
bool advancePoolAddress(IpAddress& a);
// True when `a` is a host address of its network by `mask`: the mask is
// contiguous and leaves at least two host bits, and the host part of `a`
// is neither all zeros (the network) nor all ones (the broadcast).
bool isPoolHostAddress(IpAddress a, IpAddress mask);

class C_ServiceDhcpServer : public C_Server, public C_Service {
public:
    explicit C_ServiceDhcpServer(C_Device* device);
    ~C_ServiceDhcpServer() override;

    // Ok; RefusedAddress (pool unchanged) when `first` is not a host address
    // of its network by `mask`; Exists (pool unchanged) when a lease with this
    // address and mask exists. The pool gives host addresses of that
    // network only and is exhausted after the last one.
    ResultCode setPool(IpAddress first, IpAddress mask);
    // Each stores the value and marks it present; 0.0.0.0 means none, so
    // answers then carry no such value.
    void setGateway(IpAddress address);
    void setPreferredDnsServer(IpAddress address);
    void setAlternateDnsServer(IpAddress address);

    const DhcpConfiguration& getConfiguration() const { return config; }
    const std::vector<DhcpLease>& getLeases() const { return config.leases; }

    ResultCode loadConfiguration(const std::string& fileName) override;
    ResultCode saveConfiguration(const std::string& fileName) override;

    // The body of the server process.
    void run();
    // The answer to a request (updates the pool and the leases).
    DhcpMessage buildAnswer(MacAddress mac);

private:
    void recordLease(const DhcpLease& lease);
    const DhcpLease* findLease(MacAddress mac) const;

    DhcpConfiguration config;
};
