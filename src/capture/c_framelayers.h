#pragma once
// A frame decoded field by field, layer by layer, as the sniffer and the
// simulation pane show it. Each protocol's descriptor (c_protocols.h) names
// the function that writes its own layer; the layer below finds it by the
// descriptor's place (the Ethernet type, IP protocol or UDP port of its
// wire form) and hands it the bytes behind its own header.
#include <string>

class C_Packet;

// The names in the active language; null when the type has no name (the
// window keeps its previous text).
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

// What a protocol's decode gets besides its bytes: the model's Ethernet
// type and, over UDP, whether the protocol's port is the source alone.
struct LayerInput {
    int ethernetType = 0;
    bool fromService = false;
};

// A protocol's layer and the ones it carries: `inner` starts behind the
// header of the layer below.
void arpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
void stpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
void dhcpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
// IP, then the protocol of its protocol number.
void ipLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
void icmpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
// UDP, then the protocol of either port.
void udpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
// TCP, with HTTP (port 80) in its data segments.
void tcpLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
void ripLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);
void dnsLayers(FrameLayers& l, C_Packet& inner, const LayerInput& at);

// The frame layer by layer: Ethernet, then what its protocol's descriptor
// decodes. A layer that does not fit its bytes ends the text with
// "(cut short)".
std::string frameLayersText(const C_Packet& frame);
