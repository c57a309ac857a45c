/*
 * Decodes a frame with the sniffer, then picks the wording by Ethernet type, next by IP protocol
 * and, for UDP, by port number. Many lines come straight from the decoded record; ARP, STP and RIP
 * also need payload fields, read from a scratch copy whose headers payload() strips, so the
 * caller's frame stays unchanged. The short name is set in the same branch as the text, which
 * keeps the two in step.
 */
#include "net/c_framesummary.h"

#include <cstdio>

#include "base/texthelpers.h"
#include "net/c_sniffer.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protrip.h"
#include "protocols/c_protstp.h"
#include "protocols/c_protudp.h"

namespace {
constexpr int RIP_UDP_PORT = 520;
constexpr int DNS_UDP_PORT = 53;

std::string ip(IpAddress a)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a.octet(0), a.octet(1), a.octet(2), a.octet(3));
    return buf;
}

std::string icmpText(int type)
{
    switch (type) {
    case ICMP_ECHO_REQUEST:
        return "Echo request";
    case ICMP_ECHO_REPLY:
        return "Echo reply";
    case ICMP_TIME_EXCEEDED:
        return "Time exceeded";
    case ICMP_DESTINATION_UNREACHABLE:
        return "Destination unreachable";
    default:
        return "type " + std::to_string(type);
    }
}

// The frame's payload behind the Ethernet and IP headers (and UDP when
// `udp`); false when a header does not fit.
bool payload(C_Packet& inner, bool ip, bool udp)
{
    // The && chain strips outermost first and stops at the first failure, so inner may be partly
    // stripped on false; the callers then use a text that does not read it.
    return C_ProtEthernet::decapsulate(inner) && (!ip || C_ProtIp::decapsulate(inner)) &&
           (!udp || C_ProtUdp::decapsulate(inner));
}
}  // namespace

std::string frameSummary(const C_Packet& frame, std::string* protocol)
{
    CaptureRecord r;
    C_Sniffer::decode(frame, r);
    std::string name, text;
    // Only the IP branches use this pair; TCP and plain UDP build their own with ports.
    const std::string addresses = ip(r.srcIp) + " > " + ip(r.dstIp);
    if (r.ethernetType == ETHERTYPE_ARP) {
        C_Packet inner(frame.data(), frame.length());
        name = "ARP";
        if (!payload(inner, false, false))
            text = "ARP";
        else if (r.arpOperation == 1)
            text = "ARP Who has " + ip(C_ProtArp::getTargetIp(inner)) + "? Tell " + ip(C_ProtArp::getSenderIp(inner));
        else
            text = "ARP " + ip(C_ProtArp::getSenderIp(inner)) + " is at " +
                   macColonText(wire::loadMac(inner.data(), C_ProtArp::Layout::SENDER_MAC));
    } else if (r.ethernetType == ETHERTYPE_STP) {
        C_Packet inner(frame.data(), frame.length());
        name = "STP";
        // The length test comes before the field reads below: a notification is shorter than a
        // full BPDU and has no root or bridge fields.
        if (!payload(inner, false, false) || inner.length() < BPDU_SIZE) {
            text = "STP Topology change notification";
        } else {
            text = "STP BPDU root " + std::to_string(C_ProtStp::getRootPriority(inner)) + "/" +
                   macColonText(wire::loadMac(inner.data(), C_ProtStp::Layout::ROOT_MAC)) + " cost " +
                   std::to_string(C_ProtStp::getRootPathCost(inner)) + " bridge " +
                   macColonText(wire::loadMac(inner.data(), C_ProtStp::Layout::BRIDGE_MAC));
            // The flags are independent bits, so a BPDU with both ends in " TC TCA".
            if (C_ProtStp::getFlags(inner) & BPDU_FLAG_TOPOLOGY_CHANGE)
                text += " TC";
            if (C_ProtStp::getFlags(inner) & BPDU_FLAG_TOPOLOGY_CHANGE_ACK)
                text += " TCA";
        }
    } else if (r.ethernetType == ETHERTYPE_DHCP_REQUEST || r.ethernetType == ETHERTYPE_DHCP_RESPONSE) {
        name = "DHCP";
        // Both forms name the client: the source of a request, the destination of a response.
        text = std::string(r.ethernetType == ETHERTYPE_DHCP_REQUEST ? "DHCP Discover from " : "DHCP ACK to ") +
               macColonText(r.ethernetType == ETHERTYPE_DHCP_REQUEST ? r.srcMac : r.dstMac);
    } else if (r.ethernetType == ETHERTYPE_IP) {
        if (r.ipProtocol == IP_PROTOCOL_ICMP) {
            name = "ICMP";
            text = "ICMP " + icmpText(r.icmpType) + " " + addresses + " TTL " + std::to_string(r.ttl);
        } else if (r.ipProtocol == IP_PROTOCOL_TCP) {
            name = "TCP";
            text = "TCP " + ip(r.srcIp) + ":" + std::to_string(r.srcPort) + " > " + ip(r.dstIp) + ":" +
                   std::to_string(r.dstPort) + " seq " + std::to_string(r.tcpSeq) + " ack " + std::to_string(r.tcpAck);
        } else if (r.ipProtocol == IP_PROTOCOL_UDP && (r.srcPort == RIP_UDP_PORT || r.dstPort == RIP_UDP_PORT)) {
            // The port tests run before the plain UDP branch, and RIP before DNS: a datagram from
            // 520 to 53 is named RIP.
            C_Packet inner(frame.data(), frame.length());
            name = "RIP";
            text = "RIP Response " + addresses;
            // The route count is added only if all three headers can be stripped.
            if (payload(inner, true, true))
                text += ", " + std::to_string(C_ProtRip::getCount(inner)) + " routes";
        } else if (r.ipProtocol == IP_PROTOCOL_UDP && (r.srcPort == DNS_UDP_PORT || r.dstPort == DNS_UDP_PORT)) {
            name = "DNS";
            // Port 53 as destination decides, so 53 to 53 reads as a query and 53 to 1024 as an
            // answer.
            text = std::string(r.dstPort == DNS_UDP_PORT ? "DNS Query " : "DNS Answer ") + addresses;
        } else if (r.ipProtocol == IP_PROTOCOL_UDP) {
            name = "UDP";
            text = "UDP " + ip(r.srcIp) + ":" + std::to_string(r.srcPort) + " > " + ip(r.dstIp) + ":" +
                   std::to_string(r.dstPort);
        } else {
            name = "IP";
            text = "IP protocol " + std::to_string(r.ipProtocol) + " " + addresses;
        }
    } else {
        char buf[96];
        // The mask keeps the type to four hex digits. The strings behind c_str() are temporaries
        // that live until the call ends.
        std::snprintf(buf, sizeof buf, "ETH type 0x%04X %s > %s", unsigned(r.ethernetType) & 0xFFFFu,
                      macColonText(r.srcMac).c_str(), macColonText(r.dstMac).c_str());
        name = "ETH";
        text = buf;
    }
    if (protocol)
        *protocol = name;
    return text;
}
