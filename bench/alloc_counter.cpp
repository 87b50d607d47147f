// Replacement global allocation functions that count every allocation.
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace ps::bench {
namespace {
// Constant-initialized, so allocations made before main can already bump it.
thread_local long long tAllocations = 0;
}  // namespace

// Holds no data itself: both methods reach the calling thread's counter, so a before/after
// difference needs both readings on one thread.
AllocationCount gAllocations;

long long AllocationCount::load() const {
    return tAllocations;
}

void AllocationCount::Add() {
    ++tAllocations;
}

}  // namespace ps::bench

// Zero bytes become one, since malloc(0) may return null and would look like a failure here.
void* operator new(std::size_t size) {
    ps::bench::gAllocations.Add();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without counting, so an array is counted once.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// aligned_alloc gets a size rounded up to a multiple of the alignment: 40 bytes at 32 become 71 /
// 32 * 32 = 64.
void* operator new(std::size_t size, std::align_val_t align) {
    ps::bench::gAllocations.Add();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
// Leaves the count alone: it tallies allocations made, not blocks still live.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// free also releases aligned_alloc's blocks, so the alignment goes unused.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
