/*
 * Writes a frame as indented text by peeling off one header after another. `frameLayersText`
 * starts with Ethernet on a private copy of the frame, then looks up the protocol's descriptor and
 * calls its layer function, and the IP and UDP functions pass control on in the same way. They
 * share one FrameLayers, which collects the text, and one packet, which `decapsulate` moves on to
 * the next layer. Header fields that choose the next layer must therefore be read before that
 * call. HTTP has no lookup here: the TCP function decodes it itself.
 */
#include "capture/c_framelayers.h"

#include <cstdio>

#include "base/language.h"
#include "base/texthelpers.h"
#include "capture/c_framesummary.h"
#include "capture/c_protocols.h"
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
// "IP protokol" in Slovak, "IP protocol" in English.
const char* named(Language language, const char* slovak, const char* english)
{
    return language == Language::English ? english : slovak;
}
}  // namespace

// The result points to a string literal, so callers neither free nor copy it. The DHCP names are
// the same in both languages.
const char* ethernetTypeName(int type)
{
    const Language l = activeLanguage();
    switch (type) {
    case 0x0800:
        return named(l, "IP protokol", "IP protocol");
    case 0x0806:
        return named(l, "ARP protokol", "ARP protocol");
    case 0x8035:
        return named(l, "RARP protokol", "RARP protocol");
    case 0x8888:
        return "DHCP Discover";
    case 0x8889:
        return "DHCP ACK";
    case 0x1111:
        return named(l, "SpanningTree protokol", "SpanningTree protocol");
    default:
        return nullptr;
    }
}

// An unknown number gives dashes instead of null, so ipLayers() can join the result to a string
// without a check.
const char* ipProtocolName(int protocol)
{
    const Language l = activeLanguage();
    switch (protocol) {
    case 1:
        return named(l, "ICMP protokol", "ICMP protocol");
    case 2:
        return named(l, "IGMP protokol", "IGMP protocol");
    case 6:
        return named(l, "TCP protokol", "TCP protocol");
    case 17:
        return named(l, "UDP protokol", "UDP protocol");
    default:
        return "- - - -";
    }
}

const char* arpOperationName(int operation)
{
    switch (operation) {
    case 1:
        return "ARP request";
    case 2:
        return "ARP response";
    case 3:
        return "RARP request";
    case 4:
        return "ARP response";
    default:
        return "- - - -";
    }
}

const char* icmpTypeName(int type)
{
    switch (type) {
    case 1:
        return "Echo Response";
    case 3:
        return "Undelievered";
    case 8:
        return "Echo Request";
    case 11:
        return "Time Exceeded";
    default:
        return "- - - -";
    }
}

// The values combine as bits: 3 is 1 (SYN) with 2 (ACK), 6 is 4 with 2, and 18 is 16 with 2. The
// whole value is compared, so 7 has no name although its bits do.
const char* tcpFlagsName(int flags)
{
    switch (flags) {
    case 1:
        return "SYN";
    case 3:
        return "SYN ACK";
    case 2:
        return "ACK";
    case 6:
        return "PSH ACK";
    case 18:
        return "FIN ACK";
    default:
        return nullptr;
    }
}

namespace {
std::string ipText(IpAddress a)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a.octet(0), a.octet(1), a.octet(2), a.octet(3));
    return buf;
}
std::string macText(MacAddress m)
{
    return macColonText(m.text());
}

// A view of the packet's own bytes, not a copy: use it before the packet is changed or destroyed.
std::span<const std::uint8_t> bytesOf(const C_Packet& p)
{
    return {p.data(), std::size_t(p.length())};
}

void dhcpLayer(FrameLayers& l, const C_Packet& inner, bool answer)
{
    // The layer's name goes in before decoding, so a message that cannot be decoded still shows
    // which layer was cut short.
    l.layer(std::string("DHCP ") + dhcpMessageName(answer));
    DhcpMessage m;
    if (!DhcpMessage::decode(bytesOf(inner), m)) {
        l.cut();
        return;
    }
    l.field("Client MAC", macText(m.mac));
    // Only an answer goes on to address fields; a Discover ends with the client's MAC.
    if (!answer)
        return;
    // An answer may carry no address, and then the mask, gateway and DNS fields are left out as
    // well.
    if (!m.hasAddress) {
        l.field("Offered address", "none");
        return;
    }
    l.field("Offered address", ipText(m.ip));
    l.field("Mask", ipText(m.mask));
    if (m.hasGateway)
        l.field("Gateway", ipText(m.gateway));
    if (m.hasPreferredDns)
        l.field("Preferred DNS", ipText(m.preferredDns));
    if (m.hasAlternateDns)
        l.field("Alternate DNS", ipText(m.alternateDns));
}

void bpduLayer(FrameLayers& l, const C_Packet& inner)
{
    l.layer("STP BPDU");
    // The type can be read only when at least the short notification fits, so this check comes
    // first.
    if (inner.length() < TCN_SIZE) {
        l.cut();
        return;
    }
    // The length test also sends anything shorter than a full BPDU this way, so the getters below
    // run only on at least BPDU_SIZE bytes.
    if (C_ProtStp::getType(inner) == BPDU_TYPE_TCN || inner.length() < BPDU_SIZE) {
        l.field("Type", "topology change notification");
        return;
    }
    l.field("Type", "configuration");
    const int flags = C_ProtStp::getFlags(inner);
    std::string f;
    if (flags & BPDU_FLAG_TOPOLOGY_CHANGE)
        f += "TC";
    // The space is added only after an earlier flag: both bits give "TC TCA", the second alone
    // gives "TCA".
    if (flags & BPDU_FLAG_TOPOLOGY_CHANGE_ACK)
        f += f.empty() ? "TCA" : " TCA";
    l.field("Flags", f.empty() ? "none" : f);
    l.field("Root", std::to_string(C_ProtStp::getRootPriority(inner)) + "/" + macText(C_ProtStp::getRootMac(inner)));
    l.field("Root path cost", C_ProtStp::getRootPathCost(inner));
    l.field("Bridge",
            std::to_string(C_ProtStp::getBridgePriority(inner)) + "/" + macText(C_ProtStp::getBridgeMac(inner)));
    l.field("Port", C_ProtStp::getPortId(inner));
    l.field("Message age", C_ProtStp::getMessageAge(inner));
    l.field("Max age", C_ProtStp::getMaxAge(inner));
    l.field("Hello time", C_ProtStp::getHelloTime(inner));
    l.field("Forward delay", C_ProtStp::getForwardDelay(inner));
}

}  // namespace

void udpLayers(FrameLayers& l, C_Packet& inner, const LayerInput&)
{
    l.layer("UDP");
    if (inner.length() < C_ProtUdp::HEADER_SIZE) {
        l.cut();
        return;
    }
    // Both ports are kept here because the header is gone after decapsulate(), and the lookup
    // below needs them.
    const int src = C_ProtUdp::getSrcPort(inner), dst = C_ProtUdp::getDstPort(inner);
    l.field("Source port", src);
    l.field("Destination port", dst);
    l.field("Length", C_ProtUdp::getLength(inner));
    if (!C_ProtUdp::decapsulate(inner))
        return;
    // fromService is true only if the protocol's port is the source and not also the destination.
    // For a protocol on port 53, 53 > 1080 gives true, while 1080 > 53 and 53 > 53 give false.
    // Ports without a descriptor end the text after the UDP fields.
    if (const ProtocolDescriptor* d = protocolOnPorts(WireLayer::Udp, src, dst); d && d->layers)
        d->layers(l, inner, {0, d->wire.number == src && d->wire.number != dst});
}

void ripLayers(FrameLayers& l, C_Packet& inner, const LayerInput&)
{
    l.layer("RIP");
    l.field("Command", C_ProtRip::getCommand(inner) == RIP_COMMAND_RESPONSE ? "response" : "request");
    const int count = C_ProtRip::getCount(inner);
    for (int i = 0; i < count; ++i) {
        RipEntry e;
        // The count comes from the message itself, so the first entry that cannot be read ends the
        // list early.
        if (C_ProtRip::getEntry(inner, e, i) != 0)
            break;
        l.field("Route", ipText(e.network) + " metric " + std::to_string(e.metric));
    }
}

void dnsLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at)
{
    // Query and answer go through the same decode; which one this is comes from the UDP ports
    // alone.
    const bool answer = at.fromService;
    l.layer(answer ? "DNS answer" : "DNS query");
    DnsMessage m;
    if (!DnsMessage::decode(bytesOf(inner), m)) {
        l.cut();
        return;
    }
    l.field("Name", m.name);
    if (answer)
        l.field("Address", m.found == 1 ? ipText(m.address) : "not found");
}

void tcpLayers(FrameLayers& l, C_Packet& inner, const LayerInput&)
{
    l.layer("TCP");
    if (inner.length() < C_ProtTcp::HEADER_SIZE) {
        l.cut();
        return;
    }
    const int src = C_ProtTcp::getSrcPort(inner), dst = C_ProtTcp::getDstPort(inner);
    const int flags = C_ProtTcp::getFlags(inner);
    l.field("Source port", src);
    l.field("Destination port", dst);
    // Only the low 16 bits of both numbers are shown, so 65541 would read 5.
    l.field("Segment number", C_ProtTcp::getSeq(inner) & 0xFFFF);
    l.field("Acknowledges", C_ProtTcp::getAck(inner) & 0xFFFF);
    const char* name = tcpFlagsName(flags);
    // A combination without a name is shown as its number, for example 7 as "7".
    l.field("Flags", name ? name : std::to_string(flags));
    if (!C_ProtTcp::decapsulate(inner))
        return;
    HttpMessage m;
    // Only a PSH ACK segment (6) with the server port at either end is tried as HTTP. The decode
    // stands last, so it is skipped for other segments. If it fails the text simply ends, since
    // the TCP layer is already complete.
    if (flags != 6 || (src != HTTP_SERVER_PORT && dst != HTTP_SERVER_PORT) || !HttpMessage::decode(bytesOf(inner), m))
        return;
    // The source port tells the side: 1080 > 80 is a request and 80 > 1080 an answer. With port 80
    // at both ends it counts as an answer.
    if (src != HTTP_SERVER_PORT) {
        l.layer("HTTP request");
        l.field("Request", "GET " + m.path);
    } else {
        l.layer("HTTP answer");
        l.field("Status", m.found == 1 ? "200 OK" : "404 Not Found");
        if (m.found == 1)
            l.field("Content", m.content);
    }
}

void icmpLayers(FrameLayers& l, C_Packet& inner, const LayerInput&)
{
    l.layer("ICMP");
    if (inner.length() < C_ProtIcmp::HEADER_SIZE) {
        l.cut();
        return;
    }
    const int type = C_ProtIcmp::getType(inner);
    l.field("Type", icmpTypeName(type));
    l.field("Code", C_ProtIcmp::getCode(inner));
    // Identifier and sequence are shown for echo messages only; other types end with the code.
    if (type == ICMP_ECHO_REQUEST || type == ICMP_ECHO_REPLY) {
        l.field("Identifier", C_ProtIcmp::getIdentifier(inner));
        l.field("Sequence", C_ProtIcmp::getSequence(inner));
    }
}

void arpLayers(FrameLayers& l, C_Packet& inner, const LayerInput&)
{
    l.layer("ARP");
    // One check for the whole message covers the five getters below.
    if (inner.length() < C_ProtArp::MESSAGE_SIZE) {
        l.cut();
        return;
    }
    l.field("Operation", arpOperationName(C_ProtArp::getOperation(inner)));
    l.field("Sender MAC", macText(C_ProtArp::getSenderMac(inner)));
    l.field("Sender IP", ipText(C_ProtArp::getSenderIp(inner)));
    l.field("Target MAC", macText(C_ProtArp::getTargetMac(inner)));
    l.field("Target IP", ipText(C_ProtArp::getTargetIp(inner)));
}

void stpLayers(FrameLayers& l, C_Packet& inner, const LayerInput&)
{
    bpduLayer(l, inner);
}

void dhcpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at)
{
    // The kind of message comes from the Ethernet type handed up by the frame, not from the bytes;
    // anything but the response type is decoded as a Discover.
    dhcpLayer(l, inner, at.ethernetType == ETHERTYPE_DHCP_RESPONSE);
}

void ipLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at)
{
    l.layer("IP");
    if (inner.length() < C_ProtIp::HEADER_SIZE) {
        l.cut();
        return;
    }
    const int protocol = C_ProtIp::getProtocol(inner);
    l.field("Source IP", ipText(C_ProtIp::getSrcIp(inner)));
    l.field("Destination IP", ipText(C_ProtIp::getDstIp(inner)));
    l.field("TTL", C_ProtIp::getTtl(inner));
    l.field("Identification", C_ProtIp::getIdentification(inner));
    // Number and name together, such as "6 (TCP protocol)", keep an unnamed protocol readable as
    // "89 (- - - -)".
    l.field("Protocol", std::to_string(protocol) + " (" + ipProtocolName(protocol) + ")");
    if (!C_ProtIp::decapsulate(inner))
        return;
    // `at` is passed on unchanged, so the Ethernet type stays known above IP. Without a descriptor
    // the text ends with the IP fields.
    if (const ProtocolDescriptor* d = protocolOn(WireLayer::Ip, protocol); d && d->layers)
        d->layers(l, inner, at);
}

std::string frameLayersText(const C_Packet& frame)
{
    FrameLayers l;
    // decapsulate() changes the packet it works on, so the layers are peeled from a copy and the
    // caller's frame stays whole.
    C_Packet inner(frame.data(), frame.length());
    l.layer("Ethernet");
    if (inner.length() < C_ProtEthernet::HEADER_SIZE) {
        l.cut();
        return l.text;
    }
    const int type = C_ProtEthernet::getType(inner);
    l.field("Destination MAC", macText(C_ProtEthernet::getDstMac(inner)));
    l.field("Source MAC", macText(C_ProtEthernet::getSrcMac(inner)));
    const char* typeName = ethernetTypeName(type);
    char hexType[16];
    // The mask keeps the type to four hex digits. IP reads "0x0800 (IP protocol)", and a type
    // without a name shows the number alone.
    std::snprintf(hexType, sizeof hexType, "0x%04X", unsigned(type) & 0xFFFFu);
    l.field("Type", std::string(hexType) + (typeName ? std::string(" (") + typeName + ")" : std::string()));
    if (!C_ProtEthernet::decapsulate(inner))
        return l.text;
    if (const ProtocolDescriptor* d = protocolOn(WireLayer::Ethernet, type); d && d->layers)
        d->layers(l, inner, {type, false});
    return l.text;
}
