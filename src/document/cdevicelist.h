#pragma once
// The user devices of the device palette: named templates of a device kind
// with a chosen set of host services, kept between runs in the binary file
// "korval.ini" of the working directory.
//
// File layout (all fields single unsigned bytes): the record count n, then
// n records of 25 bytes: id, kind, reserved, dhcpClient, dhcpServer,
// dnsClient, dnsServer, httpClient, httpServer (DNS before HTTP, unlike the
// order in memory), and the 16 bytes of the name field. Counts and ids
// above 255 keep only their low byte.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* USER_DEVICE_FILE = "korval.ini";

struct UserDevice {
    static constexpr std::size_t NAME_SIZE = 16;
    static constexpr std::size_t MAX_NAME_LENGTH = NAME_SIZE - 1;

    // The name field as held in memory: zero-terminated, the rest zero.
    std::array<char, NAME_SIZE> name{};
    std::int32_t id = 0;
    std::int32_t kind = 0;
    std::int32_t reserved = 0;
    std::int32_t dhcpClient = 0;
    std::int32_t dhcpServer = 0;
    std::int32_t httpClient = 0;
    std::int32_t httpServer = 0;
    std::int32_t dnsClient = 0;
    std::int32_t dnsServer = 0;

    std::string nameText() const;
    // False (nothing changes) for a name longer than MAX_NAME_LENGTH.
    bool setName(const std::string& text);
    // The host service bits: DHCP client 1, DHCP server 2, DNS client 4,
    // DNS server 8, HTTP client 16, HTTP server 32.
    std::int32_t serviceFlags() const;
};

class CDeviceList {
public:
    static constexpr std::size_t RECORD_SIZE = 25;

    // Appends the entry; returns the new count.
    int add(std::unique_ptr<UserDevice> entry);
    UserDevice* find(std::int32_t id) const;
    // Copies the six service flags into the entry with the same id and
    // discards `entry`, or appends it when no entry has that id.
    void update(std::unique_ptr<UserDevice> entry);
    // Removes the first entry with the id.
    void remove(std::int32_t id);
    const std::list<std::unique_ptr<UserDevice>>& entries() const { return list; }
    std::size_t size() const { return list.size(); }
    void clear() { list.clear(); }

    // The file's bytes for the list, and the list of a file's bytes. A
    // short or malformed file (a kind outside 0 to 5, a flag other than 0
    // or 1, a name without its terminating zero) gives false and an empty
    // list.
    std::vector<std::uint8_t> toBytes() const;
    bool fromBytes(const std::vector<std::uint8_t>& bytes);
    // The file in `directory`. Loading a missing file gives false and an
    // empty list.
    bool load(const std::string& directory);
    bool save(const std::string& directory) const;
    static std::string filePath(const std::string& directory);

private:
    std::list<std::unique_ptr<UserDevice>> list;
};
