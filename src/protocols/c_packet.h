#pragma once
// One simulated frame: a fixed byte buffer plus the number of bytes in use.
// Protocol layers work on the bytes at the front through the header views
// (c_prot*.h): encapsulation prepends a header, decapsulation removes one.
//
// Bounds: no operation of the packet reads or writes outside the buffer.
// prepend() and removeFront() refuse (return false, packet unchanged) a
// header that would not fit or that the packet does not hold.
//
// Copies share: copyContents() hands over the other packet's buffer, and a
// packet takes a buffer of its own only when it writes to a shared one, so a
// frame flooded to many ports costs one buffer until a receiver changes it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kernel/transaction.h"

inline constexpr int PACKET_BUFFER_SIZE = 1540;

class C_Packet : public Transaction {
public:
    // Empty packet. The buffer is deliberately left uninitialised: packets are
    // made for every frame, and no reader relies on bytes it did not write.
    C_Packet() {}
    ~C_Packet() override;
    // Copies `count` bytes to the front; `count` must lie in 0..PACKET_BUFFER_SIZE
    // (asserted; a release build copies at most the buffer).
    C_Packet(const void* bytes, int count);

    // Packets are made and freed for every frame: they come from a per-thread
    // free list.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // Packets sit in intrusive kernel lists; duplicate one with copyContents.
    C_Packet(const C_Packet&) = delete;
    C_Packet& operator=(const C_Packet&) = delete;

    // Takes over `other`'s length and the whole buffer, used bytes or not
    // (shared until either packet writes); the interface index and the
    // kernel fields stay as they are.
    void copyContents(const C_Packet& other);

    int length() const { return length_; }
    // Refused (false, unchanged) outside 0..PACKET_BUFFER_SIZE.
    [[nodiscard]] bool setLength(int n);

    // The whole buffer, PACKET_BUFFER_SIZE bytes. The writable view makes
    // the buffer the packet's own first.
    std::uint8_t* data() { return writable(); }
    const std::uint8_t* data() const;
    // The bytes in use.
    std::span<const std::uint8_t> bytes() const { return {data(), static_cast<std::size_t>(length_)}; }

    // The interface a received packet came in on, or the outgoing interface
    // chosen by routing (-1: no route). Kept in the last user integer of
    // Transaction, so kernel copies carry it.
    int interfaceIndex() const { return ints[INTERFACE_INDEX_SLOT]; }
    void setInterfaceIndex(int index) { ints[INTERFACE_INDEX_SLOT] = index; }

    // Makes room for a header of `count` bytes at the front: the bytes in use
    // move up by `count` and the length grows by it. Refused when the new
    // length would exceed `maxLength` (itself at most the buffer) or when
    // `count` is negative. The new front bytes keep stale content.
    [[nodiscard]] bool prepend(int count, int maxLength = PACKET_BUFFER_SIZE);
    // Removes `count` bytes from the front, moving the rest down. Refused when
    // the packet holds fewer than `count` bytes or `count` is negative.
    [[nodiscard]] bool removeFront(int count);

private:
    static constexpr int INTERFACE_INDEX_SLOT = 3;

    // The bytes with the number of packets sharing them.
    struct Buffer {
        int users;
        std::uint8_t bytes[PACKET_BUFFER_SIZE];
    };
    std::uint8_t* writable();
    static void drop(Buffer* buffer);

    int length_ = 0;
    Buffer* buffer = nullptr;
};
