// Routes the allocations of Bullet, Detour and Recast through the program's counter
// (alloc_counter.h), so a benchmark's allocations per tick include the libraries' own. Call
// first in main, before any library object exists, so every block is freed by the matching
// function.
#pragma once

namespace ps::bench {
void CountLibraryAllocations();
}  // namespace ps::bench
