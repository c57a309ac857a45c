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
    // A router console's interface chosen by "interface ethernet", which the
    // interface-mode commands act on.
    int selectedInterface = 0;
};

// What a command tells the console that typed it (and the application that
// ran it), beside what it printed.
struct ConsoleReply {
    // The command went through: a probe started (the console stays busy
    // and gets no prompt), an interface was selected.
    bool accepted = false;
    // The device's configuration (what a saved document keeps) changed.
    bool configChanged = false;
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

// Codes of the router command trees.
namespace router_command {
enum Code : std::int32_t {
    ENABLE = 1,
    SHOW_HISTORY = 2,
    SHOW_IP_ROUTE = 3,
    SHOW_VERSION = 4,
    HELP = 6,
    PING = 7,
    TRACERT = 10,
    DEBUG_IP_RIP = 20,
    UNDEBUG_IP_RIP = 21,
    EXIT = 22,
    SHOW_RUNNING_CONFIG = 24,
    SHOW_STARTUP_CONFIG = 25,
    SHOW_ARP = 26,
    SHOW_INTERFACES = 27,
    SHOW_INTERFACE_LOOPBACK = 29,
    SHOW_INTERFACE_ETHERNET = 30,
    SHOW_IP_PROTOCOLS = 34,
    SHOW_PROTOCOLS = 35,
    SHOW_ACCESS_LIST = 36,
    CONFIGURE_TERMINAL = 39,
    COPY_RUNNING_STARTUP = 40,
    COPY_STARTUP_RUNNING = 41,
    RELOAD = 42,
    ERASE_STARTUP_CONFIG = 43,
    END = 100,
    INTERFACE_LOOPBACK = 105,
    INTERFACE_ETHERNET = 106,
    HOSTNAME = 108,
    IP_ROUTE_GATEWAY = 109,
    ROUTER_RIP = 110,
    NO_IP_ROUTE_GATEWAY = 111,
    NO_ROUTER_RIP = 112,
    NO_SHUTDOWN = 116,
    NO_IP_ADDRESS = 118,
    NO_NETWORK = 119,
    NO_PASSIVE_INTERFACE = 120,
    IP_ROUTE_INTERFACE = 121,
    NO_IP_ROUTE_INTERFACE = 122,
    NO_IP_SPLIT_HORIZON = 123,
    IP_ADDRESS = 200,
    SHUTDOWN = 201,
    DESCRIPTION = 202,
    IP_SPLIT_HORIZON = 203,
    NETWORK = 300,
    PASSIVE_INTERFACE = 301,
    // Not a node of the trees: Ctrl+C, which stops a running tracert after
    // the hop in progress.
    INTERRUPT = -1,
};
}  // namespace router_command

// A dotted quad with no leading zeros, no signs and nothing else; the first
// octet 1 to 255, the others 0 to 255. On success writes `out`.
bool parseConsoleIp(std::string_view word, IpAddress& out);
// Prefix length of a contiguous mask, or -1. The scan stops at the first
// zero octet (255.0.255.0 gives 8).
int consoleMaskPrefixLength(IpAddress mask);
// "%d.%d.%d.%d", first octet first.
std::string formatConsoleIp(IpAddress address);
// The leading decimal value of a word: an optional sign and the digits up
// to the first other character; 0 without digits. Held within int range.
int consoleLeadingValue(const std::string& word);
