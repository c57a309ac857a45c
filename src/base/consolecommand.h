#pragma once
// A command line of a device console as it crosses from the console box
// (front-end thread) to the model (simulation thread): the code of the
// command-tree node the line ended at and its parameter words in the order
// typed. The command handlers print their answer through the device's
// console channel.
//
// Also the address words every console reads and writes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ipaddress.h"

struct ConsoleCommand {
    // The trees never give more than four parameter words.
    static constexpr int MAX_WORDS = 5;
    using Words = std::array<std::string, MAX_WORDS>;

    std::int32_t code = 0;
    Words words;
    int wordCount = 0;
};

// Codes of the host command tree.
namespace host_command {
enum Code : std::int32_t {
    PING = 7,
    IPCONFIG = 8,
    IPCONFIG_RENEW = 9,
    TRACERT = 10,
    ARP_A = 11,
    IPCONFIG_ALL = 12,
    EXIT = 13,
    PING_NO_LIMIT = 14,
    // Not a node of the tree: Ctrl+C, which stops a ping without limit
    // after the echo under way and a running tracert.
    INTERRUPT = -1,
};
}  // namespace host_command

// A dotted quad with no leading zeros, no signs and nothing else; the first
// octet 1 to 255, the others 0 to 255. On success writes `out`.
bool parseConsoleIp(std::string_view word, IpAddress& out);
// Prefix length of a contiguous mask, or -1. The scan stops at the first
// zero octet (255.0.255.0 gives 8).
int consoleMaskPrefixLength(IpAddress mask);
// "%d.%d.%d.%d", first octet first.
std::string formatConsoleIp(IpAddress address);
