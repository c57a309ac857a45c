// The MAC address pool.
#include <set>

#include <gtest/gtest.h>

#include "base/standardrandom.h"
#include "document/c_macpool.h"

namespace {

// The address pool and the random generator are state shared by the whole program. SetUp resets
// both, because a pool cleared alone would still depend on how many values earlier tests had
// drawn.
class MacPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearMacPool();
        resetStandardRandom();
    }
};

TEST_F(MacPoolTest, FirstAddressOfARunIsAlwaysTheSame)
{
    const std::string first = newMac();
    EXPECT_TRUE(isValidMacText(first));
    EXPECT_TRUE(macInUse(first));
    // Both resets are needed for the repeat: with the first address still in the pool the same
    // draw could not be handed out again.
    clearMacPool();
    resetStandardRandom();
    EXPECT_EQ(newMac(), first);
    // The classic unseeded generator.
    resetStandardRandom();
    // The values are read straight after a reset because newMac above has already drawn from the
    // same generator.
    std::vector<int> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(standardRandom());
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST_F(MacPoolTest, AddressesAreUniqueIndividualAndNeverReserved)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string mac = newMac();
        EXPECT_TRUE(isExactMacText(mac)) << mac;
        EXPECT_FALSE(isReservedMac(mac)) << mac;
        // The lowest bit of the first octet is the group bit.
        EXPECT_EQ(std::stoi(mac.substr(0, 2), nullptr, 16) & 1, 0) << mac;
        // insert reports false for a text already in the set, so a repeat fails at the draw that
        // made it.
        EXPECT_TRUE(seen.insert(mac).second);
    }
}

TEST_F(MacPoolTest, ReservedAddresses)
{
    for (const char* mac : {"000000000000", "ffffffffffff", "0180c2000000"})
        EXPECT_TRUE(isReservedMac(mac)) << mac;
    // One above the last reserved address: the match is on the whole address, not on its leading
    // digits.
    EXPECT_FALSE(isReservedMac("0180c2000001"));
}

TEST_F(MacPoolTest, ReleasedAddressesAreFree)
{
    const std::string mac = newMac();
    releaseMac(mac);
    EXPECT_FALSE(macInUse(mac));
    // Rewinding the generator brings up the same address, which could not be handed out if it were
    // still held.
    resetStandardRandom();
    EXPECT_EQ(newMac(), mac);  // handed out again
}

TEST_F(MacPoolTest, CaseDoesNotMakeANewAddress)
{
    // Reserved in capitals and released in small letters below, so both directions have to ignore
    // case.
    reserveMac("00A0C91234FF");
    EXPECT_TRUE(macInUse("00a0c91234ff"));
    EXPECT_TRUE(macInUse("00A0c91234Ff"));
    releaseMac("00a0c91234ff");
    EXPECT_FALSE(macInUse("00A0C91234FF"));
}

TEST(MacTextTest, Validity)
{
    // Text after the twelfth digit is accepted here, unlike in ExactForm below; eleven digits or a
    // "g" among the twelve are not.
    const struct {
        const char* text;
        bool valid;
    } rows[] = {
        {"00a0C91234ff", true}, {"00a0c91234ffXYZ", true}, {"00a0c91234f", false}, {"00a0c91234fg", false}, {"", false},
        {"ABCDEF012345", true}};
    for (const auto& row : rows)
        EXPECT_EQ(isValidMacText(row.text), row.valid) << row.text;
}

// What a typed address must be: twelve hexadecimal digits and nothing more.
TEST(MacTextTest, ExactForm)
{
    const struct {
        const char* text;
        bool valid;
    } rows[] = {{"00a0C91234ff", true}, {"00a0c91234ffXYZ", false}, {"00a0c91234ff0", false},
                {"00a0c91234f", false}, {"00a0c91234fg", false},    {"", false}};
    for (const auto& row : rows)
        EXPECT_EQ(isExactMacText(row.text), row.valid) << row.text;
}

}  // namespace
