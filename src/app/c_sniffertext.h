#pragma once
// How the sniffer window names and shows the fields of a captured frame;
// shared by every front end.
#include <string>

#include "capture/c_protocols.h"  // the protocols the front ends list
#include "net/c_sniffer.h"

// Null when the type has no name (the window keeps its previous text).
const char* ethernetTypeName(int type);
const char* ipProtocolName(int protocol);
const char* arpOperationName(int operation);
const char* icmpTypeName(int type);
// "-->" for direction 0, "<--" for 1.
const char* directionArrow(int direction);
// One line with every field the window shows.
std::string recordLine(int index, const CaptureRecord& r);

class C_Packet;
// The fields of one frame as the sniffer window shows them, one "Name: value"
// per line.
std::string frameDecodeText(const C_Packet& frame, const std::string& time, int direction);

// The frame layer by layer, each layer's name and then its own fields
// ("  Name: value"): Ethernet, then ARP, BPDU or DHCP, or IP with ICMP, UDP
// (RIP, DNS) or TCP (HTTP). A layer that does not fit its bytes ends the
// text with "(cut short)".
std::string frameLayersText(const C_Packet& frame);
