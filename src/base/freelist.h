#pragma once
// A per-thread free list for objects made and freed at a high rate (event
// notices, packets): a class routes its operator new and delete of its own
// exact size through allocate() and release(). Blocks freed on a thread stay
// with that thread and are given back when it ends. Under the address
// sanitizer every object is its own allocation, so that a use after free is
// still caught.
//
// Objects are carved from blocks of BLOCK_BYTES, with no allocator header
// each (a large lab holds millions of packets at once). When the thread
// ends, a block all of whose objects are back in its list is freed; a block
// with an object still in use elsewhere (made here, freed on another
// thread, or never) stays allocated, so that object never dangles. The
// objects must need no more than 8-byte alignment.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

template <std::size_t SIZE>
class FreeList {
public:
    static void* allocate()
    {
        if (!POOLED)
            return ::operator new(SIZE);
        Pool& pool = local();
        if (!pool.free)
            pool.carve();
        Slot* s = pool.free;
        pool.free = s->next;
        return s;
    }
    static void release(void* p)
    {
        if (!POOLED) {
            ::operator delete(p);
            return;
        }
        auto* s = static_cast<Slot*>(p);
        s->next = local().free;
        local().free = s;
    }

private:
#ifdef KELVARAN_ASAN
    static constexpr bool POOLED = false;
#else
    static constexpr bool POOLED = true;
#endif
    static constexpr std::size_t BLOCK_BYTES = 64 * 1024;
    static constexpr std::size_t SLOT = (std::max(SIZE, sizeof(void*)) + 7) / 8 * 8;
    static constexpr std::size_t PER_BLOCK = std::max<std::size_t>(1, BLOCK_BYTES / SLOT);
    static constexpr std::size_t CARVED_BYTES = PER_BLOCK * SLOT;
    struct Slot {
        Slot* next;
    };
    struct Pool {
        Slot* free = nullptr;
        std::vector<char*> blocks;  // in the order carved
        void carve()
        {
            char* block = static_cast<char*>(::operator new(CARVED_BYTES));
            blocks.push_back(block);
            for (std::size_t i = PER_BLOCK; i-- > 0;) {
                auto* s = reinterpret_cast<Slot*>(block + i * SLOT);
                s->next = free;
                free = s;
            }
        }
        ~Pool()
        {
            // Count the free slots of each block; objects of other threads'
            // blocks freed here are left where they are.
            std::sort(blocks.begin(), blocks.end(), std::less<>());
            std::vector<std::size_t> freeSlots(blocks.size(), 0);
            for (Slot* s = free; s; s = s->next) {
                const char* at = reinterpret_cast<const char*>(s);
                auto it = std::upper_bound(blocks.begin(), blocks.end(), at, std::less<>());
                if (it == blocks.begin())
                    continue;
                --it;
                if (std::less<>()(at, *it + CARVED_BYTES))
                    ++freeSlots[std::size_t(it - blocks.begin())];
            }
            for (std::size_t b = 0; b < blocks.size(); ++b)
                if (freeSlots[b] == PER_BLOCK)
                    ::operator delete(blocks[b]);
        }
    };
    static Pool& local()
    {
        thread_local Pool pool;
        return pool;
    }
};
