#pragma once
// Protected process stacks, carved from large mappings.
//
// Every stack has a guard page below it. Where the kernel offers guard
// regions (madvise MADV_GUARD_INSTALL), a guard does not split its mapping,
// so a slab of SLAB_STACKS stacks is one memory mapping rather than two per
// stack, and the kernel's limit on mappings no longer bounds the number of
// processes that run. Elsewhere the guard is an mprotect'ed page, which costs
// two mappings per stack as a mapping of its own would.
//
// A released stack goes back to its slab; a slab with no stack in use is
// unmapped (one empty slab is kept, so a process that starts and ends over
// and over maps nothing). Thread-safe.
#include <cstddef>

#include <boost/context/stack_context.hpp>

namespace stack_pool {
constexpr std::size_t SLAB_STACKS = 64;

// A stack of at least `size` usable bytes, its top in sp; throws
// std::bad_alloc when no memory can be mapped.
boost::context::stack_context allocate(std::size_t size);
void release(boost::context::stack_context& stack) noexcept;

// Stacks in use, slabs mapped, and whether guards are guard regions (for
// the tests and benchmarks).
std::size_t stacksInUse();
std::size_t slabsMapped();
bool guardRegions();
}  // namespace stack_pool
