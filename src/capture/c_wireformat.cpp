#include "capture/c_wireformat.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "capture/c_protocols.h"
#include "devices/c_servicedhcpserver.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protrip.h"
#include "protocols/c_protstp.h"
#include "protocols/c_prottcp.h"
#include "protocols/c_protudp.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

namespace {

using Bytes = std::span<const std::uint8_t>;
using Out = std::vector<std::uint8_t>;

// Standard numbers of the wire forms.
constexpr int ETHERTYPE_IPV4 = 0x0800;
constexpr int ETHERTYPE_ARP_WIRE = 0x0806;
constexpr int IPV4_HEADER = 20;
constexpr int IPV4_VERSION_IHL = 0x45;
constexpr int IPV4_DONT_FRAGMENT = 0x4000;
constexpr int UDP_HEADER = 8;
constexpr int TCP_HEADER = 20;
constexpr int TCP_DATA_OFFSET = 5 << 4;
constexpr int TCP_WINDOW = 8192;
constexpr int ICMP_WIRE_ECHO_REPLY = 0;
constexpr int ICMP_WIRE_ECHO_REQUEST = 8;
constexpr int ICMP_WIRE_UNREACHABLE = 3;
constexpr int ICMP_WIRE_TIME_EXCEEDED = 11;
constexpr int RIP_VERSION_1 = 1;
constexpr int RIP_AFI_IP = 2;
constexpr long long RIP_WIRE_INFINITY = 16;
constexpr int DNS_TYPE_A = 1;
constexpr int DNS_CLASS_IN = 1;
constexpr int DNS_FLAGS_QUERY = 0x0100;   // recursion desired
constexpr int DNS_FLAGS_ANSWER = 0x8500;  // response of an authoritative server, recursion desired, none available
constexpr int DNS_RCODE_NAME_ERROR = 3;
constexpr int DNS_MAX_LABEL = 63;
constexpr int DNS_MAX_NAME = 253;
// The client keeps an answer for good: the largest TTL there is.
constexpr std::uint32_t DNS_ANSWER_TTL = 0x7FFFFFFF;
constexpr int DHCP_SERVER_PORT = 67;
constexpr int DHCP_CLIENT_PORT = 68;
constexpr int BOOTP_REQUEST = 1;
constexpr int BOOTP_REPLY = 2;
constexpr int BOOTP_FIXED = 236;
constexpr int BOOTP_MIN = 300;
constexpr std::uint32_t DHCP_MAGIC = 0x63825363;
constexpr int DHCPDISCOVER = 1;
constexpr int DHCPACK = 5;
constexpr std::uint32_t DHCP_INFINITE_LEASE = 0xFFFFFFFF;
constexpr int OPTION_SUBNET_MASK = 1;
constexpr int OPTION_ROUTER = 3;
constexpr int OPTION_DNS = 6;
constexpr int OPTION_LEASE_TIME = 51;
constexpr int OPTION_MESSAGE_TYPE = 53;
constexpr int OPTION_SERVER_ID = 54;
constexpr int OPTION_PARAMETER_LIST = 55;
constexpr int OPTION_RAPID_COMMIT = 80;
constexpr int OPTION_END = 255;
constexpr int LLC_SAP_BPDU = 0x42;
constexpr int LLC_UI = 0x03;
constexpr int BPDU_CONFIG_WIRE = 35;
constexpr int BPDU_TCN_WIRE = 4;
constexpr int BPDU_TIME_UNIT = 256;  // BPDU times count 1/256 s
constexpr unsigned BPDU_PORT_PRIORITY = 0x8000;
constexpr unsigned BPDU_PORT_NUMBER_MASK = 0xFF;
constexpr int TCP_FIN = 0x01, TCP_SYN = 0x02, TCP_PSH = 0x08, TCP_ACK = 0x10;
constexpr int IP_TTL_DHCP = 64;
constexpr std::uint8_t STP_GROUP_MAC[6] = {0x01, 0x80, 0xc2, 0x00, 0x00, 0x00};

using Ip = IpAddress;

// Takes only the data pointer, so it cannot check the range: callers must have tested the size of
// the message first.
std::uint32_t le(Bytes b, Field f)
{
    return wire::loadLe(b.data(), f);
}
bool covers(Bytes b, Field f)
{
    return f.end() <= int(b.size());
}

// ---- writing ------------------------------------------------------------

void put8(Out& o, unsigned v)
{
    o.push_back(std::uint8_t(v));
}
void put16(Out& o, unsigned v)
{
    o.push_back(std::uint8_t(v >> 8));
    o.push_back(std::uint8_t(v));
}
void put32(Out& o, std::uint32_t v)
{
    put16(o, v >> 16);
    put16(o, v & 0xFFFF);
}
void putIp(Out& o, Ip a)
{
    for (int i = 0; i < 4; ++i)
        o.push_back(a.octet(i));
}
void putBytes(Out& o, Bytes b)
{
    o.insert(o.end(), b.begin(), b.end());
}
void putText(Out& o, std::string_view t)
{
    o.insert(o.end(), t.begin(), t.end());
}
void putZeros(Out& o, std::size_t n)
{
    o.insert(o.end(), n, 0);
}
// Overwrites two bytes already written. Callers keep positions as indices, not pointers, because
// the vector may reallocate while a body is appended.
void patch16(Out& o, std::size_t at, unsigned v)
{
    o[at] = std::uint8_t(v >> 8);
    o[at + 1] = std::uint8_t(v);
}

// Six bytes of a 12-hex-digit MAC text; nullopt for any other text.
using Mac = std::array<std::uint8_t, 6>;
Mac macBytes(MacAddress m)
{
    return {m.octet(0), m.octet(1), m.octet(2), m.octet(3), m.octet(4), m.octet(5)};
}
std::optional<Mac> parseMac(std::string_view text)
{
    const std::optional<MacAddress> m = MacAddress::parse(text);
    return m ? std::optional<Mac>(macBytes(*m)) : std::nullopt;
}
// MACs are text in the model's frames, so this can fail on a field that lies wholly inside the
// message.
std::optional<Mac> macField(Bytes b, Field f)
{
    return parseMac(wire::loadMac(b.data(), f));
}
void putMac(Out& o, const Mac& m)
{
    o.insert(o.end(), m.begin(), m.end());
}

// One's complement sum of 16-bit big-endian words.
std::uint32_t sum16(const std::uint8_t* p, std::size_t n, std::uint32_t sum = 0)
{
    for (std::size_t i = 0; i + 1 < n; i += 2)
        sum += std::uint32_t(p[i]) << 8 | p[i + 1];
    if (n & 1)
        sum += std::uint32_t(p[n - 1]) << 8;
    return sum;
}
// Adds the carries back until 16 bits remain, then inverts: 0x12345 becomes 0x2345 + 1 = 0x2346,
// and the result is 0xDCB9.
unsigned fold(std::uint32_t sum)
{
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return ~sum & 0xFFFF;
}

// Ethernet II header with the frame's own MACs.
void ethernetII(Out& o, const WireInput& f, int type)
{
    putMac(o, f.dstMac);
    putMac(o, f.srcMac);
    put16(o, unsigned(type));
}

// The descriptors' wire forms by Ethernet type and by IP protocol.
struct Places {
    std::vector<std::pair<int, const WireForm*>> ethernet;
    std::array<const WireForm*, 256> ip{};
};
Places placesOfDescriptors()
{
    Places p;
    for (const ProtocolDescriptor& d : protocolDescriptors()) {
        if (d.wire.layer == WireLayer::Ethernet) {
            p.ethernet.emplace_back(d.wire.number, &d.wire);
            if (d.wire.otherNumber >= 0)
                p.ethernet.emplace_back(d.wire.otherNumber, &d.wire);
        } else if (d.wire.layer == WireLayer::Ip && d.wire.number >= 0 && d.wire.number < 256 &&
                   !p.ip[std::size_t(d.wire.number)]) {
            p.ip[std::size_t(d.wire.number)] = &d.wire;
        }
    }
    return p;
}

// Every frame of a recording looks its forms up: the table is built once.
inline const WireForm* wireFormOn(WireLayer layer, int number)
{
    static const Places places = placesOfDescriptors();
    if (layer == WireLayer::Ip)
        return number >= 0 && number < 256 ? places.ip[std::size_t(number)] : nullptr;
    // No two rows share a place (tested), so the search may start at the
    // end, where IP, the type of most frames, stands.
    for (auto it = places.ethernet.rbegin(); it != places.ethernet.rend(); ++it)
        if (it->first == number)
            return it->second;
    return nullptr;
}

// IPv4 header plus the payload written by `body`; the total length and the
// header checksum are filled in afterwards. `body` gets the header start.
// The model never fragments: `dontFragment` is set for its datagrams.
template <class Body>
void ipv4(Out& o, Ip src, Ip dst, int protocol, int ttl, unsigned identification, bool dontFragment, Body&& body)
{
    const std::size_t at = o.size();
    put8(o, IPV4_VERSION_IHL);
    put8(o, 0);   // type of service
    put16(o, 0);  // total length, below
    put16(o, identification & 0xFFFF);
    put16(o, dontFragment ? IPV4_DONT_FRAGMENT : 0);
    put8(o, unsigned(ttl) & 0xFF);
    put8(o, unsigned(protocol) & 0xFF);
    put16(o, 0);  // checksum, below
    putIp(o, src);
    putIp(o, dst);
    body(at);
    patch16(o, at + 2, unsigned(o.size() - at));
    patch16(o, at + 10, fold(sum16(&o[at], IPV4_HEADER)));
}
template <class Body>
void ipv4(Out& o, Ip src, Ip dst, int protocol, int ttl, Body&& body)
{
    ipv4(o, src, dst, protocol, ttl, 0, false, std::forward<Body>(body));
}

// Checksum of a UDP or TCP segment starting at `at` inside an IPv4 packet
// whose header starts at `ipAt`.
unsigned transportChecksum(const Out& o, std::size_t ipAt, std::size_t at, int protocol)
{
    const std::size_t n = o.size() - at;
    // The pseudo header of the standard: both addresses (8 bytes at offset 12 of the IPv4 header),
    // the protocol number and the segment length. None of it is written to the output.
    std::uint32_t sum = sum16(&o[ipAt + 12], 8);  // source and destination
    sum += unsigned(protocol) + std::uint32_t(n);
    return fold(sum16(&o[at], n, sum));
}

template <class Body>
void udp(Out& o, std::size_t ipAt, int srcPort, int dstPort, Body&& body)
{
    const std::size_t at = o.size();
    put16(o, unsigned(srcPort) & 0xFFFF);
    put16(o, unsigned(dstPort) & 0xFFFF);
    put16(o, 0);  // length, below
    put16(o, 0);  // checksum, below
    body();
    patch16(o, at + 4, unsigned(o.size() - at));
    const unsigned sum = transportChecksum(o, ipAt, at, IP_PROTOCOL_UDP);
    // In UDP a checksum of 0 means that none was computed, so a computed 0 is sent as 0xFFFF, its
    // equal in one's complement.
    patch16(o, at + 6, sum == 0 ? 0xFFFF : sum);
}

// ---- application payloads ------------------------------------------------

// RIPv1 response: command, version, then 20 bytes per entry.
bool ripV1(Out& o, Bytes m)
{
    using L = C_ProtRip::Layout;
    if (!covers(m, L::COMMAND))
        return false;
    const int count = int(le(m, L::COUNT));
    if (count > RIP_MAX_ENTRIES || int(m.size()) < L::ENTRIES + L::ENTRY_SIZE * count)
        return false;
    put8(o, le(m, L::COMMAND) & 0xFF);
    put8(o, RIP_VERSION_1);
    put16(o, 0);
    for (int i = 0; i < count; ++i) {
        const Bytes e = m.subspan(std::size_t(L::ENTRIES + L::ENTRY_SIZE * i), std::size_t(L::ENTRY_SIZE));
        put16(o, RIP_AFI_IP);
        put16(o, 0);
        putBytes(o, e.subspan(std::size_t(L::ENTRY_NETWORK.offset), 4));
        putZeros(o, 8);
        // The model keeps the sender's own hop count and the receiver adds
        // one; the wire carries the metric the receiver ends up with, held
        // within 1 (a neighbour's connected network) and 16 (unreachable).
        const long long metric = std::int32_t(le(e, L::ENTRY_METRIC)) + 1LL;
        put32(o, unsigned(std::clamp(metric, 1LL, RIP_WIRE_INFINITY)));
    }
    return true;
}

// The name as DNS labels; false for a name without that form.
bool dnsName(Out& o, std::string_view name)
{
    if (name.empty() || name.size() > std::size_t(DNS_MAX_NAME))
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t dot = name.find('.', start);
        // For the last label `dot` is npos, which makes substr() take the rest of the name.
        const std::string_view label = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.size() > std::size_t(DNS_MAX_LABEL))
            return false;
        put8(o, unsigned(label.size()));
        putText(o, label);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    put8(o, 0);
    return true;
}

// The model's DNS message carries no identifier: one is made from the name,
// so that a query and its answer share it.
unsigned dnsId(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ std::uint8_t(c)) * 16777619u;
    return (h ^ (h >> 16)) & 0xFFFF;
}

bool dns(Out& o, Bytes m, bool answer)
{
    DnsMessage message;
    if (!DnsMessage::decode(m, message))
        return false;
    const std::size_t at = o.size();
    // Decides the answer count, the result code and the answer record together, so they cannot
    // disagree. A query never counts as found.
    const bool found = answer && message.found == 1;
    put16(o, dnsId(message.name));
    // An answer without a result is 0x8180 | 3 = 0x8183, the standard reply for a name that does
    // not exist.
    put16(o, answer ? DNS_FLAGS_ANSWER | (found ? 0 : DNS_RCODE_NAME_ERROR) : DNS_FLAGS_QUERY);
    put16(o, 1);              // questions
    put16(o, found ? 1 : 0);  // answers
    put16(o, 0);
    put16(o, 0);
    if (!dnsName(o, message.name)) {
        o.resize(at);
        return false;
    }
    put16(o, DNS_TYPE_A);
    put16(o, DNS_CLASS_IN);
    if (found) {
        // A compression pointer: the top two bits mark it and 12 is the offset from the start of
        // the DNS message. The six 16-bit header fields take 12 bytes, so the question's name
        // begins there.
        put16(o, 0xC000 | 12);  // the question's name
        put16(o, DNS_TYPE_A);
        put16(o, DNS_CLASS_IN);
        put32(o, DNS_ANSWER_TTL);
        put16(o, 4);
        putIp(o, message.address);
    }
    return true;
}

// A space or line break inside the path would end it early in the request line, so such a path is
// not translated.
bool httpPathMaps(std::string_view path)
{
    return !path.empty() && path.find_first_of(" \r\n") == std::string_view::npos;
}

bool http(Out& o, Bytes m, bool answer)
{
    HttpMessage message;
    if (!HttpMessage::decode(m, message))
        return false;
    if (!answer) {
        if (!httpPathMaps(message.path))
            return false;
        putText(o, "GET " + message.path + " HTTP/1.0\r\n\r\n");
    } else if (message.found == 1) {
        // The length is taken from the decoded content, so header and body agree.
        putText(o, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                       std::to_string(message.content.size()) + "\r\n\r\n" + message.content);
    } else {
        putText(o, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }
    return true;
}

// The payload of TCP data segments on port 80: HTTP is TCP's own.
const WireForm HTTP_OVER_TCP{WireLayer::None, HTTP_SERVER_PORT,
                             [](Out& o, const WireInput& in) { return http(o, in.message, in.fromService); }};

// Writes the payload with the service on one of its ports, or as raw bytes
// without one. False when the service cannot write it: the frame then has
// no standard form (bytes on a service's port would read as a malformed
// message of that service).
bool servicePayload(Out& o, const WireForm* service, std::size_t ipAt, int srcPort, int dstPort, Bytes payload)
{
    if (!service) {
        putBytes(o, payload);
        return true;
    }
    const std::size_t at = o.size();
    WireInput in;
    in.message = payload;
    in.ipAt = ipAt;
    in.fromService = service->number == srcPort && service->number != dstPort;
    if (service->write(o, in))
        return true;
    o.resize(at);
    return false;
}

// ---- IP payloads ----------------------------------------------------------

// The model's ICMP types (its own numbering) and their standard ones.
struct IcmpType {
    int model;
    int wire;
    bool echo;  // identifier and sequence follow; else 4 unused bytes
};
const IcmpType ICMP_TYPES[] = {
    {ICMP_ECHO_REQUEST, ICMP_WIRE_ECHO_REQUEST, true},
    {ICMP_ECHO_REPLY, ICMP_WIRE_ECHO_REPLY, true},
    {ICMP_DESTINATION_UNREACHABLE, ICMP_WIRE_UNREACHABLE, false},
    {ICMP_TIME_EXCEEDED, ICMP_WIRE_TIME_EXCEEDED, false},
};

bool ipDatagram(Out& o, Bytes m);

// The start of the datagram an error quotes, as it went on the wire: its
// IPv4 header (with the datagram's whole length) and the first 8 bytes
// behind it. A quote without a whole model IP header stays as it is.
void quotedDatagram(Out& o, Bytes quote)
{
    using L = C_ProtIp::Layout;
    constexpr std::size_t QUOTED_WIRE = IPV4_HEADER + 8;
    Out inner;
    if (int(quote.size()) < C_ProtIp::HEADER_SIZE || !ipDatagram(inner, quote) || inner.size() < IPV4_HEADER) {
        putBytes(o, quote);
        return;
    }
    // What the quote leaves out of the datagram counts byte for byte.
    const int modelTotal = std::int16_t(le(quote, L::TOTAL_LENGTH));
    const std::size_t left = modelTotal > int(quote.size()) ? std::size_t(modelTotal) - quote.size() : 0;
    const std::size_t total = inner.size() + left;
    patch16(inner, 2, unsigned(total));
    if (inner[9] == IP_PROTOCOL_UDP && inner.size() >= IPV4_HEADER + UDP_HEADER)
        patch16(inner, IPV4_HEADER + 4, unsigned(total - IPV4_HEADER));
    patch16(inner, 10, 0);
    patch16(inner, 10, fold(sum16(inner.data(), IPV4_HEADER)));
    putBytes(o, Bytes(inner).first(std::min(inner.size(), QUOTED_WIRE)));
}

bool icmp(Out& o, std::size_t, Bytes m)
{
    using L = C_ProtIcmp::Layout;
    if (int(m.size()) < C_ProtIcmp::HEADER_SIZE)
        return false;
    const int modelType = std::int32_t(le(m, L::TYPE));
    const IcmpType* type = nullptr;
    for (const IcmpType& t : ICMP_TYPES)
        if (t.model == modelType)
            type = &t;
    if (!type)
        return false;
    const std::size_t at = o.size();
    put8(o, unsigned(type->wire));
    put8(o, le(m, L::CODE));
    put16(o, 0);  // checksum, below
    const Bytes rest = m.subspan(std::size_t(C_ProtIcmp::HEADER_SIZE));
    if (type->echo) {
        put16(o, le(m, L::IDENTIFIER));
        put16(o, le(m, L::SEQUENCE));
        putBytes(o, rest);
    } else {
        put32(o, 0);
        quotedDatagram(o, rest);
    }
    patch16(o, at + 2, fold(sum16(&o[at], o.size() - at)));
    return true;
}

bool udpDatagram(Out& o, std::size_t ipAt, Bytes m)
{
    using L = C_ProtUdp::Layout;
    if (int(m.size()) < C_ProtUdp::HEADER_SIZE)
        return false;
    const int srcPort = int(le(m, L::SRC_PORT)), dstPort = int(le(m, L::DST_PORT));
    Bytes payload = m.subspan(std::size_t(C_ProtUdp::HEADER_SIZE));
    const std::size_t length = std::uint16_t(le(m, L::LENGTH));
    if (length < payload.size())
        payload = payload.first(length);
    bool written = true;
    udp(o, ipAt, srcPort, dstPort, [&] {
        const ProtocolDescriptor* d = protocolOnPorts(WireLayer::Udp, srcPort, dstPort);
        written = servicePayload(o, d ? &d->wire : nullptr, ipAt, srcPort, dstPort, payload);
    });
    return written;
}

// The model's TCP flag values (whole bytes) and their standard flag bits.
struct TcpFlags {
    int model;
    int wire;
};
const TcpFlags TCP_FLAGS[] = {
    {1, TCP_SYN},             // open request
    {3, TCP_SYN | TCP_ACK},   // open answer
    {2, TCP_ACK},             // acknowledgement
    {6, TCP_PSH | TCP_ACK},   // data
    {18, TCP_FIN | TCP_ACK},  // close
};
constexpr int TCP_MODEL_OPEN = 1;
constexpr int TCP_MODEL_ACK = 2;
constexpr int TCP_MODEL_OPEN_ANSWER = 3;
constexpr int TCP_MODEL_DATA = 6;
constexpr int TCP_MODEL_CLOSE = 18;

// The byte offsets of one direction of a connection: the wire sequence
// number at which each of the model's segment numbers starts.
struct TcpStream {
    int synNumber = -1;  // the model number of the opening segment seen
    std::map<std::uint16_t, std::uint32_t> starts;
};
struct TcpStreamKey {
    std::uint32_t src, dst;
    std::uint16_t srcPort, dstPort;
    auto operator<=>(const TcpStreamKey&) const = default;
};
using TcpStreams = std::map<TcpStreamKey, TcpStream>;
// The streams of the translator at work on this thread, or none (each
// segment then keeps the model's numbers).
thread_local TcpStreams* tcpStreams = nullptr;

std::uint32_t ipAt(const Out& o, std::size_t at)
{
    return std::uint32_t(o[at]) << 24 | std::uint32_t(o[at + 1]) << 16 | std::uint32_t(o[at + 2]) << 8 | o[at + 3];
}

// The model numbers segments (the opening, each data segment and the close
// one each; an acknowledgement carries the number of the last segment
// sent) and acknowledges the number expected next. On the wire both become
// byte offsets: the opening's number is the initial sequence number, and
// each segment starts where the one before it ended (opening and close
// count one byte).
bool tcpSegment(Out& o, std::size_t ipAt_, Bytes m)
{
    using L = C_ProtTcp::Layout;
    if (int(m.size()) < C_ProtTcp::HEADER_SIZE)
        return false;
    const int modelFlags = int(le(m, L::FLAGS));
    int flags = modelFlags;  // a value of no table row keeps its bits
    for (const TcpFlags& f : TCP_FLAGS)
        if (f.model == modelFlags)
            flags = f.wire;
    const int srcPort = int(le(m, L::SRC_PORT)), dstPort = int(le(m, L::DST_PORT));
    const auto number = std::uint16_t(le(m, L::SEQ));  // 16-bit values, sign-extended in the model
    const auto expected = std::uint16_t(le(m, L::ACK));
    const bool opening = modelFlags == TCP_MODEL_OPEN || modelFlags == TCP_MODEL_OPEN_ANSWER;
    const bool acknowledgementOnly = modelFlags == TCP_MODEL_ACK;
    std::uint32_t seq = number, ack = expected;
    TcpStream* mine = nullptr;
    if (tcpStreams) {
        const std::uint32_t src = ipAt(o, ipAt_ + 12), dst = ipAt(o, ipAt_ + 16);
        mine = &(*tcpStreams)[{src, dst, std::uint16_t(srcPort), std::uint16_t(dstPort)}];
        const TcpStream& peer = (*tcpStreams)[{dst, src, std::uint16_t(dstPort), std::uint16_t(srcPort)}];
        if (opening && mine->synNumber != number) {  // a new connection
            *mine = {};
            mine->synNumber = number;
            mine->starts[number] = number;
        }
        const std::uint16_t first = acknowledgementOnly ? std::uint16_t(number + 1) : number;
        if (const auto it = mine->starts.find(first); it != mine->starts.end())
            seq = it->second;
        if (const auto it = peer.starts.find(expected); it != peer.starts.end())
            ack = it->second;
    }
    if (modelFlags == TCP_MODEL_OPEN)
        ack = 0;  // no acknowledgement in the first segment
    const std::size_t at = o.size();
    put16(o, unsigned(srcPort));
    put16(o, unsigned(dstPort));
    put32(o, seq);
    put32(o, ack);
    put8(o, TCP_DATA_OFFSET);
    put8(o, unsigned(flags));
    put16(o, TCP_WINDOW);
    put16(o, 0);  // checksum, below
    put16(o, 0);  // urgent pointer
    const Bytes payload = m.subspan(std::size_t(C_ProtTcp::HEADER_SIZE));
    if (modelFlags != TCP_MODEL_DATA)
        putBytes(o, payload);
    else if (!servicePayload(o, srcPort == HTTP_SERVER_PORT || dstPort == HTTP_SERVER_PORT ? &HTTP_OVER_TCP : nullptr,
                             ipAt_, srcPort, dstPort, payload))
        return false;
    if (mine && !acknowledgementOnly) {
        const bool oneByte = opening || modelFlags == TCP_MODEL_CLOSE;
        const std::size_t length = o.size() - at - TCP_HEADER + (oneByte ? 1 : 0);
        // A copy of the segment (another cable, a retransmission) keeps the first offsets.
        mine->starts.emplace(std::uint16_t(number + 1), seq + std::uint32_t(length));
    }
    patch16(o, at + 16, transportChecksum(o, ipAt_, at, IP_PROTOCOL_TCP));
    return true;
}

// ---- Ethernet payloads ------------------------------------------------------

bool ipPacket(Out& o, const WireInput& f)
{
    if (int(f.message.size()) < C_ProtIp::HEADER_SIZE)
        return false;
    ethernetII(o, f, ETHERTYPE_IPV4);
    return ipDatagram(o, f.message);
}

// The model's IP packet `m` (at least its header) as IPv4; false when its
// ICMP message has no standard form.
bool ipDatagram(Out& o, Bytes m)
{
    using L = C_ProtIp::Layout;
    const int total = std::int16_t(le(m, L::TOTAL_LENGTH));
    if (total >= C_ProtIp::HEADER_SIZE && std::size_t(total) < m.size())
        m = m.first(std::size_t(total));
    const int protocol = std::int32_t(le(m, L::PROTOCOL));
    const Bytes inner = m.subspan(std::size_t(C_ProtIp::HEADER_SIZE));
    bool ok = true;
    ipv4(o, Ip::fromInt(le(m, L::SRC_IP)), Ip::fromInt(le(m, L::DST_IP)), protocol, int(le(m, L::TTL)),
         le(m, L::IDENTIFICATION), true, [&](std::size_t ipAt) {
             if (const WireForm* p = wireFormOn(WireLayer::Ip, protocol)) {
                 WireInput in;
                 in.message = inner;
                 in.ipAt = ipAt;
                 const std::size_t at = o.size();
                 if (p->write(o, in))
                     return;
                 o.resize(at);
                 // A known protocol whose content has no standard form
                 // (an unknown ICMP type, a DNS name without labels).
                 ok = false;
             }
             putBytes(o, inner);
         });
    return ok;
}

bool arp(Out& o, const WireInput& f)
{
    using L = C_ProtArp::Layout;
    const Bytes m = f.message;
    if (int(m.size()) < C_ProtArp::MESSAGE_SIZE)
        return false;
    const auto sender = macField(m, L::SENDER_MAC), target = macField(m, L::TARGET_MAC);
    if (!sender || !target)
        return false;
    ethernetII(o, f, ETHERTYPE_ARP_WIRE);
    put16(o, 1);  // Ethernet
    put16(o, ETHERTYPE_IPV4);
    put8(o, 6);
    put8(o, 4);
    put16(o, le(m, L::OPERATION) & 0xFFFF);
    putMac(o, *sender);
    putIp(o, Ip::fromInt(le(m, L::SENDER_IP)));
    putMac(o, *target);
    putIp(o, Ip::fromInt(le(m, L::TARGET_IP)));
    return true;
}

// 802.1D bridge identifier: priority then MAC.
bool bridgeId(Out& o, Bytes m, Field priority, Field mac)
{
    const auto address = macField(m, mac);
    if (!address)
        return false;
    put16(o, le(m, priority));
    putMac(o, *address);
    return true;
}

bool bpdu(Out& o, const WireInput& f)
{
    using L = C_ProtStp::Layout;
    const Bytes m = f.message;
    if (int(m.size()) < TCN_SIZE)
        return false;
    const int type = int(le(m, L::TYPE)), flags = int(m.size()) > L::FLAGS.offset ? int(le(m, L::FLAGS)) : -1;
    const bool config =
        type == BPDU_TYPE_CONFIG && int(m.size()) >= BPDU_SIZE &&
        flags >= 0 && (flags & ~(BPDU_FLAG_TOPOLOGY_CHANGE | BPDU_FLAG_TOPOLOGY_CHANGE_ACK)) == 0;
    if (!config && type != BPDU_TYPE_TCN)
        return false;
    putBytes(o, STP_GROUP_MAC);
    putMac(o, f.srcMac);
    put16(o, 3 + unsigned(config ? BPDU_CONFIG_WIRE : BPDU_TCN_WIRE));  // 802.3 length: LLC + BPDU
    put8(o, LLC_SAP_BPDU);
    put8(o, LLC_SAP_BPDU);
    put8(o, LLC_UI);
    put16(o, le(m, L::PROTOCOL_ID));
    put8(o, le(m, L::VERSION));
    put8(o, unsigned(type));
    if (!config)
        return true;
    put8(o, unsigned(flags));
    if (!bridgeId(o, m, L::ROOT_PRIORITY, L::ROOT_MAC))
        return false;
    put32(o, le(m, L::ROOT_PATH_COST));
    if (!bridgeId(o, m, L::BRIDGE_PRIORITY, L::BRIDGE_MAC))
        return false;
    // The model numbers ports from 0; on the wire the default port
    // priority and the port's number from 1.
    put16(o, BPDU_PORT_PRIORITY | ((le(m, L::PORT_ID) + 1) & BPDU_PORT_NUMBER_MASK));
    for (Field time : {L::MESSAGE_AGE, L::MAX_AGE, L::HELLO_TIME, L::FORWARD_DELAY})
        put16(o, unsigned(std::int16_t(le(m, time)) * BPDU_TIME_UNIT));
    return true;
}

void dhcpOption(Out& o, int code, std::initializer_list<Ip> addresses)
{
    put8(o, unsigned(code));
    // The length counts the address bytes only: two DNS servers give 8 and the option takes 10
    // bytes.
    put8(o, unsigned(4 * addresses.size()));
    for (Ip a : addresses)
        putIp(o, a);
}

// The model's DHCP request and answer (straight over Ethernet) as the
// two-message exchange of Rapid Commit: a DHCPDISCOVER broadcast from
// 0.0.0.0 and the server's DHCPACK from its own address to the address it
// gives (to the client's MAC, the broadcast bit being clear), with server
// identifier and an infinite lease, as leases never expire. An answer
// without an address carries the settings alone, as an ACK to the
// broadcast address without a lease.
bool dhcp(Out& o, const WireInput& f, bool answer)
{
    DhcpMessage message;
    if (!DhcpMessage::decode(f.message, message))
        return false;
    const Mac client = macBytes(message.mac);
    const bool leased = answer && message.hasAddress;
    const Ip src = answer ? message.server : Ip();
    const Ip dst = leased ? message.ip : IP_BROADCAST;
    ethernetII(o, f, ETHERTYPE_IPV4);
    ipv4(o, src, dst, IP_PROTOCOL_UDP, IP_TTL_DHCP, [&](std::size_t ipAt) {
        udp(o, ipAt, answer ? DHCP_SERVER_PORT : DHCP_CLIENT_PORT, answer ? DHCP_CLIENT_PORT : DHCP_SERVER_PORT, [&] {
            const std::size_t at = o.size();
            put8(o, answer ? BOOTP_REPLY : BOOTP_REQUEST);
            put8(o, 1);  // Ethernet
            put8(o, 6);
            put8(o, 0);  // hops
            put32(o, std::uint32_t(message.transactionId));
            put16(o, 0);                           // seconds
            put16(o, 0);                           // flags: unicast answers
            putIp(o, Ip());                        // ciaddr
            putIp(o, leased ? message.ip : Ip());  // yiaddr
            putIp(o, Ip());                        // siaddr
            putIp(o, Ip());                        // giaddr
            putMac(o, client);
            putZeros(o, BOOTP_FIXED - (o.size() - at));  // chaddr padding, sname, file
            put32(o, DHCP_MAGIC);
            put8(o, OPTION_MESSAGE_TYPE);
            put8(o, 1);
            put8(o, answer ? DHCPACK : DHCPDISCOVER);
            put8(o, OPTION_RAPID_COMMIT);
            put8(o, 0);
            if (answer) {
                dhcpOption(o, OPTION_SERVER_ID, {message.server});
                if (leased) {
                    put8(o, OPTION_LEASE_TIME);
                    put8(o, 4);
                    put32(o, DHCP_INFINITE_LEASE);
                    dhcpOption(o, OPTION_SUBNET_MASK, {message.mask});
                }
                if (message.hasGateway)
                    dhcpOption(o, OPTION_ROUTER, {message.gateway});
                if (message.hasPreferredDns && message.hasAlternateDns)
                    dhcpOption(o, OPTION_DNS, {message.preferredDns, message.alternateDns});
                else if (message.hasPreferredDns || message.hasAlternateDns)
                    dhcpOption(o, OPTION_DNS, {message.hasPreferredDns ? message.preferredDns : message.alternateDns});
            } else {
                put8(o, OPTION_PARAMETER_LIST);
                put8(o, 3);
                put8(o, OPTION_SUBNET_MASK);
                put8(o, OPTION_ROUTER);
                put8(o, OPTION_DNS);
            }
            put8(o, OPTION_END);
            if (o.size() - at < std::size_t(BOOTP_MIN))
                putZeros(o, BOOTP_MIN - (o.size() - at));
        });
    });
    return true;
}

// Smaller values in this header field are 802.3 lengths, so a smaller model type cannot be written
// as a type.
constexpr int MIN_ETHERTYPE = 0x0600;

}  // namespace

std::size_t appendWireFrame(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out)
{
    using L = C_ProtEthernet::Layout;
    const std::size_t start = out.size();
    WireInput f;
    const bool header = int(bytes.size()) >= C_ProtEthernet::HEADER_SIZE;
    int rawType = WIRE_ETHERTYPE_RAW;
    if (header) {
        f.message = bytes.subspan(std::size_t(C_ProtEthernet::HEADER_SIZE));
        f.dstMac = macField(bytes, L::DST_MAC).value_or(Mac{});
        f.srcMac = macField(bytes, L::SRC_MAC).value_or(Mac{});
        f.ethernetType = std::int32_t(le(bytes, L::TYPE));
        if (const WireForm* p = wireFormOn(WireLayer::Ethernet, f.ethernetType)) {
            if (!p->write(out, f))
                out.resize(start);
        } else if (f.ethernetType >= MIN_ETHERTYPE && f.ethernetType <= 0xFFFF) {
            rawType = f.ethernetType;
        }
    } else {
        f.message = bytes;
    }
    if (out.size() == start) {
        ethernetII(out, f, rawType);
        putBytes(out, rawType == WIRE_ETHERTYPE_RAW ? bytes : f.message);
    }
    if (out.size() - start < std::size_t(WIRE_MIN_FRAME))
        putZeros(out, WIRE_MIN_FRAME - (out.size() - start));
    return out.size() - start;
}

bool ipWire(Out& out, const WireInput& in)
{
    return ipPacket(out, in);
}
bool arpWire(Out& out, const WireInput& in)
{
    return arp(out, in);
}
bool stpWire(Out& out, const WireInput& in)
{
    return bpdu(out, in);
}
bool dhcpWire(Out& out, const WireInput& in)
{
    return dhcp(out, in, in.ethernetType == ETHERTYPE_DHCP_RESPONSE);
}
bool icmpWire(Out& out, const WireInput& in)
{
    return icmp(out, in.ipAt, in.message);
}
bool udpWire(Out& out, const WireInput& in)
{
    return udpDatagram(out, in.ipAt, in.message);
}
bool tcpWire(Out& out, const WireInput& in)
{
    return tcpSegment(out, in.ipAt, in.message);
}
bool ripWire(Out& out, const WireInput& in)
{
    return ripV1(out, in.message);
}
bool dnsWire(Out& out, const WireInput& in)
{
    return dns(out, in.message, in.fromService);
}

struct C_WireTranslator::Streams {
    TcpStreams tcp;
};

C_WireTranslator::C_WireTranslator() : streams(std::make_unique<Streams>()) {}
C_WireTranslator::~C_WireTranslator() = default;

std::size_t C_WireTranslator::append(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& out)
{
    TcpStreams* const outer = std::exchange(tcpStreams, &streams->tcp);
    const std::size_t n = appendWireFrame(frame, out);
    tcpStreams = outer;
    return n;
}

std::vector<std::uint8_t> wireFrame(std::span<const std::uint8_t> frame)
{
    std::vector<std::uint8_t> out;
    appendWireFrame(frame, out);
    return out;
}
