#include "protocols/c_packet.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "global/freelist.h"

// Derived classes of another size take the ordinary heap.
void* C_Packet::operator new(std::size_t size)
{
    return size == sizeof(C_Packet) ? FreeList<sizeof(C_Packet)>::allocate() : ::operator new(size);
}

void C_Packet::operator delete(void* p, std::size_t size)
{
    if (size == sizeof(C_Packet))
        FreeList<sizeof(C_Packet)>::release(p);
    else
        ::operator delete(p);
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
