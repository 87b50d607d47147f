/*
 * Hands out coroutine frames from free lists, one per size class, and uses the heap when there is
 * no pool or the frame is too large. A header in front of each block names its pool, so Free needs
 * only the frame and its size. The pool counts frames as holds and deletes itself when the last
 * hold goes.
 */
#include "platform/time/frame_pool.h"

#include <new>

namespace ps {

namespace {

// What sits in front of every frame: the pool to give it back to, or null for the heap.
struct Header {
    FramePool* pool;
};

}  // namespace

FramePool* FramePool::Create() {
    return new FramePool();
}

FramePool::~FramePool() {
    for (FreeFrame*& head : _free) {
        while (head) {
            FreeFrame* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
}

void FramePool::Release() {
    Drop();
}

void FramePool::Drop() {
    if (--_holds == 0) delete this;
}

void* FramePool::Allocate(FramePool* pool, std::size_t size) {
    static_assert(sizeof(Header) <= kHeader);
    // Rounds frame plus header up to whole steps: with a 16-byte header, 200 bytes make 216, so
    // class 4, a 256-byte block. Free repeats this sum and so needs the same size.
    const std::size_t sizeClass = (size + kHeader + kStep - 1) / kStep;
    if (pool && sizeClass >= kClasses) pool = nullptr;
    void* block = pool ? pool->Take(sizeClass) : ::operator new(size + kHeader);
    static_cast<Header*>(block)->pool = pool;
    return static_cast<char*>(block) + kHeader;
}

void FramePool::Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    void* block = static_cast<char*>(frame) - kHeader;
    FramePool* pool = static_cast<Header*>(block)->pool;
    if (!pool) {
        ::operator delete(block);
        return;
    }
    pool->Put(block, (size + kHeader + kStep - 1) / kStep);
}

void* FramePool::Take(std::size_t sizeClass) {
    ++_holds;
    if (FreeFrame* head = _free[sizeClass]) {
        _free[sizeClass] = head->next;
        return head;
    }
    return ::operator new(sizeClass* kStep);
}

void FramePool::Put(void* block, std::size_t sizeClass) {
    auto* frame = static_cast<FreeFrame*>(block);
    frame->next = _free[sizeClass];
    _free[sizeClass] = frame;
    // Comes last, since it may delete the pool and with it the block just listed.
    Drop();
}

}  // namespace ps
