// FramePool: recycles the coroutine frames of timed tasks, so a task started every reload or
// every hit costs no heap allocation once the pool holds a frame of its size. One pool per
// scheduler; it lives until its scheduler and the last frame it handed out are both gone.
#pragma once

#include <cstddef>

namespace ps {

class FramePool {
public:
    static FramePool* Create();
    // The scheduler's hold ends; the pool goes once no frame of it is left.
    void Release();

    // A frame of `size` bytes, from `pool` when there is one, else from the heap.
    static void* Allocate(FramePool* pool, std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;

private:
    // Frames are kept by size in steps of kStep bytes; larger ones go straight to the heap.
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kClasses = 32;
    // Room in front of each frame for the pool it came from, keeping the frame aligned.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    struct FreeFrame {
        FreeFrame* next;
    };

    FramePool() = default;
    ~FramePool();
    void* Take(std::size_t sizeClass);
    void Put(void* block, std::size_t sizeClass);
    void Drop();

    FreeFrame* _free[kClasses] = {};
    long _holds = 1;  // the scheduler's, plus one per frame handed out
};

}  // namespace ps
