/*
 * Checks that C_ProtRip keeps the entry count and the entries consistent inside a message of
 * constant length. startMessage() needs an empty packet and comes before any entry is added, so
 * the fixture calls it for each of its tests. addEntry() and getEntry() return 0 on success and 1
 * on refusal.
 */
#include <memory>

#include <gtest/gtest.h>

#include "protocols/c_protrip.h"
#include "wirebytes.h"

using namespace wire_test;

namespace {

// Puts i into both the address, 10.i.0.0, and the second field, so an entry read from the wrong
// slot does not compare equal.
RipEntry entryNo(int i)
{
    return {IpAddress(10, static_cast<std::uint8_t>(i), 0, 0), i};
}

class RipMessage : public testing::Test {
protected:
    void SetUp() override { C_ProtRip::startMessage(*p, RIP_COMMAND_RESPONSE); }
    std::unique_ptr<C_Packet> p{filledPacket()};
};

TEST_F(RipMessage, TwentySixthEntryIsRefused)
{
    for (int i = 0; i < RIP_MAX_ENTRIES; ++i)
        ASSERT_EQ(C_ProtRip::addEntry(*p, entryNo(i)), 0) << i;
    const Bytes full = used(*p);
    EXPECT_EQ(C_ProtRip::addEntry(*p, entryNo(99)), 1);
    EXPECT_EQ(used(*p), full);
    EXPECT_EQ(C_ProtRip::getCount(*p), 25);
    EXPECT_EQ(p->length(), 208);
    RipEntry e;
    ASSERT_EQ(C_ProtRip::getEntry(*p, e, 24), 0);
    EXPECT_EQ(e, entryNo(24));
}

TEST_F(RipMessage, GetEntryPastCountLeavesOutputAlone)
{
    ASSERT_EQ(C_ProtRip::addEntry(*p, entryNo(1)), 0);
    // One entry gives the same 208 bytes as 25 do, so the length says nothing about the count.
    EXPECT_EQ(p->length(), 208);
    RipEntry e{IpAddress(1, 2, 3, 4), 77};
    EXPECT_EQ(C_ProtRip::getEntry(*p, e, 1), 1);
    EXPECT_EQ(C_ProtRip::getEntry(*p, e, -1), 1);
    EXPECT_EQ(e, (RipEntry{IpAddress(1, 2, 3, 4), 77}));
    ASSERT_EQ(C_ProtRip::getEntry(*p, e, 0), 0);
    EXPECT_EQ(e, entryNo(1));
}

TEST_F(RipMessage, ReceivedCountAboveLimitIsCappedAtTheMessage)
{
    p->data()[0] = 0xFF;  // a malformed count byte
    RipEntry e;
    EXPECT_EQ(C_ProtRip::getEntry(*p, e, 24), 0);
    EXPECT_EQ(C_ProtRip::getEntry(*p, e, 25), 1);
    EXPECT_EQ(C_ProtRip::getEntry(*p, e, 200), 1);
    EXPECT_EQ(C_ProtRip::addEntry(*p, entryNo(1)), 1);
}

TEST_F(RipMessage, Command)
{
    EXPECT_EQ(C_ProtRip::getCommand(*p), RIP_COMMAND_RESPONSE);
    C_ProtRip::setCommand(*p, 1);
    EXPECT_EQ(C_ProtRip::getCommand(*p), 1);
}

TEST(RipMessageDeath, StartOnNonEmptyPacketAsserts)
{
    std::unique_ptr<C_Packet> p(filledPacket({1}));
    // In builds with NDEBUG the macro merely runs the statement and expects no death.
    EXPECT_DEBUG_DEATH(C_ProtRip::startMessage(*p, RIP_COMMAND_RESPONSE), "not empty");
}

}  // namespace
