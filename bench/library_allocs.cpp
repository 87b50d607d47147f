/*
 * Ends each library's allocation hook in one malloc that first bumps gAllocations, and pairs it
 * with plain std::free, so releases go uncounted.
 */
#include "library_allocs.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>

#include <cstdlib>

#include "alloc_counter.h"

namespace ps::bench {
namespace {

void* CountedMalloc(std::size_t size) {
    gAllocations.Add();
    return std::malloc(size);
}
// The hint is dropped: temporary and permanent blocks alike come from malloc, so one std::free
// suits both.
void* CountedDetourAlloc(std::size_t size, dtAllocHint) {
    return CountedMalloc(size);
}
void* CountedRecastAlloc(std::size_t size, rcAllocHint) {
    return CountedMalloc(size);
}

}  // namespace

void CountLibraryAllocations() {
    btAlignedAllocSetCustom(CountedMalloc, std::free);
    dtAllocSetCustom(CountedDetourAlloc, std::free);
    rcAllocSetCustom(CountedRecastAlloc, std::free);
}

}  // namespace ps::bench
