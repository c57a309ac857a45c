/*
 * Implements packets that share their bytes until one of them writes. copyContents and copyOf only
 * add a user to the buffer, writable gives a packet a buffer of its own when it has none or shares
 * one, and releaseBuffer frees it with its last user. Each method here that changes the length
 * keeps it within 0 to PACKET_BUFFER_SIZE.
 */
#include "protocols/c_packet.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/freelist.h"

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

namespace {
// What a packet that never wrote reads.
const std::uint8_t NO_BYTES[PACKET_BUFFER_SIZE] = {};
}  // namespace

C_Packet::C_Packet(const void* bytes, int count)
{
    ++live;
    assert(count >= 0 && count <= PACKET_BUFFER_SIZE);
    // Still bounds the copy when asserts are compiled out.
    length_ = std::clamp(count, 0, PACKET_BUFFER_SIZE);
    if (length_ > 0)
        std::memcpy(writable(), bytes, static_cast<std::size_t>(length_));
}

C_Packet::~C_Packet()
{
    releaseBuffer(buffer);
    --live;
}

void C_Packet::releaseBuffer(Buffer* b)
{
    if (b && --b->users == 0) {
        b->~Buffer();
        FreeList<sizeof(Buffer)>::release(b);
    }
}

const std::uint8_t* C_Packet::data() const
{
    return buffer ? buffer->bytes : NO_BYTES;
}

// May replace the buffer, so a pointer taken from data() earlier has to be fetched again.
std::uint8_t* C_Packet::writable()
{
    if (buffer && buffer->users == 1)
        return buffer->bytes;
    // Buffer is an aggregate of plain bytes: left uninitialised but for the count.
    auto* own = static_cast<Buffer*>(FreeList<sizeof(Buffer)>::allocate());
    own->users = 1;
    if (buffer) {
        // Copies the whole buffer, not just length_ bytes, so what lies beyond the length survives
        // a later setLength.
        std::memcpy(own->bytes, buffer->bytes, sizeof own->bytes);
        // The count was above 1 here, so it cannot reach 0 and nothing needs freeing.
        --buffer->users;
    }
    buffer = own;
    return own->bytes;
}

void C_Packet::copyContents(const C_Packet& other)
{
    if (&other == this)
        return;
    length_ = other.length_;
    if (other.buffer)
        ++other.buffer->users;
    releaseBuffer(buffer);
    buffer = other.buffer;
}

std::unique_ptr<C_Packet> C_Packet::copyOf(const C_Packet& other)
{
    auto copy = std::make_unique<C_Packet>();
    copy->copyContents(other);
    return copy;
}

namespace {
// Counted per thread: dropCount sees only the drops of the thread that calls it.
thread_local long drops[std::size_t(DropReason::Count)] = {};
}  // namespace

void drop(std::unique_ptr<C_Packet> packet, DropReason reason)
{
    // The parameter owns the packet, which is destroyed on return; a null packet is not counted.
    if (packet)
        ++drops[std::size_t(reason)];
}

long dropCount(DropReason reason)
{
    return drops[std::size_t(reason)];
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
    // Subtracting keeps a huge count from overflowing a sum. With a limit of 1500 and a length of
    // 1490, a count of 10 fits and 11 fails.
    if (count < 0 || count > limit - length_)
        return false;
    std::uint8_t* bytes = writable();
    // The first count bytes keep their old contents until the caller fills them.
    std::memmove(bytes + count, bytes, static_cast<std::size_t>(length_));
    length_ += count;
    return true;
}

bool C_Packet::removeFront(int count)
{
    if (count < 0 || count > length_)
        return false;
    // Shortened first, so that only the remainder moves: length 60 and count 14 move 46 bytes from
    // offset 14 to 0.
    length_ -= count;
    std::uint8_t* bytes = writable();
    std::memmove(bytes, bytes + count, static_cast<std::size_t>(length_));
    return true;
}
