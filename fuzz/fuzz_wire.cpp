// Fuzz target for the wire writer: the input is a model frame (any bytes,
// as a corrupted or unusual frame could hold) and one byte of direction.
//
// Every frame gets a wire form of at least the Ethernet minimum, and its
// enhanced packet block is whole: lengths agree at both ends, the block is
// padded to 32 bits, the captured and original lengths are the wire
// form's, and the frame bytes stand in it unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "capture/c_pcapng.h"
#include "capture/c_wireformat.h"
#include "protocols/c_packet.h"

namespace {
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int direction = data[0] & 1;
    // A model frame never holds more than its buffer.
    const std::size_t length = std::min<std::size_t>(size - 1, PACKET_BUFFER_SIZE);
    const std::span<const std::uint8_t> frame(data + 1, length);

    std::vector<std::uint8_t> wire;
    const std::size_t n = appendWireFrame(frame, wire);
    if (n != wire.size() || n < std::size_t(WIRE_MIN_FRAME))
        std::abort();
    // Translation depends on nothing but the frame.
    if (wireFrame(frame) != wire)
        std::abort();

    std::vector<std::uint8_t> block;
    pcapng::appendPacket(block, 3, 123456789, wire, direction);
    if (block.size() % 4 != 0 || block.size() < 32 + wire.size())
        std::abort();
    const std::uint32_t total = read32(block, 4);
    if (read32(block, 0) != pcapng::ENHANCED_PACKET || total != block.size() ||
        read32(block, block.size() - 4) != total)
        std::abort();
    if (read32(block, 8) != 3 || read32(block, 20) != wire.size() || read32(block, 24) != wire.size())
        std::abort();
    if (std::memcmp(block.data() + 28, wire.data(), wire.size()) != 0)
        std::abort();
    return 0;
}
