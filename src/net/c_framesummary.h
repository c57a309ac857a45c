#pragma once
// The one-line summary of a frame, built on the sniffer's decoder: the
// protocol and its key fields, for example
// "ARP Who has 192.168.1.2? Tell 192.168.1.1" or
// "ICMP Echo request 192.168.1.1 > 192.168.1.2 TTL 127".
#include <string>

class C_Packet;

// `protocol` (if given) gets the protocol's short name, the summary's first
// word: "ARP", "ICMP", "RIP", "STP", "DHCP", "DNS", "TCP", "UDP", "IP" or
// "ETH" for a type the decoder does not know.
std::string frameSummary(const C_Packet& frame, std::string* protocol = nullptr);
