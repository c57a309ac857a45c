#pragma once
// Translation of the model's frames (the in-memory layouts of the header
// views: text MACs, little-endian integers, reserved words) into the
// standard wire form that packet analysers decode.
//
// Each protocol's descriptor (c_protocols.h) carries its wire form: the
// layer its standard form starts at, its number there (Ethernet type, IP
// protocol or UDP port) and the writer below. The writers write:
//   IP    -> Ethernet II / IPv4 (header checksum, total length, TTL, protocol)
//   ICMP  -> echo request/reply, destination unreachable, time exceeded
//   UDP   -> ports, length, checksum; RIP (520) as RIPv1, DNS (53) as DNS
//            (authoritative answers that may be kept for good)
//   TCP   -> ports, sequence, acknowledgement, flags, checksum; HTTP (80)
//            (byte offsets per connection through a C_WireTranslator)
//   ARP   -> Ethernet/IPv4 ARP
//   BPDU  -> 802.3/LLC to 01:80:c2:00:00:00 (configuration and TCN)
//   DHCP  -> BOOTP/DHCP over UDP/IPv4: DHCPDISCOVER 68 -> 67 and DHCPACK
//            67 -> 68 with Rapid Commit, server identifier, infinite lease
// A payload of no known protocol or port stays as raw bytes inside its
// standard outer headers; one on a known service's port that the service
// cannot write (a DNS name without the label form, an HTTP path with
// blanks) makes the whole frame raw, as below. A frame that cannot be translated at all keeps its
// MACs: a frame of a type no descriptor knows goes out with its own
// Ethernet type and its payload as raw bytes; any other (a translated type
// whose content has no standard form, a type that does not fit 16 bits, a
// frame shorter than the model's header) goes out with WIRE_ETHERTYPE_RAW
// and the whole model frame as payload. No frame is ever dropped. Frames shorter than 60 bytes are
// padded with zeros to the Ethernet minimum.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// IEEE 802 local experimental Ethernet type: frames of the model's own form.
inline constexpr int WIRE_ETHERTYPE_RAW = 0x88B5;
inline constexpr int WIRE_MIN_FRAME = 60;

// Appends the wire form of the model frame to `out` and returns its size.
// Alone, a TCP segment keeps the model's sequence and acknowledgement
// numbers (segment counts).
std::size_t appendWireFrame(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> wireFrame(std::span<const std::uint8_t> frame);

// Where a protocol's standard form starts: behind the Ethernet header (by
// the model's Ethernet type), behind the IPv4 header (by IP protocol) or as
// the UDP payload (by either port); None: the payload goes out raw.
enum class WireLayer { None, Ethernet, Ip, Udp };

// What a protocol's writer gets: its model message and what the layers
// around it say.
struct WireInput {
    std::span<const std::uint8_t> message;  // behind the header of the layer below
    int ethernetType = 0;                   // the model's Ethernet type
    std::array<std::uint8_t, 6> dstMac{}, srcMac{};
    std::size_t ipAt = 0;      // Ip, Udp: where the IPv4 header starts in the output
    bool fromService = false;  // Udp: the protocol's port is the source alone
};

// Appends the standard form to `out`; false when the message has none (the
// caller takes back what was appended). An Ethernet writer writes the frame
// from its Ethernet header on.
using WireWriter = bool (*)(std::vector<std::uint8_t>& out, const WireInput& in);

struct WireForm {
    WireLayer layer;
    int number;  // Ethernet type, IP protocol or UDP port
    WireWriter write;
    int otherNumber = -1;  // a second Ethernet type (DHCP's answer); -1: none
};

// The writers the descriptors name.
bool ipWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool arpWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool stpWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool dhcpWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool icmpWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool udpWire(std::vector<std::uint8_t>& out, const WireInput& in);
// TCP with HTTP (port 80) in its data segments.
bool tcpWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool ripWire(std::vector<std::uint8_t>& out, const WireInput& in);
bool dnsWire(std::vector<std::uint8_t>& out, const WireInput& in);

// The translation of a recording's frames, in the order they were carried:
// it follows each TCP connection, so that sequence and acknowledgement
// numbers are byte offsets (the opening and the close count one), the
// copies of a segment on several cables keep one number, and a connection
// opened again on the same ports starts afresh. A connection whose opening
// was not seen keeps the model's numbers. One thread at a time.
class C_WireTranslator {
public:
    C_WireTranslator();
    ~C_WireTranslator();
    C_WireTranslator(const C_WireTranslator&) = delete;
    C_WireTranslator& operator=(const C_WireTranslator&) = delete;
    std::size_t append(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& out);

private:
    struct Streams;
    std::unique_ptr<Streams> streams;
};
