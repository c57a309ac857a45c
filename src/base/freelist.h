#pragma once
// A per-thread free list for objects made and freed at a high rate (event
// notices, packets): a class routes its operator new and delete of its own
// exact size through allocate() and release(). Blocks freed on a thread stay
// with that thread and are given back when it ends. Under the address
// sanitizer every object is its own allocation, so that a use after free is
// still caught.
#include <cstddef>
#include <new>

template <std::size_t SIZE>
class FreeList {
public:
    static void* allocate()
    {
        if (POOLED)
            if (Slot* s = local().free) {
                local().free = s->next;
                return s;
            }
        return ::operator new(SIZE);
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
    struct Slot {
        Slot* next;
    };
    struct Pool {
        Slot* free = nullptr;
        ~Pool()
        {
            while (free) {
                Slot* s = free;
                free = s->next;
                ::operator delete(s);
            }
        }
    };
    static Pool& local()
    {
        thread_local Pool pool;
        return pool;
    }
};
