// The pool of protected process stacks: reuse, unmapping, the guard below
// every stack, and more stacks than a mapping per stack would allow.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/stackpool.h"

namespace {

constexpr std::size_t SIZE = 64 * 1024;

std::size_t mappings()
{
    std::ifstream maps("/proc/self/maps");
    std::size_t n = 0;
    for (std::string line; std::getline(maps, line);)
        ++n;
    return n;
}

char* bottom(const boost::context::stack_context& sc)
{
    return static_cast<char*>(sc.sp) - sc.size;
}

TEST(StackPoolTest, ReleasedStacksAreReusedAndEmptySlabsUnmapped)
{
    const std::size_t inUse = stack_pool::stacksInUse(), slabs = stack_pool::slabsMapped();
    std::vector<boost::context::stack_context> stacks;
    for (std::size_t i = 0; i < 3 * stack_pool::SLAB_STACKS; ++i) {
        stacks.push_back(stack_pool::allocate(SIZE));
        ASSERT_GE(stacks.back().size, SIZE);
        bottom(stacks.back())[0] = 1;  // the whole usable range is writable
        static_cast<char*>(stacks.back().sp)[-1] = 1;
    }
    EXPECT_EQ(stack_pool::stacksInUse(), inUse + stacks.size());
    EXPECT_GE(stack_pool::slabsMapped(), slabs + 2);

    void* reused = stacks[5].sp;
    stack_pool::release(stacks[5]);
    stacks[5] = stack_pool::allocate(SIZE);
    EXPECT_EQ(stacks[5].sp, reused);

    for (auto& sc : stacks)
        stack_pool::release(sc);
    EXPECT_EQ(stack_pool::stacksInUse(), inUse);
    // One empty slab is kept for the next process.
    EXPECT_LE(stack_pool::slabsMapped(), slabs + 1);
}

TEST(StackPoolTest, MoreStacksThanTheMappingLimitWouldAllow)
{
    // About 65 000 mappings are allowed; two per stack would stop at 32 000.
    // Without guard regions every guard does split its slab, as before.
    std::vector<boost::context::stack_context> stacks{stack_pool::allocate(SIZE)};
    const bool regions = stack_pool::guardRegions();
    const std::size_t count = regions ? 40000 : 4000;
    const std::size_t before = mappings();
    while (stacks.size() < count)
        stacks.push_back(stack_pool::allocate(SIZE));
    const std::size_t added = mappings() - before;
    if (regions)
        EXPECT_LT(added, count / stack_pool::SLAB_STACKS + 50);
    else
        EXPECT_GE(added, count - stack_pool::SLAB_STACKS);
    for (auto& sc : stacks)
        stack_pool::release(sc);
}

TEST(StackPoolDeathTest, TheGuardBelowAStackStaysAfterReuse)
{
    EXPECT_DEATH(
        {
            auto first = stack_pool::allocate(SIZE);
            stack_pool::release(first);
            auto again = stack_pool::allocate(SIZE);
            volatile char* below = bottom(again) - 1;
            *below = 1;
        },
        "");
}

}  // namespace
