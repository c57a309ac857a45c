#pragma once
// A small pcapng writer: the blocks as bytes, and a file that takes them.
//
// Blocks are written in little-endian order (the byte-order magic of the
// section header tells readers so). One section per file: a section header
// naming the application and the topology, one interface description per
// cable (link type Ethernet, time stamps in nanoseconds), then one enhanced
// packet block per frame with its simulated time and its direction.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pcapng {

inline constexpr std::uint32_t SECTION_HEADER = 0x0A0D0D0A;
inline constexpr std::uint32_t INTERFACE_DESCRIPTION = 0x00000001;
inline constexpr std::uint32_t ENHANCED_PACKET = 0x00000006;
inline constexpr std::uint32_t BYTE_ORDER_MAGIC = 0x1A2B3C4D;
inline constexpr std::uint16_t LINKTYPE_ETHERNET = 1;
inline constexpr std::uint8_t TSRESOL_NANOSECONDS = 9;
inline constexpr std::uint32_t FLAG_INBOUND = 1;
inline constexpr std::uint32_t FLAG_OUTBOUND = 2;

inline constexpr const char* APPLICATION = "Kelvaran";

void appendSectionHeader(std::vector<std::uint8_t>& out, std::string_view application, std::string_view topology);
void appendInterface(std::vector<std::uint8_t>& out, std::string_view name);
// `direction` 0 (first end to second) is written as outbound, 1 as inbound.
void appendPacket(std::vector<std::uint8_t>& out, std::uint32_t interfaceId, std::uint64_t timeNs,
                  std::span<const std::uint8_t> frame, int direction);

// Simulated time (double ns) as the 64-bit time stamp.
std::uint64_t timeStamp(double simulatedNs);

// The interface name of a cable: "A–B" (with an en dash).
std::string cableName(std::string_view first, std::string_view second);

}  // namespace pcapng

// A capture file being written. Bytes are collected in memory and written
// in large pieces; a failed write truncates the file back to the last whole
// block that reached it, so that what was written stays readable.
class C_PcapngFile {
public:
    C_PcapngFile() = default;
    ~C_PcapngFile();
    C_PcapngFile(const C_PcapngFile&) = delete;
    C_PcapngFile& operator=(const C_PcapngFile&) = delete;

    // Creates or replaces the file and writes `head` at once. Empty on
    // success, else the reason; on failure nothing is left open, and a file
    // that this call created is removed again.
    std::string open(const std::string& path, std::span<const std::uint8_t> head);
    const std::string& path() const { return fileName; }
    // True when `path` names the file this one opened (the same device and
    // inode, whatever the spelling or the links on the way).
    bool isFile(const std::string& path) const;
    // Enhanced packet blocks in the file: whole, and written.
    std::uint64_t packetsWritten() const { return packets; }

    // Buffer of blocks waiting to be written; writeIfFull() writes it once it
    // holds FLUSH_SIZE bytes.
    std::vector<std::uint8_t>& buffer() { return pending; }
    static constexpr std::size_t FLUSH_SIZE = std::size_t(256) << 10;
    // Empty on success, else the reason (the file is then closed).
    std::string writeIfFull() { return pending.size() >= FLUSH_SIZE ? flush() : std::string(); }
    std::string flush();
    // Writes what is pending and closes; empty on success, else the reason.
    std::string close();

private:
    std::string fail(const std::string& what, int error);

    int fd = -1;
    std::string fileName;
    std::vector<std::uint8_t> pending;
    std::uint64_t written = 0;  // bytes of whole blocks in the file
    std::uint64_t packets = 0;
    std::uint64_t device = 0, inode = 0;
};
