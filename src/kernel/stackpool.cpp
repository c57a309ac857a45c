/*
 * Hands out stacks from one process-wide pool that maps memory 64 stacks at a time and reuses
 * released slots. An allocation takes the lowest free slot of an open slab with the same slot
 * size, or maps a new slab; a release finds the slab again from the stack's top address. One mutex
 * guards the slab map, the open list and the counters, and openSlab and map run with it held. A
 * slab is in the open list exactly while its free mask is non-zero.
 */
#include "kernel/stackpool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#ifdef KELVARAN_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {
// From the kernel's uapi (Linux 6.13), which older headers lack.
constexpr int GUARD_INSTALL = 102;

static_assert(stack_pool::SLAB_STACKS == 64, "a slab's free slots are one 64-bit mask");

struct Slab {
    char* base;
    std::size_t slot;            // guard page + usable stack
    std::uint64_t free = ~0ull;  // bit i: slot i is free
};

class Pool {
public:
    boost::context::stack_context allocate(std::size_t size)
    {
        const std::size_t page = pageSize();
        // Rounds up to whole pages: with 4096-byte pages, a size of 10000 gives 12288 usable bytes
        // and a slot of 16384.
        const std::size_t usable = (size + page - 1) / page * page;
        const std::size_t slot = usable + page;
        std::lock_guard lock(mutex);
        Slab* slab = openSlab(slot);
        if (!slab)
            slab = map(slot);
        // The slab has a free slot whether it was found or just mapped; the bit scan is undefined
        // for a zero mask.
        const int i = __builtin_ctzll(slab->free);
        if (slab->free == ~0ull)
            --emptySlabs;
        slab->free &= ~(1ull << i);
        if (!slab->free)
            open.erase(std::find(open.begin(), open.end(), slab));
        ++inUse;
        boost::context::stack_context sc;
        sc.size = usable;
        // The stack grows down from the end of its slot towards the guard at the slot's start. For
        // slot 0 the top is base + slot, where the guard of slot 1 begins.
        sc.sp = slab->base + std::size_t(i + 1) * slot;
        return sc;
    }

    void release(boost::context::stack_context& sc) noexcept
    {
        char* top = static_cast<char*>(sc.sp);
        std::lock_guard lock(mutex);
        // The top of slot 63 is one past the mapping and may equal the base of an adjacent slab,
        // so the search uses the last byte inside the stack.
        auto it = slabs.upper_bound(top - 1);
        if (it == slabs.begin())
            return;
        Slab& slab = (--it)->second;
        const std::size_t i = std::size_t(top - slab.base) / slab.slot - 1;
#ifdef KELVARAN_ASAN
        ASAN_UNPOISON_MEMORY_REGION(top - sc.size, sc.size);
#endif
        if (!slab.free)
            open.push_back(&slab);
        slab.free |= 1ull << i;
        --inUse;
        if (slab.free != ~0ull)
            return;
        // The count spans all slot sizes, so one empty slab in total stays mapped, not one per
        // size.
        if (emptySlabs == 0) {
            ++emptySlabs;
            return;
        }
        open.erase(std::find(open.begin(), open.end(), &slab));
        munmap(slab.base, slab.slot * stack_pool::SLAB_STACKS);
        slabs.erase(it);
    }

    std::size_t stacksInUse()
    {
        std::lock_guard lock(mutex);
        return inUse;
    }
    std::size_t slabsMapped()
    {
        std::lock_guard lock(mutex);
        return slabs.size();
    }
    bool guardRegions()
    {
        std::lock_guard lock(mutex);
        return regions;
    }

private:
    static std::size_t pageSize()
    {
        static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        return page;
    }
    Slab* openSlab(std::size_t slot)
    {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->slot == slot)
                return *it;
        return nullptr;
    }

    Slab* map(std::size_t slot)
    {
        const std::size_t bytes = slot * stack_pool::SLAB_STACKS;
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                       -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        char* base = static_cast<char*>(p);
        const std::size_t page = pageSize();
        for (std::size_t i = 0; i < stack_pool::SLAB_STACKS; ++i) {
            char* guard = base + i * slot;
            if (regions && madvise(guard, page, GUARD_INSTALL) == 0)
                continue;
            // EINVAL or ENOSYS switches this and all later guards to mprotect; guards already
            // installed in the slab stay. Another error gives the mapping back and fails the
            // allocation.
            if (regions && errno != EINVAL && errno != ENOSYS) {
                munmap(base, bytes);
                throw std::bad_alloc();
            }
            regions = false;
            if (mprotect(guard, page, PROT_NONE) != 0) {
                munmap(base, bytes);
                throw std::bad_alloc();
            }
        }
        // Map nodes do not move, so the pointers in the open list survive the insertion or removal
        // of other slabs.
        Slab& slab = slabs.emplace(base, Slab{base, slot}).first->second;
        open.push_back(&slab);
        ++emptySlabs;
        return &slab;
    }

    std::mutex mutex;
    std::map<char*, Slab> slabs;  // by base address
    std::vector<Slab*> open;      // slabs with a free slot
    std::size_t emptySlabs = 0;
    std::size_t inUse = 0;
    bool regions = true;  // until the kernel refuses them
};

Pool& pool()
{
    // Never destroyed: a stack may be released while the program ends.
    static Pool* p = new Pool;
    return *p;
}
}  // namespace

namespace stack_pool {
boost::context::stack_context allocate(std::size_t size)
{
    return pool().allocate(size);
}

void release(boost::context::stack_context& stack) noexcept
{
    pool().release(stack);
}

std::size_t stacksInUse()
{
    return pool().stacksInUse();
}

std::size_t slabsMapped()
{
    return pool().slabsMapped();
}

bool guardRegions()
{
    return pool().guardRegions();
}
}  // namespace stack_pool
