#pragma once
// A frame decoded field by field, layer by layer, as the sniffer and the
// simulation pane show it. Each protocol's descriptor (c_protocols.h) names
// the function that writes what follows the Ethernet header.
#include <string>

class C_Packet;

// Null when the type has no name (the window keeps its previous text).
const char* ethernetTypeName(int type);
const char* ipProtocolName(int protocol);
const char* arpOperationName(int operation);
const char* icmpTypeName(int type);
// The model's TCP flag values (whole bytes) as the standard flags read:
// "SYN", "SYN ACK", "ACK", "PSH ACK", "FIN ACK"; null for any other value.
const char* tcpFlagsName(int flags);

// The text being written: each layer's name and then its own fields
// ("  Name: value").
class FrameLayers {
public:
    void layer(const std::string& name) { text += (text.empty() ? "" : "\n") + name; }
    void field(const std::string& name, const std::string& value) { text += "\n  " + name + ": " + value; }
    void field(const std::string& name, long long value) { field(name, std::to_string(value)); }
    void cut() { text += "\n(cut short)"; }
    std::string text;
};

// The layers behind the Ethernet header: `inner` starts at its payload.
void arpLayers(FrameLayers& l, C_Packet& inner, int ethernetType);
void stpLayers(FrameLayers& l, C_Packet& inner, int ethernetType);
void dhcpLayers(FrameLayers& l, C_Packet& inner, int ethernetType);
// IP with ICMP, UDP (RIP, DNS) or TCP (HTTP).
void ipLayers(FrameLayers& l, C_Packet& inner, int ethernetType);

// The frame layer by layer: Ethernet, then what its protocol's descriptor
// decodes. A layer that does not fit its bytes ends the text with
// "(cut short)".
std::string frameLayersText(const C_Packet& frame);
