#pragma once
// Heap allocations made by the benchmark program so far: the program
// replaces the global operator new to count them.
#include <cstdint>

std::uint64_t heapAllocations();
