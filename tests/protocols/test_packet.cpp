/*
 * Checks how C_Packet handles its fixed-size buffer, the length in use and the interface index,
 * and what each way of copying carries over. Packets are built from plain bytes or with
 * filledPacket(), which fills the buffer beyond the payload with FILL so that a partial copy
 * shows. Live packets and drops are counted for the whole process, so those tests take a reading
 * first and compare differences. A parameterised suite drives prepend() and removeFront() up to
 * and past their bounds.
 */
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "kernel/linkage.h"
#include "protocols/c_packet.h"
#include "wirebytes.h"

using namespace wire_test;

TEST(Packet, NewPacketIsEmptyWithInterfaceZero)
{
    C_Packet p;
    EXPECT_EQ(p.length(), 0);
    EXPECT_EQ(p.interfaceIndex(), 0);
    EXPECT_STREQ(p.getName(), "UNKNOWN");
}

TEST(Packet, FromBytesCopiesToTheFront)
{
    const Bytes b{1, 2, 3, 4, 5};
    C_Packet p(b.data(), 5);
    EXPECT_EQ(used(p), b);
}

TEST(Packet, CopyContentsTakesWholeBufferButNotInterfaceIndex)
{
    std::unique_ptr<C_Packet> src(filledPacket());
    // The length is 0 here, so a mark in the very last byte tells a copy of the whole buffer from
    // one that stops at the length.
    src->data()[PACKET_BUFFER_SIZE - 1] = 0x42;
    src->setInterfaceIndex(7);
    C_Packet dst;
    dst.setInterfaceIndex(3);
    dst.copyContents(*src);
    EXPECT_EQ(dst.length(), 0);
    EXPECT_EQ(std::memcmp(dst.data(), src->data(), PACKET_BUFFER_SIZE), 0);
    EXPECT_EQ(dst.interfaceIndex(), 3);
}

// Copies may share their bytes, but a write through either packet never
// shows in the other, and either may go first.
TEST(Packet, CopiesStayIndependentWhateverWritesAndWhicheverGoesFirst)
{
    const Bytes original{1, 2, 3, 4, 5};
    using Change = void (*)(C_Packet&);
    // Lambdas without captures convert to plain function pointers. A failing ASSERT_TRUE inside
    // one leaves that lambda but not the test.
    const Change changes[] = {
        [](C_Packet& p) { p.data()[0] = 9; },
        [](C_Packet& p) {
            // Grows the packet at the front and fills the new bytes: {1, 2, 3, 4, 5} becomes {9,
            // 9, 1, 2, 3, 4, 5}.
            ASSERT_TRUE(p.prepend(2));
            p.data()[0] = 9;
            p.data()[1] = 9;
        },
        [](C_Packet& p) { ASSERT_TRUE(p.removeFront(2)); },
    };
    for (const Change change : changes)
        for (const bool changeCopy : {true, false}) {
            auto a = std::make_unique<C_Packet>(original.data(), 5);
            auto b = std::make_unique<C_Packet>();
            b->copyContents(*a);
            auto c = std::make_unique<C_Packet>();
            // A copy of a copy, made before the change: c has to keep the original bytes whether a
            // or b is written to.
            c->copyContents(*b);
            change(changeCopy ? *b : *a);
            const C_Packet& untouched = changeCopy ? *a : *b;
            EXPECT_EQ(used(untouched), original);
            EXPECT_EQ(used(*c), original);
            EXPECT_NE(used(changeCopy ? *b : *a), original);
            a.reset();
            b.reset();
            EXPECT_EQ(used(*c), original);  // outlives the packets it came from
        }
}

TEST(Packet, InterfaceIndexTravelsWithKernelCopies)
{
    C_Packet a, b;
    a.setInterfaceIndex(-1);
    // Unlike copyContents(), copyFrom() brings the interface index along, here even the value -1.
    b.copyFrom(a);
    EXPECT_EQ(b.interfaceIndex(), -1);
}

TEST(Packet, WaitsInKernelLists)
{
    const long before = C_Packet::alive();
    Head queue;
    // The list takes over this raw pointer, so p must be neither used nor deleted once clear() has
    // run.
    auto* p = new C_Packet;
    p->into(&queue);
    EXPECT_EQ(queue.first(), p);
    queue.clear();  // deletes the packet
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(C_Packet::alive(), before);
}

TEST(Packet, AliveCountsEveryPacketUntilItIsDestroyed)
{
    const long before = C_Packet::alive();
    {
        C_Packet onStack;
        const Bytes b{1, 2, 3};
        auto fromBytes = std::make_unique<C_Packet>(b.data(), 3);
        std::unique_ptr<C_Packet> copy = C_Packet::copyOf(*fromBytes);
        // The three are onStack, fromBytes and copy.
        EXPECT_EQ(C_Packet::alive() - before, 3);
        // Destroyed as a kernel transaction: the count follows.
        std::unique_ptr<Transaction> asTransaction = std::move(copy);
        // Deletion goes through the base class pointer, so the count can only follow if
        // Transaction has a virtual destructor.
        asTransaction.reset();
        EXPECT_EQ(C_Packet::alive() - before, 2);
    }
    EXPECT_EQ(C_Packet::alive(), before);
}

TEST(Packet, CopyOfSharesTheContentsWithFreshKernelFields)
{
    std::unique_ptr<C_Packet> src(filledPacket({7, 8, 9}));
    src->setInterfaceIndex(5);
    src->value = 2.5;
    std::unique_ptr<C_Packet> copy = C_Packet::copyOf(*src);
    EXPECT_EQ(used(*copy), (Bytes{7, 8, 9}));
    // This byte lies far beyond the length of 3, so the copy covers the unused part of the buffer
    // too.
    EXPECT_EQ(copy->data()[PACKET_BUFFER_SIZE - 1], FILL);
    EXPECT_EQ(copy->interfaceIndex(), 0);
    EXPECT_EQ(copy->value, 0.0);
    // Writing to the copy leaves the source as it was.
    copy->data()[0] = 1;
    EXPECT_EQ(src->data()[0], 7);
}

TEST(Packet, DropDestroysThePacketAndCountsItsReason)
{
    const long before = C_Packet::alive();
    const long noRoute = dropCount(DropReason::NoRoute), noCable = dropCount(DropReason::NoCable);
    drop(std::make_unique<C_Packet>(), DropReason::NoRoute);
    drop(std::make_unique<C_Packet>(), DropReason::NoRoute);
    drop(nullptr, DropReason::NoCable);  // nothing to drop
    EXPECT_EQ(dropCount(DropReason::NoRoute) - noRoute, 2);
    EXPECT_EQ(dropCount(DropReason::NoCable), noCable);
    EXPECT_EQ(C_Packet::alive(), before);
}

TEST(Packet, PrependAndRemoveFrontMoveTheBytesInUse)
{
    std::unique_ptr<C_Packet> p(filledPacket({1, 2, 3}));
    ASSERT_TRUE(p->prepend(2));
    EXPECT_EQ(p->length(), 5);
    // The two new front bytes are not checked; what counts is that the old payload now starts at
    // index 2.
    EXPECT_EQ(Bytes(p->data() + 2, p->data() + 5), (Bytes{1, 2, 3}));
    ASSERT_TRUE(p->removeFront(2));
    EXPECT_EQ(used(*p), (Bytes{1, 2, 3}));
}

// Each row: starting length, operation, count, limit; refused rows leave the
// packet exactly as it was.
struct LimitCase {
    const char* name;
    int length;
    // True calls prepend(count, limit). False calls removeFront(count), which takes no limit, so
    // those rows just put 0 there.
    bool prepend;
    int count;
    int limit;
    bool accepted;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
static void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class PacketLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(PacketLimits, RefusalLeavesPacketUnchanged)
{
    const LimitCase& c = GetParam();
    std::unique_ptr<C_Packet> p(filledPacket());
    // Because 7 is odd, the pattern runs through 256 different byte values before it repeats, so
    // bytes moved by 1 or by 40 are noticed. A constant fill would hide such a move.
    for (int i = 0; i < PACKET_BUFFER_SIZE; ++i)
        p->data()[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(p->setLength(c.length));
    Bytes before(p->data(), p->data() + PACKET_BUFFER_SIZE);

    const bool ok = c.prepend ? p->prepend(c.count, c.limit) : p->removeFront(c.count);
    EXPECT_EQ(ok, c.accepted);
    if (ok) {
        EXPECT_EQ(p->length(), c.length + (c.prepend ? c.count : -c.count));
    } else {
        EXPECT_EQ(p->length(), c.length);
        EXPECT_EQ(Bytes(p->data(), p->data() + PACKET_BUFFER_SIZE), before);
    }
}

// The smaller of limit and buffer size decides: 1500 + 40 = 1540 just fits, while 1501 + 40 is
// refused even with a limit of 100000. In the same way 60 + 40 meets a limit of 100 and 61 + 40
// exceeds it. Negative counts are refused in both directions.
INSTANTIATE_TEST_SUITE_P(Bounds, PacketLimits,
                         testing::Values(LimitCase{"FillsBufferExactly", 1500, true, 40, PACKET_BUFFER_SIZE, true},
                                         LimitCase{"OneByteOverBuffer", 1501, true, 40, PACKET_BUFFER_SIZE, false},
                                         LimitCase{"LimitAboveBufferStillCapped", 1501, true, 40, 100000, false},
                                         LimitCase{"FillsLimitExactly", 60, true, 40, 100, true},
                                         LimitCase{"OneByteOverLimit", 61, true, 40, 100, false},
                                         LimitCase{"NegativePrepend", 10, true, -1, PACKET_BUFFER_SIZE, false},
                                         LimitCase{"RemoveAll", 40, false, 40, 0, true},
                                         LimitCase{"RemoveMoreThanHeld", 39, false, 40, 0, false},
                                         LimitCase{"RemoveFromEmpty", 0, false, 1, 0, false},
                                         LimitCase{"NegativeRemove", 10, false, -1, 0, false}),
                         [](const testing::TestParamInfo<LimitCase>& row) { return std::string(row.param.name); });

TEST(Packet, SetLengthRefusesOutsideBuffer)
{
    C_Packet p;
    EXPECT_TRUE(p.setLength(PACKET_BUFFER_SIZE));
    EXPECT_FALSE(p.setLength(PACKET_BUFFER_SIZE + 1));
    EXPECT_FALSE(p.setLength(-1));
    // The two refused calls leave the last accepted length in place.
    EXPECT_EQ(p.length(), PACKET_BUFFER_SIZE);
}
