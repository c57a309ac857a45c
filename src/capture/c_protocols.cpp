/*
 * Turns a captured frame and its decoded record into a protocol and a line of text, through one
 * static table of function pointers. A recogniser reads only the record; protocolOf() runs them in
 * table order and the first match wins, so specific rows have to stand before general ones. A
 * summary function takes its facts from the record and, where that is not enough, strips headers
 * from a second packet object to read the message itself. The same table also answers lookups by
 * layer and number, by port pair and by short name, and the wire format code finds its writers
 * through it.
 */
#include "capture/c_protocols.h"

#include <array>
#include <cstdio>

#include "base/texthelpers.h"
#include "capture/c_framelayers.h"
#include "capture/c_framesummary.h"
#include "capture/c_wireformat.h"
#include "devices/c_servicedhcpserver.h"
#include "net/c_sniffer.h"
#include "protocols/c_packet.h"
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
constexpr int RIP_UDP_PORT = 520;
constexpr int DNS_UDP_PORT = 53;

// The longest text, four octets of three digits and three dots, is 15 characters plus the
// terminator, so 20 bytes hold it.
std::string ip(IpAddress a)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a.octet(0), a.octet(1), a.octet(2), a.octet(3));
    return buf;
}

std::string addresses(const CaptureRecord& r)
{
    return ip(r.srcIp) + " > " + ip(r.dstIp);
}

// The model's ICMP types, their names and their standard numbers.
std::string icmpText(int type)
{
    // The model numbers its ICMP types in its own way, so the text gives the standard number
    // instead. A type without a case is shown with the model's number as it is.
    switch (type) {
    case ICMP_ECHO_REQUEST:
        return "Echo request (type 8)";
    case ICMP_ECHO_REPLY:
        return "Echo reply (type 0)";
    case ICMP_TIME_EXCEEDED:
        return "Time exceeded (type 11)";
    case ICMP_DESTINATION_UNREACHABLE:
        return "Destination unreachable (type 3)";
    default:
        return "type " + std::to_string(type);
    }
}

// The payload length of the segment's standard form: its IPv4 total length
// less the IPv4 and TCP headers.
int tcpWireLength(const C_Packet& frame)
{
    // Translates the whole frame again just to measure it. The model's HTTP message and its
    // standard text differ in size, so the model's own length would not match what a capture
    // shows.
    const std::vector<std::uint8_t> wire = wireFrame({frame.data(), std::size_t(frame.length())});
    constexpr std::size_t IP_AT = 14;
    // A frame that has no standard IPv4 form comes back under another Ethernet type, and -1 then
    // tells the caller to leave the length out. The size check covers 14 bytes of Ethernet, 20 of
    // IPv4 and 20 of TCP.
    if (wire.size() < IP_AT + 40 || wire[12] != 0x08 || wire[13] != 0x00)
        return -1;
    // The total length is used and not the frame size, because short frames are padded with zeros.
    // Example: a request for "/" is 18 bytes of text, so the total is 58, and 58 - 20 - 20 gives
    // 18.
    const int total = wire[IP_AT + 2] << 8 | wire[IP_AT + 3];
    const int ipHeader = (wire[IP_AT] & 0x0F) * 4;
    const int tcpHeader = (wire[IP_AT + std::size_t(ipHeader) + 12] >> 4) * 4;
    return total - ipHeader - tcpHeader;
}

// The first line of the HTTP message a data segment carries, or empty.
std::string httpLine(C_Packet& inner, int srcPort)
{
    // Strips the TCP header from `inner` itself, so the caller must have read what it needs from
    // that header before.
    HttpMessage m;
    if (!C_ProtTcp::decapsulate(inner) || !HttpMessage::decode({inner.data(), std::size_t(inner.length())}, m))
        return {};
    // The direction comes from the source port alone: what does not leave the server port is taken
    // as a request.
    if (srcPort != HTTP_SERVER_PORT)
        return "GET " + m.path;
    return m.found == 1 ? "200 OK" : "404 Not Found";
}

// The frame's payload behind the Ethernet and IP headers (and UDP when
// `udp`); false when a header does not fit.
bool payload(C_Packet& inner, bool ip, bool udp)
{
    // The headers come off in place and from the outside in, each step running only if the one
    // before it succeeded. After false, `inner` may already have lost its outer headers, so
    // callers read it only after true. The parameter `ip` hides the function ip() in here.
    return C_ProtEthernet::decapsulate(inner) && (!ip || C_ProtIp::decapsulate(inner)) &&
           (!udp || C_ProtUdp::decapsulate(inner));
}

bool overIp(const CaptureRecord& r, int protocol)
{
    return r.ethernetType == ETHERTYPE_IP && r.ipProtocol == protocol;
}

// Either port counts, so a query and its answer are both recognised.
bool udpPort(const CaptureRecord& r, int port)
{
    return overIp(r, IP_PROTOCOL_UDP) && (r.srcPort == port || r.dstPort == port);
}

// ARP
bool isArp(const CaptureRecord& r)
{
    return r.ethernetType == ETHERTYPE_ARP;
}
std::string arpSummary(const C_Packet& frame, const CaptureRecord& r)
{
    // `frame` is const and decapsulation changes the packet it works on, hence the second object;
    // the other summaries do the same.
    C_Packet inner(frame.data(), frame.length());
    if (!payload(inner, false, false))
        return "ARP";
    // Operation 1 is the request; any other value is worded as an answer.
    if (r.arpOperation == 1)
        return "ARP Who has " + ip(C_ProtArp::getTargetIp(inner)) + "? Tell " + ip(C_ProtArp::getSenderIp(inner));
    return "ARP " + ip(C_ProtArp::getSenderIp(inner)) + " is at " +
           macColonText(wire::loadMac(inner.data(), C_ProtArp::Layout::SENDER_MAC));
}

// ICMP
bool isIcmp(const CaptureRecord& r)
{
    return overIp(r, IP_PROTOCOL_ICMP);
}
std::string icmpSummary(const C_Packet& frame, const CaptureRecord& r)
{
    std::string text = "ICMP " + icmpText(r.icmpType);
    C_Packet inner(frame.data(), frame.length());
    // Only echo messages carry an identifier and a sequence number. The length is checked before
    // they are read, and a message that is too short still gets the rest of the line.
    if ((r.icmpType == ICMP_ECHO_REQUEST || r.icmpType == ICMP_ECHO_REPLY) && payload(inner, true, false) &&
        inner.length() >= C_ProtIcmp::HEADER_SIZE)
        text += " id " + std::to_string(C_ProtIcmp::getIdentifier(inner)) + " seq " +
                std::to_string(C_ProtIcmp::getSequence(inner));
    return text + " " + addresses(r) + " TTL " + std::to_string(r.ttl);
}

// RIP
bool isRip(const CaptureRecord& r)
{
    return udpPort(r, RIP_UDP_PORT);
}
std::string ripSummary(const C_Packet& frame, const CaptureRecord& r)
{
    C_Packet inner(frame.data(), frame.length());
    std::string text = "RIP Response " + addresses(r);
    if (payload(inner, true, true))
        text += ", " + std::to_string(C_ProtRip::getCount(inner)) + " routes";
    return text;
}

// STP
bool isStp(const CaptureRecord& r)
{
    return r.ethernetType == ETHERTYPE_STP;
}
std::string stpSummary(const C_Packet& frame, const CaptureRecord&)
{
    C_Packet inner(frame.data(), frame.length());
    // The type field is not read here: whatever is shorter than a configuration BPDU gets the
    // notification text.
    if (!payload(inner, false, false) || inner.length() < BPDU_SIZE)
        return "STP Topology change notification";
    std::string text = "STP BPDU root " + std::to_string(C_ProtStp::getRootPriority(inner)) + "/" +
                       macColonText(wire::loadMac(inner.data(), C_ProtStp::Layout::ROOT_MAC)) + " cost " +
                       std::to_string(C_ProtStp::getRootPathCost(inner)) + " bridge " +
                       macColonText(wire::loadMac(inner.data(), C_ProtStp::Layout::BRIDGE_MAC));
    // The two flags are tested separately, so a BPDU with both set ends in "TC TCA".
    if (C_ProtStp::getFlags(inner) & BPDU_FLAG_TOPOLOGY_CHANGE)
        text += " TC";
    if (C_ProtStp::getFlags(inner) & BPDU_FLAG_TOPOLOGY_CHANGE_ACK)
        text += " TCA";
    return text;
}

// DHCP
bool isDhcp(const CaptureRecord& r)
{
    return r.ethernetType == ETHERTYPE_DHCP_REQUEST || r.ethernetType == ETHERTYPE_DHCP_RESPONSE;
}
std::string dhcpSummary(const C_Packet& frame, const CaptureRecord& r)
{
    const bool answer = r.ethernetType == ETHERTYPE_DHCP_RESPONSE;
    // The MAC shown is the destination of an answer and the source of a request, so both lines of
    // an exchange name the client's side.
    std::string text = std::string("DHCP ") + dhcpMessageName(answer) + (answer ? " to " : " from ") +
                       macColonText(answer ? r.dstMac : r.srcMac);
    C_Packet inner(frame.data(), frame.length());
    DhcpMessage m;
    // A request is summed up from the record alone. If an answer does not decode, the line ends
    // after the MAC.
    if (answer && payload(inner, false, false) && DhcpMessage::decode({inner.data(), std::size_t(inner.length())}, m)) {
        if (m.hasAddress)
            text += " offers " + ip(m.ip) + " mask " + ip(m.mask);
        else
            text += " offers no address";
    }
    return text;
}

// DNS
bool isDns(const CaptureRecord& r)
{
    return udpPort(r, DNS_UDP_PORT);
}
std::string dnsSummary(const C_Packet& frame, const CaptureRecord& r)
{
    // isDns() has already found port 53 on one side, so another destination port means that the
    // source is 53. With 53 on both sides the message counts as a query, as it does for the
    // capture writer.
    const bool answer = r.dstPort != DNS_UDP_PORT;
    std::string text = answer ? "DNS Answer " : "DNS Query ";
    C_Packet inner(frame.data(), frame.length());
    DnsMessage m;
    if (payload(inner, true, true) && DnsMessage::decode({inner.data(), std::size_t(inner.length())}, m)) {
        text += m.name + " ";
        if (answer)
            text += m.found == 1 ? "is " + ip(m.address) + " " : "not found ";
    }
    return text + addresses(r);
}

// TCP, with the first line of the HTTP message a data segment carries
bool isTcp(const CaptureRecord& r)
{
    return overIp(r, IP_PROTOCOL_TCP);
}
std::string tcpSummary(const C_Packet& frame, const CaptureRecord& r)
{
    std::string text =
        "TCP " + ip(r.srcIp) + ":" + std::to_string(r.srcPort) + " > " + ip(r.dstIp) + ":" + std::to_string(r.dstPort);
    C_Packet inner(frame.data(), frame.length());
    // -1 marks a header that could not be read. It is below every real flag value, so the number
    // is printed only from 0 up, for values without a name.
    const int flags = payload(inner, true, false) && inner.length() >= C_ProtTcp::HEADER_SIZE
                          ? int(wire::loadLe(inner.data(), C_ProtTcp::Layout::FLAGS))
                          : -1;
    if (const char* f = tcpFlagsName(flags))
        text += std::string(" ") + f;
    else if (flags >= 0)
        text += " flags " + std::to_string(flags);
    if (const int length = tcpWireLength(frame); length >= 0)
        text += " len " + std::to_string(length);
    // 6 is the model's flag value for a data segment. This step stays last because httpLine()
    // takes the TCP header off `inner`.
    if (flags == 6 && (r.srcPort == HTTP_SERVER_PORT || r.dstPort == HTTP_SERVER_PORT))
        if (const std::string line = httpLine(inner, r.srcPort); !line.empty())
            text += " HTTP " + line;
    return text;
}

// UDP to any other port
bool isUdp(const CaptureRecord& r)
{
    return overIp(r, IP_PROTOCOL_UDP);
}
std::string udpSummary(const C_Packet&, const CaptureRecord& r)
{
    return "UDP " + ip(r.srcIp) + ":" + std::to_string(r.srcPort) + " > " + ip(r.dstIp) + ":" +
           std::to_string(r.dstPort);
}

// IP carrying a protocol the model does not know
bool isIp(const CaptureRecord& r)
{
    return r.ethernetType == ETHERTYPE_IP;
}
std::string ipSummary(const C_Packet&, const CaptureRecord& r)
{
    return "IP protocol " + std::to_string(r.ipProtocol) + " " + addresses(r);
}

// Any other Ethernet type
bool isEthernet(const CaptureRecord&)
{
    return true;
}
std::string ethernetSummary(const C_Packet&, const CaptureRecord& r)
{
    char buf[96];
    // The mask keeps the type at four hex digits even when the record holds a negative number: -1
    // prints as 0xFFFF.
    std::snprintf(buf, sizeof buf, "ETH type 0x%04X %s > %s", unsigned(r.ethernetType) & 0xFFFFu,
                  macColonText(r.srcMac).c_str(), macColonText(r.dstMac).c_str());
    return buf;
}

// Shared grey of the rows without a legend label.
constexpr std::uint32_t OTHER = 0x808080;
}  // namespace

// Order decides ownership: RIP and DNS stand before UDP, the IP protocols before IP, and ETH comes
// last because it accepts everything. A general row placed earlier would take the frames of those
// behind it. The table is built on the first call and never changes, so pointers and references to
// its rows stay valid until the program ends.
const std::vector<ProtocolDescriptor>& protocolDescriptors()
{
    // clang-format off
    static const std::vector<ProtocolDescriptor> all = {
        {ProtocolKind::Arp, "ARP", "ARP", 0xF0C800, isArp, arpSummary, arpLayers,
         {WireLayer::Ethernet, ETHERTYPE_ARP, arpWire}},
        {ProtocolKind::Icmp, "ICMP", "ICMP", 0xDC2828, isIcmp, icmpSummary, icmpLayers,
         {WireLayer::Ip, IP_PROTOCOL_ICMP, icmpWire}},
        {ProtocolKind::Rip, "RIP", "RIP", 0x00A050, isRip, ripSummary, ripLayers,
         {WireLayer::Udp, RIP_UDP_PORT, ripWire}},
        {ProtocolKind::Stp, "STP", "STP", 0x963CC8, isStp, stpSummary, stpLayers,
         {WireLayer::Ethernet, ETHERTYPE_STP, stpWire}},
        {ProtocolKind::Dhcp, "DHCP", "DHCP", 0x00AAC8, isDhcp, dhcpSummary, dhcpLayers,
         {WireLayer::Ethernet, ETHERTYPE_DHCP_REQUEST, dhcpWire, ETHERTYPE_DHCP_RESPONSE}},
        {ProtocolKind::Dns, "DNS", "DNS", 0xF07800, isDns, dnsSummary, dnsLayers,
         {WireLayer::Udp, DNS_UDP_PORT, dnsWire}},
        {ProtocolKind::Tcp, "TCP", "TCP/HTTP", 0x1E50DC, isTcp, tcpSummary, tcpLayers,
         {WireLayer::Ip, IP_PROTOCOL_TCP, tcpWire}},
        {ProtocolKind::Udp, "UDP", nullptr, OTHER, isUdp, udpSummary, udpLayers,
         {WireLayer::Ip, IP_PROTOCOL_UDP, udpWire}},
        {ProtocolKind::Ip, "IP", nullptr, OTHER, isIp, ipSummary, ipLayers,
         {WireLayer::Ethernet, ETHERTYPE_IP, ipWire}},
        {ProtocolKind::Ethernet, "ETH", nullptr, OTHER, isEthernet, ethernetSummary, nullptr,
         {WireLayer::None, 0, nullptr}},
    };
    // clang-format on
    return all;
}

const ProtocolDescriptor& protocolOf(const CaptureRecord& r)
{
    for (const ProtocolDescriptor& d : protocolDescriptors())
        if (d.recognises(r))
            return d;
    return protocolDescriptors().back();
}

namespace {
// Where each descriptor's wire form sits, by layer, in table order.
struct Place {
    // An Ethernet type, an IP protocol or a UDP port, depending on the layer.
    int number;
    const ProtocolDescriptor* protocol;
};
const std::vector<Place>& placesOn(WireLayer layer)
{
    // Built once from the table. The layer's enum value is the index, so a further layer needs a
    // larger array.
    static const auto places = [] {
        std::array<std::vector<Place>, 4> on;
        for (const ProtocolDescriptor& d : protocolDescriptors()) {
            // ETH has no place of its own; without this skip its number 0 would be entered as a
            // real one.
            if (d.wire.layer == WireLayer::None)
                continue;
            on[std::size_t(d.wire.layer)].push_back({d.wire.number, &d});
            // A negative second number means there is none. DHCP has two, so its row is entered
            // twice, once for requests and once for answers.
            if (d.wire.otherNumber >= 0)
                on[std::size_t(d.wire.layer)].push_back({d.wire.otherNumber, &d});
        }
        return on;
    }();
    return places[std::size_t(layer)];
}
}  // namespace

const ProtocolDescriptor* protocolOn(WireLayer layer, int number)
{
    for (const Place& p : placesOn(layer))
        if (p.number == number)
            return p.protocol;
    return nullptr;
}

// The rows are the outer order, not the ports: for a datagram from port 53 to port 520 the result
// is RIP, whose row stands first. protocolOf() decides the same way, so summary and capture agree.
const ProtocolDescriptor* protocolOnPorts(WireLayer layer, int srcPort, int dstPort)
{
    for (const Place& p : placesOn(layer))
        if (p.number == srcPort || p.number == dstPort)
            return p.protocol;
    return nullptr;
}

// The match is exact and case-sensitive, and looks at the short name only: "TCP" is found, the
// legend label "TCP/HTTP" is not.
const ProtocolDescriptor* protocolNamed(std::string_view name)
{
    for (const ProtocolDescriptor& d : protocolDescriptors())
        if (name == d.name)
            return &d;
    return nullptr;
}

std::string protocolNames(const char* separator)
{
    std::string out;
    // The separator goes before each name but the first, so ", " gives "ARP, ICMP, RIP" and so on,
    // with none at the end.
    for (const ProtocolDescriptor& d : protocolDescriptors())
        out += (out.empty() ? "" : separator) + std::string(d.name);
    return out;
}
