// Runs the wire writer's fuzz target without libFuzzer: over the files
// named on the command line, or over N inputs mutated from model frames of
// every kind the model sends (fuzz_wire_driver [-n COUNT] [-s SEED] [FILE...]).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driverargs.h"
#include "mutate.h"
#include "protocols/c_packet.h"
#include "protocols/c_protarp.h"
#include "protocols/c_protethernet.h"
#include "protocols/c_proticmp.h"
#include "protocols/c_protip.h"
#include "protocols/c_protstp.h"
#include "protocols/c_prottcp.h"
#include "protocols/c_protudp.h"


namespace {
constexpr MacAddress MAC_A("02000000000a"), MAC_B("02000000000b");
const IpAddress IP_A(10, 0, 0, 1), IP_B(10, 0, 0, 2);

// Direction byte, then the model frame.
std::vector<std::uint8_t> input(const C_Packet& p)
{
    // Braces make this one element of value 0, not an empty vector. The target takes bit 0 of this
    // byte as the direction, so each seed starts out with direction 0.
    std::vector<std::uint8_t> b{0};
    b.insert(b.end(), p.bytes().begin(), p.bytes().end());
    return b;
}

// Builds one frame per case and keeps it only if its encapsulation succeeds, so a refused frame is
// left out silently. With none refused there are 15: ARP, ICMP, 4 UDP, 4 TCP, 2 spanning-tree and
// 3 of other types.
std::vector<std::vector<std::uint8_t>> seeds()
{
    std::vector<std::vector<std::uint8_t>> out;
    C_Packet arp;
    C_ProtArp::buildRequestOrReply(arp, MAC_A, MAC_ZERO, IP_A, IP_B, 1);
    if (C_ProtEthernet::encapsulate(arp, MAC_BROADCAST, MAC_A, ETHERTYPE_ARP))
        out.push_back(input(arp));
    C_Packet icmp;
    // The payload length comes first, then each header is wrapped around what is there, innermost
    // first. The && chain stops at the first refusal, so no half-built frame becomes a seed.
    if (icmp.setLength(32) && C_ProtIcmp::encapsulate(icmp, 8, 0, 1, 1) &&
        C_ProtIp::encapsulate(icmp, IP_A, IP_B, IP_PROTOCOL_ICMP, 127) &&
        C_ProtEthernet::encapsulate(icmp, MAC_B, MAC_A, ETHERTYPE_IP))
        out.push_back(input(icmp));
    // The same port serves as source and destination, so a check of either end sees it. 53, 520
    // and 67 are the well-known ports of DNS, RIP and DHCP servers.
    for (const int port : {53, 520, 67, 1234}) {
        C_Packet udp;
        if (udp.setLength(40) && C_ProtUdp::encapsulate(udp, port, port) &&
            C_ProtIp::encapsulate(udp, IP_A, IP_B, IP_PROTOCOL_UDP, 127) &&
            C_ProtEthernet::encapsulate(udp, MAC_B, MAC_A, ETHERTYPE_IP))
            out.push_back(input(udp));
    }
    // In TCP's flag bits these are FIN, SYN, ACK and SYN with ACK (2 + 16 = 18).
    for (const int flags : {1, 2, 16, 18}) {
        C_Packet tcp;
        if (tcp.setLength(20) && C_ProtTcp::encapsulate(tcp, 1025, 80, 100, 200, flags) &&
            C_ProtIp::encapsulate(tcp, IP_A, IP_B, IP_PROTOCOL_TCP, 127) &&
            C_ProtEthernet::encapsulate(tcp, MAC_B, MAC_A, ETHERTYPE_IP))
            out.push_back(input(tcp));
    }
    C_Packet bpdu;
    C_ProtStp::buildConfig(bpdu, 1, 32768, MAC_A, 0, 32768, MAC_A, 0x8001, 0, 20, 2, 15);
    if (C_ProtEthernet::encapsulate(bpdu, MAC_STP_GROUP, MAC_A, ETHERTYPE_STP))
        out.push_back(input(bpdu));
    C_Packet tcn;
    C_ProtStp::buildTcn(tcn);
    if (C_ProtEthernet::encapsulate(tcn, MAC_STP_GROUP, MAC_A, ETHERTYPE_STP))
        out.push_back(input(tcn));
    for (const int type : {ETHERTYPE_DHCP_REQUEST, ETHERTYPE_DHCP_RESPONSE, 0x1234}) {
        C_Packet other;
        // The bytes are cleared only once the packet has accepted the length, so the fill stays
        // within it.
        if (other.setLength(300))
            std::memset(other.data(), 0, 300);
        if (C_ProtEthernet::encapsulate(other, MAC_BROADCAST, MAC_A, type))
            out.push_back(input(other));
    }
    return out;
}
}  // namespace

int main(int argc, char** argv)
{
    const fuzzing::DriverArgs args = fuzzing::driverArgs(argc, argv, 1000000);
    if (fuzzing::runFiles(args.files))
        return 0;
    const unsigned long long count = args.count, seed = args.seed;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::vector<std::uint8_t>> s = seeds();
    // The unmodified seeds run first and are not part of the count printed at the end.
    for (const auto& b : s)
        LLVMFuzzerTestOneInput(b.data(), b.size());
    fuzzing::Mutator mutator(seed, s);
    for (unsigned long long i = 0; i < count; ++i) {
        const std::vector<std::uint8_t> b = mutator.next();
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Reached only when every input passed, since a broken rule aborts the process inside the
    // target.
    std::printf("%llu inputs from %zu seeds (seed %llu), %.1f s\n", count, s.size(), seed, seconds);
    return 0;
}
