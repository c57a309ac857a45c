// The MAC address pool.
#include <gtest/gtest.h>

#include <set>

#include "document/c_macpool.h"
#include "global/standardrandom.h"

namespace {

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
    clearMacPool();
    resetStandardRandom();
    EXPECT_EQ(newMac(), first);
    // The classic unseeded generator.
    resetStandardRandom();
    std::vector<int> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(standardRandom());
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST_F(MacPoolTest, AddressesAreUniqueAndNeverReserved)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string mac = newMac();
        EXPECT_NE(mac, "ffffffffffff");
        EXPECT_NE(mac, "0180c2000000");
        EXPECT_TRUE(seen.insert(mac).second);
    }
}

TEST_F(MacPoolTest, ReleasedAddressesAreFree)
{
    const std::string mac = newMac();
    releaseMac(mac);
    EXPECT_FALSE(macInUse(mac));
    resetStandardRandom();
    EXPECT_EQ(newMac(), mac);  // handed out again
}

TEST(MacTextTest, Validity)
{
    const struct {
        const char* text;
        bool valid;
    } rows[] = {{"00a0C91234ff", true}, {"00a0c91234ffXYZ", true}, {"00a0c91234f", false},
                {"00a0c91234fg", false}, {"", false},           {"ABCDEF012345", true}};
    for (const auto& row : rows)
        EXPECT_EQ(isValidMacText(row.text), row.valid) << row.text;
}

}  // namespace
