#include "protocols/c_packet.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {
// Freed packets of this thread, kept for the next ones; given back when the
// thread ends.
struct PacketPool {
    struct Slot {
        Slot* next;
    };
    Slot* free = nullptr;
    ~PacketPool()
    {
        while (free) {
            Slot* s = free;
            free = s->next;
            ::operator delete(s);
        }
    }
};
thread_local PacketPool packetPool;
}  // namespace

// Under the address sanitizer every packet is its own allocation, so that a
// use after free is still caught.
#ifdef KELVARAN_ASAN
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif

void* C_Packet::operator new(std::size_t size)
{
    if (POOLED && size == sizeof(C_Packet) && packetPool.free) {
        PacketPool::Slot* s = packetPool.free;
        packetPool.free = s->next;
        return s;
    }
    return ::operator new(size);
}

void C_Packet::operator delete(void* p, std::size_t size)
{
    if (!POOLED || size != sizeof(C_Packet)) {
        ::operator delete(p);
        return;
    }
    auto* s = static_cast<PacketPool::Slot*>(p);
    s->next = packetPool.free;
    packetPool.free = s;
}

C_Packet::C_Packet(const void* bytes, int count)
{
    assert(count >= 0 && count <= PACKET_BUFFER_SIZE);
    length_ = std::clamp(count, 0, PACKET_BUFFER_SIZE);
    if (length_ > 0)
        std::memcpy(data_, bytes, static_cast<std::size_t>(length_));
}

void C_Packet::copyContents(const C_Packet& other)
{
    if (&other == this)
        return;
    length_ = other.length_;
    std::memcpy(data_, other.data_, sizeof data_);
}

bool C_Packet::setLength(int n)
{
    if (n < 0 || n > PACKET_BUFFER_SIZE)
        return false;
    length_ = n;
    return true;
}

bool C_Packet::prepend(int count, int maxLength)
{
    const int limit = std::min(maxLength, PACKET_BUFFER_SIZE);
    if (count < 0 || count > limit - length_)
        return false;
    std::memmove(data_ + count, data_, static_cast<std::size_t>(length_));
    length_ += count;
    return true;
}

bool C_Packet::removeFront(int count)
{
    if (count < 0 || count > length_)
        return false;
    length_ -= count;
    std::memmove(data_, data_ + count, static_cast<std::size_t>(length_));
    return true;
}
