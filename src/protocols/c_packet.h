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
//
// Ownership: a packet has one owner at a time, a std::unique_ptr or the
// kernel queue it waits in; every operation that hands a packet on takes the
// std::unique_ptr. A packet discarded before its end goes through drop().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "kernel/transaction.h"

inline constexpr int PACKET_BUFFER_SIZE = 1540;

class C_Packet : public Transaction {
public:
    // Empty packet. The buffer is deliberately left uninitialised: packets are
    // made for every frame, and no reader relies on bytes it did not write.
    C_Packet() { ++live; }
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
    // A new packet with other's contents (shared as by copyContents) and
    // fresh kernel fields and interface index.
    static std::unique_ptr<C_Packet> copyOf(const C_Packet& other);

    // Packets made on this thread and not yet destroyed, wherever they are
    // held (a packet lives and dies on the simulation thread).
    static long alive() { return live; }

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
    static void releaseBuffer(Buffer* buffer);

    static inline thread_local long live = 0;

    int length_ = 0;
    Buffer* buffer = nullptr;
};

// Why a packet is discarded before it reaches its end.
enum class DropReason {
    NotForUs,         // a frame for another station's MAC address
    Malformed,        // a header or message that does not parse or fit
    UnknownProtocol,  // an EtherType or IP protocol that nobody handles
    NoCable,          // the port has no connection
    LinkDown,         // the interface or the far end is not up
    PortBlocked,      // a spanning-tree port state that does not forward
    Filtered,         // a switch's destination lies behind the arrival port
    NoRoute,          // no route, or no interface, towards the destination
    TtlExpired,       // the time to live ran out on the way
    ArpTimeout,       // the next hop's MAC address never came
    NoReceiver,       // no service, application, session or waiting party
    Stale,            // an answer that came after its question was done
    Refused,          // no room for it (a full session table)
    Unwanted,         // not taken in the receiver's state (RIP disabled or
                      // passive, a non-neighbour's update, an own BPDU
                      // heard back, a TCP segment out of turn)
    Count
};

// Discards the packet. The caller keeps the log line that goes with the
// drop, if any; drop itself writes nothing.
void drop(std::unique_ptr<C_Packet> packet, DropReason reason);
// Packets dropped on this thread for the reason so far.
long dropCount(DropReason reason);
