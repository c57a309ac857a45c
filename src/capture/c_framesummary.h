#pragma once
// The one-line summary of a frame, built on the sniffer's decoder: the
// protocol and what a student needs of it, for example
// "ARP Who has 192.168.1.2? Tell 192.168.1.1",
// "ICMP Echo request (type 8) id 1 seq 2 192.168.1.1 > 192.168.1.2 TTL 127",
// "TCP 192.168.1.1:1080 > 192.168.1.2:80 SYN len 0",
// "TCP 192.168.1.1:1080 > 192.168.1.2:80 PSH ACK len 28 HTTP GET /index.html",
// "DNS Answer www.kelvaran.sk is 192.168.1.5 192.168.1.2 > 192.168.1.1" or
// "DHCP Reply to 00:a0:c9:00:00:01 offers 192.168.1.50".
// TCP lengths are those of the segment's standard form (c_wireformat.h).
#include <string>

class C_Packet;

// `protocol` (if given) gets the protocol's short name, the summary's first
// word (c_protocols.h: each protocol's descriptor gives both; "ETH" for a
// type the decoder does not know).
std::string frameSummary(const C_Packet& frame, std::string* protocol = nullptr);

// The names of the model's two DHCP messages, as summaries and decodes give them.
const char* dhcpMessageName(bool answer);
