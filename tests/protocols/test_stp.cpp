/*
 * Pins down the byte layout of spanning tree messages and how C_ProtStp reads them back. Messages
 * are built into packets prefilled with FILL, so a byte the builder skips shows up as 0xA5 and not
 * as an accidental zero. The getters work on a packet as well as on a BpduRecord copied from one.
 * Type, flags and kind byte, at offsets 3, 4 and 5, together decide what classify() returns.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "protocols/c_protstp.h"
#include "wirebytes.h"

using namespace wire_test;

namespace {

void buildSample(C_Packet& p, int kind)
{
    C_ProtStp::buildConfig(p, kind, 32768, "0180c2000001", 19, 4096, "0180c2000002", 0x0102, 0, 20, 2, 15);
}

TEST(Bpdu, ConfigGolden)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    buildSample(*p, BPDU_KIND_HELLO);
    // Numbers are little-endian: 32768 is 0x8000 and gives 00 80, port id 0x0102 gives 02 01. The
    // zeros between fields are padding: the first MAC text ends at offset 21, and three zeros
    // bring the four-byte path cost to 24; one more after the second MAC puts the port id at 44.
    // The message is 56 bytes long.
    const Bytes expected = cat({{0, 0},
                                {0},
                                {0},
                                {0x00},
                                {BPDU_KIND_HELLO},
                                {0x00, 0x80},
                                mac("0180c2000001"),
                                zeros(3),
                                {19, 0, 0, 0},
                                {0x00, 0x10},
                                mac("0180c2000002"),
                                {0},
                                {0x02, 0x01},
                                {0, 0},
                                {20, 0},
                                {2, 0},
                                {15, 0},
                                {0, 0}});
    EXPECT_EQ(used(*p), expected);
}

TEST(Bpdu, GettersReadPacketAndRecord)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    buildSample(*p, BPDU_KIND_CONFIG);
    BpduRecord r;
    C_ProtStp::copyBpdu(r, *p);
    BpduRecord r2;
    // Copies record to record as well, so the checks below cover both forms of copyBpdu().
    C_ProtStp::copyBpdu(r2, r);
    EXPECT_EQ(Bytes(r2.bytes.begin(), r2.bytes.end()), used(*p));
    EXPECT_EQ(C_ProtStp::getRootPriority(*p), 32768);  // unsigned: the default priority survives
    EXPECT_EQ(C_ProtStp::getRootPriority(r2), 32768);
    EXPECT_EQ(C_ProtStp::getRootMac(r2), MacAddress("0180c2000001"));
    EXPECT_EQ(C_ProtStp::getRootPathCost(r2), 19);
    EXPECT_EQ(C_ProtStp::getBridgePriority(r2), 4096);
    EXPECT_EQ(C_ProtStp::getBridgeMac(r2), MacAddress("0180c2000002"));
    EXPECT_EQ(C_ProtStp::getPortId(r2), 0x0102);
    EXPECT_EQ(C_ProtStp::getMessageAge(r2), 0);
    EXPECT_EQ(C_ProtStp::getMaxAge(r2), 20);
    EXPECT_EQ(C_ProtStp::getHelloTime(r2), 2);
    EXPECT_EQ(C_ProtStp::getForwardDelay(r2), 15);
}

TEST(Bpdu, RecordSetters)
{
    BpduRecord r;
    C_ProtStp::setRootPriority(r, 32768);
    C_ProtStp::setRootMac(r, "ffffffffffff");
    C_ProtStp::setRootPathCost(r, 64535);
    C_ProtStp::setBridgePriority(r, 1);
    C_ProtStp::setBridgeMac(r, "00a0c9123456");
    C_ProtStp::setPortId(r, 3);
    // Looks at the raw bytes, since a setter and getter that agreed on the wrong byte order would
    // still pass the checks below.
    EXPECT_EQ(Bytes(r.bytes.begin() + 6, r.bytes.begin() + 8), (Bytes{0x00, 0x80}));
    EXPECT_EQ(C_ProtStp::getRootPriority(r), 32768);
    EXPECT_EQ(C_ProtStp::getRootMac(r), MacAddress("ffffffffffff"));
    EXPECT_EQ(C_ProtStp::getRootPathCost(r), 64535);
    EXPECT_EQ(C_ProtStp::getBridgePriority(r), 1);
    EXPECT_EQ(C_ProtStp::getBridgeMac(r), MacAddress("00a0c9123456"));
    EXPECT_EQ(C_ProtStp::getPortId(r), 3);
}

TEST(Bpdu, TcnWritesFourBytes)
{
    std::unique_ptr<C_Packet> p(filledPacket());
    C_ProtStp::buildTcn(*p);
    EXPECT_EQ(used(*p), (Bytes{0, 0, 0, 0x80}));
    // Only four bytes are in use and FILL follows them, so the type 0x80 alone has to identify the
    // message.
    EXPECT_EQ(C_ProtStp::classify(*p), BPDU_KIND_TCN);
}

// The flags are those of 802.1D: the topology change flag only when asked
// for, the acknowledgement only in a TcnAck; the kind byte tells the model's
// Hello from its Config.
TEST(Bpdu, BuildConfigKindSelectsFlags)
{
    // Flags combine 0x01 for a topology change with 0x80 for an acknowledgement, so kind 3 with tc
    // set gives 0x81.
    const struct {
        int kind;
        bool tc;
        int flags;
        int kindByte;
    } cases[] = {{1, false, 0x00, 1}, {1, true, 0x01, 1}, {2, false, 0x00, 2},  {2, true, 0x01, 2},
                 {3, false, 0x80, 3}, {3, true, 0x81, 3}, {BPDU_KIND_RESTART, false, 0x01, BPDU_KIND_RESTART},
                 {7, true, FILL, FILL}};  // another kind leaves both alone
    for (const auto& c : cases) {
        std::unique_ptr<C_Packet> p(filledPacket());
        C_ProtStp::buildConfig(*p, c.kind, 32768, "0180c2000001", 19, 4096, "0180c2000002", 0x0102, 0, 20, 2, 15, c.tc);
        EXPECT_EQ(p->data()[3], 0) << c.kind;
        EXPECT_EQ(p->data()[4], c.flags) << c.kind << " " << c.tc;
        EXPECT_EQ(p->data()[5], c.kindByte) << c.kind;
        // Kinds 1 to 3 come back from classify() as they went in; the remaining rows do not, so
        // they are left out here.
        if (c.kind <= 3) {
            EXPECT_EQ(C_ProtStp::classify(*p), c.kind);
            EXPECT_EQ(C_ProtStp::hasTopologyChange(*p), c.tc);
        }
        if (c.kind == BPDU_KIND_RESTART) {  // handled as the model's TcnAck
            // The flags are 0x01 without the 0x80 bit, so here it is the kind byte that makes this
            // an acknowledgement.
            EXPECT_EQ(C_ProtStp::classify(*p), BPDU_KIND_TCN_ACK);
        }
    }
}

TEST(Bpdu, Classify)
{
    // Type 0x80 wins whatever the flags are, and types other than 0x00 and 0x80 are unknown. For
    // type 0x00, flag 0x80 outranks the kind byte, flag 0x40 makes the message unknown, and a kind
    // byte of 0 counts as a Hello.
    const struct {
        std::uint8_t type;
        std::uint8_t flags;
        std::uint8_t kindByte;
        int kind;
    } cases[] = {
        {0x00, 0x00, 1, BPDU_KIND_HELLO},   {0x00, 0x01, 1, BPDU_KIND_HELLO}, {0x00, 0x00, 2, BPDU_KIND_CONFIG},
        {0x00, 0x01, 2, BPDU_KIND_CONFIG},  {0x00, 0x00, 0, BPDU_KIND_HELLO}, {0x00, 0x80, 1, BPDU_KIND_TCN_ACK},
        {0x00, 0x81, 3, BPDU_KIND_TCN_ACK}, {0x00, 0x40, 1, BPDU_UNKNOWN},    {0x00, 0x41, 2, BPDU_UNKNOWN},
        {0x80, 0x00, 0, BPDU_KIND_TCN},     {0x80, 0x40, 0, BPDU_KIND_TCN},   {0x80, 0xFF, 0, BPDU_KIND_TCN},
        {0x01, 0x00, 1, BPDU_UNKNOWN},      {0xFF, 0x01, 1, BPDU_UNKNOWN},
    };
    for (const auto& c : cases) {
        std::unique_ptr<C_Packet> p(filledPacket({0, 0, 0, c.type, c.flags, c.kindByte}));
        EXPECT_EQ(C_ProtStp::classify(*p), c.kind) << int(c.type) << "/" << int(c.flags);
    }
}

TEST(Bpdu, PathCostFromSpeed)
{
    // Speeds from 1 up to, but not including, 1e10 have a cost: 1.0 gives 1000 and 9999999999.0
    // gives 0. Anything outside gives -1. NaN needs its own row because every ordered comparison
    // with it is false, so a simple range check could let it through. The rows 3999999 and 4e6 sit
    // on either side of a step from 284 to 250.
    const struct {
        double speed;
        int cost;
    } cases[] = {
        {10, 475},      {1e6, 287},   {4e6, 250}, {1e7, 99},  {16e6, 67},        {45e6, 39},         {1e8, 19},
        {155e6, 14},    {622e6, 6},   {1e9, 4},   {2e9, 2},   {1.0, 1000},       {0.5, -1},          {1e10, -1},
        {3999999, 284}, {10000, 306}, {0.0, -1},  {-5.0, -1}, {9999999999.0, 0}, {std::nan(""), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C_ProtStp::pathCostFromSpeed(c.speed), c.cost) << c.speed;
}

}  // namespace
