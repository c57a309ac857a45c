#pragma once
// How the console fuzz target reads its input: every byte is a key typed
// into the console in use, except the few below, which stand for the keys
// that are not characters and for actions of the front end. Also seed key
// sequences and a generator of random ones, for the drivers and the tests.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

enum ConsoleByte : std::uint8_t {
    KEY_UP = 0xF0,
    KEY_DOWN = 0xF1,
    KEY_DELETE = 0xF2,
    // Keys go to the other console from here on (host, router).
    SWITCH_CONSOLE = 0xF3,
    // The simulation runs on for two seconds.
    RUN_SIMULATION = 0xF4,
    CUT = 0xF5,
    CLEAR = 0xF6,
    // The next two bytes place anchor and caret (as fractions of the text).
    SELECT = 0xF7,
    // The next byte gives a length n; the n bytes after it are pasted.
    PASTE = 0xF8,
    // The next byte is typed 8 * (the byte after it modulo 64) + 8 times.
    REPEAT = 0xF9,
};

inline std::vector<std::uint8_t> keyBytes(std::string_view s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Lines of both consoles: every host command, router modes and settings,
// probes that end, run on or are interrupted, and editing keys.
inline std::vector<std::vector<std::uint8_t>> consoleSeeds()
{
    using namespace std::string_view_literals;
    static constexpr std::string_view seeds[] = {
        "ipconfig\ripconfig /all\ripconfig /renew\rarp -a\rexit\r",
        "ping 10.0.0.254\r\xf4\xf4\xf4\xf4\rarp -a\r",
        "ping 192.168.1.2 -t\r\xf4\xf4\xf4\x03\xf4\xf4ping 1.2.3.4\r",
        "tracert 192.168.1.2\r\xf4\xf4\xf4\xf4\xf4\xf4\r",
        "tracert 10.0.0.77\r\xf4\x03\xf4\xf4ping 10.0.0.300\rtracert name\r",
        "ip\t /a\t\r? ping ?\rping 10.0.0.1 ?\r\xf0\xf0\xf1\r",
        "\xf3?enable\rconf t\rint e 1\rip address 192.168.1.1 255.255.255.0\rno shut\r\x1a"
        "show ip route\rshow running-config\rshow interfaces\r",
        "\xf3"
        "en\rconf t\rrouter rip\rnetwork 10.0.0.0\rpassive-interface ethernet 0\r\x1ash ip pro\r",
        "\xf3"
        "en\rconf t\rip route 172.16.0.0 255.255.0.0 10.0.0.1\rhostname \xc4\xfe\xff\rexit\rsh arp\r",
        "\xf3ping 10.0.0.1\r\xf4\xf4\xf4\xf4tracert 10.0.0.1\r\xf4\xf3ping 10.0.0.254\r\xf4\xf3\x03",
        "ipconfig\r\xf7\x10\xe0\xf5\xf7\x00\xff\xf6\xf2\x08\x08\xf8\x0f"
        "arp -a\r\nexit\n\r",
        "\xf9x\xff\r\xf9 \x10\r\xf9\x08\x40\xf2\xf0\xf0\x1a\x01\x7f\x80\x00\r"sv,
    };
    std::vector<std::vector<std::uint8_t>> out;
    for (std::string_view s : seeds)
        out.push_back(keyBytes(s));
    return out;
}

// Random key sequences: words of the command trees, addresses, control
// characters, encoded keys and bytes of every value.
class KeySequences {
public:
    explicit KeySequences(std::uint64_t seed) : rng_(seed) {}

    std::vector<std::uint8_t> next()
    {
        static const char* const words[] = {"ipconfig",
                                            "/all",
                                            "/renew",
                                            "/r",
                                            "arp",
                                            "-a",
                                            "ping",
                                            "-t",
                                            "tracert",
                                            "exit",
                                            "i",
                                            "p",
                                            "t",
                                            "10.0.0.254",
                                            "10.0.0.1",
                                            "192.168.1.2",
                                            "192.168.1.1",
                                            "10.0.0.300",
                                            "1.2.3.4",
                                            "0.0.0.0",
                                            "name",
                                            "enable",
                                            "en",
                                            "conf",
                                            "configure",
                                            "terminal",
                                            "interface",
                                            "int",
                                            "e",
                                            "ethernet",
                                            "0",
                                            "1",
                                            "2",
                                            "ip",
                                            "address",
                                            "route",
                                            "router",
                                            "rip",
                                            "network",
                                            "passive-interface",
                                            "no",
                                            "shutdown",
                                            "show",
                                            "sh",
                                            "history",
                                            "running-config",
                                            "interfaces",
                                            "protocols",
                                            "version",
                                            "hostname",
                                            "description",
                                            "255.255.255.0",
                                            "255.0.0.0",
                                            "end",
                                            "spanning-tree",
                                            "\xc3\xa1\xff",
                                            "99999999999",
                                            "-1"};
        static const std::uint8_t keys[] = {'\r',           '\t', '?',  '\b',   3,        26,         ' ',
                                            0x7f,           0,    '\n', KEY_UP, KEY_DOWN, KEY_DELETE, SWITCH_CONSOLE,
                                            RUN_SIMULATION, CUT,  CLEAR};
        std::vector<std::uint8_t> b;
        const int lines = 1 + int(pick(8));
        for (int l = 0; l < lines; ++l) {
            const int count = int(pick(6));
            for (int w = 0; w < count; ++w) {
                const std::string_view word = words[pick(std::size(words))];
                b.insert(b.end(), word.begin(), word.end());
                if (pick(8))
                    b.push_back(' ');
            }
            switch (pick(8)) {
            case 0:
                b.push_back(keys[pick(std::size(keys))]);
                break;
            case 1:
                b.push_back(std::uint8_t(rng_()));
                break;
            case 2:
                b.insert(b.end(), {SELECT, std::uint8_t(rng_()), std::uint8_t(rng_())});
                break;
            case 3:
                b.insert(b.end(), {REPEAT, std::uint8_t(rng_()), std::uint8_t(pick(32))});
                break;
            default:
                break;
            }
            b.push_back(pick(4) ? '\r' : keys[pick(std::size(keys))]);
        }
        return b;
    }

private:
    std::size_t pick(std::size_t n) { return std::size_t(rng_() % n); }

    std::mt19937_64 rng_;
};

}  // namespace fuzzing
