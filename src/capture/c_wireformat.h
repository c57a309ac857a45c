#pragma once
// Translation of the model's frames (the in-memory layouts of the header
// views: text MACs, little-endian integers, reserved words) into the
// standard wire form that packet analysers decode.
//
// Ethernet types, IP protocols, UDP and TCP ports and TCP flag values are
// looked up in tables; each entry writes its protocol's standard form:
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
// MACs: a frame of a type the tables do not know goes out with its own
// Ethernet type and its payload as raw bytes; any other (a translated type
// whose content has no standard form, a type that does not fit 16 bits, a
// frame shorter than the model's header) goes out with WIRE_ETHERTYPE_RAW
// and the whole model frame as payload. No frame is ever dropped. Frames shorter than 60 bytes are
// padded with zeros to the Ethernet minimum.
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
