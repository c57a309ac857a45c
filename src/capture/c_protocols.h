#pragma once
// One descriptor per protocol the model puts on cables: its kind, its short
// name, where the simulation pane shows it (legend label, envelope colour),
// how a frame is recognised, its one-line summary, its field-by-field decode
// and its wire form in captures. The frame stepper,
// step-hide, the simulation pane, the sniffer, captures and the CLI read
// their lists from here; docs/ARCHITECTURE.md ("Adding a protocol") shows
// what a new protocol adds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture/c_wireformat.h"

class C_Packet;
class FrameLayers;
struct CaptureRecord;
struct LayerInput;

enum class ProtocolKind { Arp, Icmp, Rip, Stp, Dhcp, Dns, Tcp, Udp, Ip, Ethernet };

struct ProtocolDescriptor {
    ProtocolKind kind;
    // FrameEvent::protocol, the words of step-hide, the summary's first word.
    const char* name;
    // The simulation pane's filter and legend label; null: shown as "other".
    const char* legend;
    std::uint32_t colour;  // envelope colour, 0xRRGGBB
    // Whether a frame (as C_Sniffer::decode reads it) is of this protocol;
    // the first descriptor in table order that recognises a frame owns it.
    bool (*recognises)(const CaptureRecord& r);
    // The one-line summary (c_framesummary.h).
    std::string (*summary)(const C_Packet& frame, const CaptureRecord& r);
    // Its fields, its layer and what it carries (c_framelayers.h); null:
    // none. Found by the place of its wire form, as the writer is.
    void (*layers)(FrameLayers& l, C_Packet& inner, const LayerInput& at);
    // How its frames are written for a capture (c_wireformat.h): its place
    // (the layer and number it is found by) and the writer. Rows that share
    // a layer are tried in table order (RIP before DNS on UDP).
    WireForm wire;
};

// In table order; the last one (ETH) recognises every frame.
const std::vector<ProtocolDescriptor>& protocolDescriptors();
const ProtocolDescriptor& protocolOf(const CaptureRecord& r);
// The first descriptor whose wire form is on `layer` with `number`, or with
// either port; null when none is.
const ProtocolDescriptor* protocolOn(WireLayer layer, int number);
const ProtocolDescriptor* protocolOnPorts(WireLayer layer, int srcPort, int dstPort);
// Null when no protocol has that short name.
const ProtocolDescriptor* protocolNamed(std::string_view name);
// The short names in table order, joined by `separator`.
std::string protocolNames(const char* separator);
