// Counts heap allocations of the whole program: link alloc_counter.cpp (the target
// ps_alloc_counter) into a benchmark to replace the global operator new. Used to show that a
// steady-state tick allocates nothing.
#pragma once

#include <atomic>

namespace ps::bench {
extern std::atomic<long long> gAllocations;
}  // namespace ps::bench
