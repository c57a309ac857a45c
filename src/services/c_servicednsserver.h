#pragma once
// DNS server on UDP port 53: a flat table of name-address records. Every
// query is answered (found flag 0 for an unknown name) unless the server is
// stopped, in which case it is logged and left unanswered.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ipaddress.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"
#include "protocols/c_protudp.h"
#include "services/c_appservice.h"
#include "services/c_server.h"

inline constexpr int DNS_SERVER_PORT = 53;
inline constexpr int DNS_CLIENT_PORT = 54;
inline constexpr int DNS_TIME_TO_LIVE = 127;

// The largest UDP payload that still fits one frame.
inline constexpr int UDP_MESSAGE_ROOM =
    ENCAPSULATION_AREA_SIZE - C_ProtEthernet::HEADER_SIZE - C_ProtIp::HEADER_SIZE - C_ProtUdp::HEADER_SIZE;

// DNS message, the UDP payload of queries and answers, in this order
// (encoding of c_messagecodec.h):
//   name     text: int32 byte count n, then n bytes
//   address  4 bytes, first octet first
//   found    int32, 1 in an answer when the name is known
// A query has the address cleared and the flag 0.
struct DnsMessage {
    static constexpr int FIXED_SIZE = 8;
    static constexpr int MAX_NAME_LENGTH = UDP_MESSAGE_ROOM - FIXED_SIZE - 4;

    std::string name;
    IpAddress address;
    int found = 0;

    template <class Self, class Codec>
    static void fields(Self& m, Codec& c)
    {
        c.text(m.name, MAX_NAME_LENGTH);
        c.ip(m.address);
        c.integer(m.found);
    }

    std::vector<std::uint8_t> encode() const;
    // False for bytes that do not hold a whole message.
    static bool decode(std::span<const std::uint8_t> bytes, DnsMessage& out);
};

struct DnsRecord {
    std::string name;
    IpAddress address;
    bool operator==(const DnsRecord&) const = default;

    template <class Self, class Codec>
    static void fields(Self& r, Codec& c)
    {
        c.text(r.name, DnsMessage::MAX_NAME_LENGTH);
        c.ip(r.address);
    }
};

// The server's table as its configuration file holds it: record count,
// capacity, then the records {name text, address} in table order.
struct DnsConfiguration {
    std::vector<DnsRecord> records;
    int capacity = SERVER_TABLE_CAPACITY;

    std::vector<std::uint8_t> encode() const;
    // Ok, or FileMalformed with `out` untouched.
    static ResultCode decode(std::span<const std::uint8_t> bytes, DnsConfiguration& out);
};

class C_ServiceDnsServer : public C_Server, public C_UdpAppService {
public:
    explicit C_ServiceDnsServer(C_Device* device);
    ~C_ServiceDnsServer() override;

    // Ok added; RefusedAddress for 255.255.255.255; Exists when the name has
    // a record (several names may share an address); TextTooLong when the
    // name would not fit a message.
    ResultCode addRecord(const std::string& name, IpAddress address);
    const std::vector<DnsRecord>& getRecords() const { return config.records; }
    int getCapacity() const { return config.capacity; }

    ResultCode loadConfiguration(const std::string& fileName) override;
    ResultCode saveConfiguration(const std::string& fileName) override;

    // The body of the server process.
    void run();

private:
    void answer(std::unique_ptr<C_Packet> query);

    DnsConfiguration config;
};
