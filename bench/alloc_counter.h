// Counts heap allocations, each thread its own: link alloc_counter.cpp (the target
// ps_alloc_counter) into a benchmark to replace the global operator new. Used to show that a
// steady-state tick allocates nothing.
#pragma once

namespace ps::bench {

// The calling thread's count: matches on worker threads count their own without sharing a
// counter (one atomic bumped by every allocation of eight threads slowed them all).
class AllocationCount {
public:
    long long load() const;
    void Add();
};
extern AllocationCount gAllocations;

}  // namespace ps::bench
