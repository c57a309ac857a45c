/*
 * Turns decoded frame fields into text for display. recordLine() formats a record that is already
 * decoded, while frameDecodeText() first decodes a raw frame and then prints the same fields under
 * labels. Both print all the fields whatever protocol the frame carries, so the layout stays the
 * same from frame to frame.
 */
#include "app/c_sniffertext.h"

#include <cstdio>

#include "base/texthelpers.h"

const char* directionArrow(int direction)
{
    // Any value other than 0 gives the left arrow.
    return direction == 0 ? "-->" : "<--";
}

std::string recordLine(int index, const CaptureRecord& r)
{
    // May be null for a type without a name; the line then shows dashes, as a null must not reach
    // %s.
    const char* type = ethernetTypeName(r.ethernetType);
    char buf[512];
    // Records are numbered from 1 on screen, so index 0 prints as 1. A line longer than the buffer
    // is cut, never written past its end.
    std::snprintf(buf, sizeof buf,
                  "%d %s %s src %s dst %s %s | ip %d.%d.%d.%d > %d.%d.%d.%d ttl %d %s | ports %d > %d seq %u ack %u"
                  " | arp %s | icmp %s",
                  index + 1, directionArrow(r.direction), r.time.c_str(), macColonText(r.srcMac).c_str(),
                  macColonText(r.dstMac).c_str(), type ? type : "- - - -", r.srcIp.octet(0), r.srcIp.octet(1),
                  r.srcIp.octet(2), r.srcIp.octet(3), r.dstIp.octet(0), r.dstIp.octet(1), r.dstIp.octet(2),
                  r.dstIp.octet(3), r.ttl, ipProtocolName(r.ipProtocol), r.srcPort, r.dstPort, r.tcpSeq, r.tcpAck,
                  arpOperationName(r.arpOperation), icmpTypeName(r.icmpType));
    return buf;
}

std::string frameDecodeText(const C_Packet& frame, const std::string& time, int direction)
{
    CaptureRecord r;
    // Only the protocol fields are taken from the decoded record; time and direction are the
    // caller's arguments.
    C_Sniffer::decode(frame, r);
    const char* type = ethernetTypeName(r.ethernetType);
    char buf[768];
    std::snprintf(buf, sizeof buf,
                  "Direction: %s\nTime: %s\nSource MAC: %s\nDestination MAC: %s\nEthernet type: %s\n"
                  "Source IP: %d.%d.%d.%d\nDestination IP: %d.%d.%d.%d\nTTL: %d\nIP protocol: %s\n"
                  "Source port: %d\nDestination port: %d\nSEQ: %u\nACK: %u\nARP: %s\nICMP: %s",
                  directionArrow(direction), time.c_str(), macColonText(r.srcMac).c_str(),
                  macColonText(r.dstMac).c_str(), type ? type : "- - - -", r.srcIp.octet(0), r.srcIp.octet(1),
                  r.srcIp.octet(2), r.srcIp.octet(3), r.dstIp.octet(0), r.dstIp.octet(1), r.dstIp.octet(2),
                  r.dstIp.octet(3), r.ttl, ipProtocolName(r.ipProtocol), r.srcPort, r.dstPort, r.tcpSeq, r.tcpAck,
                  arpOperationName(r.arpOperation), icmpTypeName(r.icmpType));
    return buf;
}

