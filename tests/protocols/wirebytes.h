#pragma once
// Helpers for golden byte vectors of the header tests.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "protocols/c_packet.h"

namespace wire_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t FILL = 0xA5;

// Concatenation of pieces.
inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A MAC field: the text and its NUL.
inline Bytes mac(std::string_view text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

inline Bytes zeros(int n)
{
    return Bytes(static_cast<std::size_t>(n), 0);
}

inline Bytes used(const C_Packet& p)
{
    return Bytes(p.bytes().begin(), p.bytes().end());
}

// A packet whose whole buffer is FILL and whose first bytes are `payload`.
inline std::unique_ptr<C_Packet> filledPacket(const Bytes& payload = {})
{
    auto p = std::make_unique<C_Packet>();
    std::memset(p->data(), FILL, PACKET_BUFFER_SIZE);
    if (!payload.empty())
        std::memcpy(p->data(), payload.data(), payload.size());
    (void)p->setLength(static_cast<int>(payload.size()));
    return p;
}

}  // namespace wire_test
