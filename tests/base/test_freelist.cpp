#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/freelist.h"

namespace {

constexpr std::size_t SIZE = 88;
using List = FreeList<SIZE>;
// Under the address sanitizer every object is its own allocation.
#ifdef KELVARAN_ASAN
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif

TEST(FreeListTest, ObjectsAreDistinctAndReused)
{
    std::vector<void*> held;
    std::set<void*> seen;
    for (int i = 0; i < 2000; ++i) {
        void* p = List::allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        std::memset(p, i & 0xff, SIZE);
        EXPECT_TRUE(seen.insert(p).second);
        held.push_back(p);
    }
    // Each object keeps what was written into it.
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(held[std::size_t(i)])[SIZE - 1], i & 0xff);
    void* last = held.back();
    for (void* p : held)
        List::release(p);
    void* next = List::allocate();
    if (POOLED) {
        EXPECT_EQ(next, last);
    }
    List::release(next);
}

TEST(FreeListTest, AnObjectOutlivesTheThreadThatMadeIt)
{
    // The thread ends with one of its objects still in use here: that
    // object's block must stay, the others go.
    void* survivor = nullptr;
    std::thread([&] {
        std::vector<void*> made;
        for (int i = 0; i < 5000; ++i)
            made.push_back(List::allocate());
        survivor = made[1234];
        for (void* p : made)
            if (p != survivor)
                List::release(p);
    }).join();
    std::memset(survivor, 0x5a, SIZE);
    EXPECT_EQ(static_cast<unsigned char*>(survivor)[0], 0x5a);
    // Freed here, it joins this thread's list and is handed out again.
    List::release(survivor);
    void* again = List::allocate();
    if (POOLED) {
        EXPECT_EQ(again, survivor);
    }
    std::memset(again, 0, SIZE);
    List::release(again);
}

}  // namespace
