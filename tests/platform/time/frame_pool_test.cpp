#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/scene.h"
#include "platform/time/frame_pool.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

TEST(FramePool, AFreedFrameServesTheNextOfItsSizeAndOtherSizesGetTheirOwn) {
    FramePool* pool = FramePool::Create();
    void* first = FramePool::Allocate(pool, 200);
    FramePool::Free(first, 200);
    // 190 bytes round to the same step as 200; 600 do not.
    void* again = FramePool::Allocate(pool, 190);
    void* larger = FramePool::Allocate(pool, 600);
    EXPECT_EQ(again, first);
    EXPECT_NE(larger, first);
    // Frames too large for the pool, and frames without one, come from the heap and go back.
    void* huge = FramePool::Allocate(pool, 1 << 16);
    void* loose = FramePool::Allocate(nullptr, 200);
    EXPECT_NE(loose, first);
    FramePool::Free(huge, 1 << 16);
    FramePool::Free(loose, 200);
    FramePool::Free(again, 190);
    FramePool::Free(larger, 600);
    pool->Release();
}

TEST(FramePool, AFrameOutlivingItsSchedulerIsFreedSafely) {
    FramePool* pool = FramePool::Create();
    void* frame = FramePool::Allocate(pool, 128);
    pool->Release();  // the scheduler goes first
    FramePool::Free(frame, 128);
}

struct Counter : Component {
    PS_COMPONENT(Counter)
    std::vector<int> counts;
    Task Count(int n) {
        int seen = 0;
        for (int i = 0; i < n; ++i) {
            ++seen;
            co_await NextFrame();
        }
        counts.push_back(seen);
    }
};

// Restarted tasks run in recycled frames; each run starts from its own fresh locals.
TEST(FramePool, TasksRestartedInRecycledFramesStartFresh) {
    OneSceneEngine f;
    auto* c = f.scene->CreateObject("c")->AddComponent<Counter>();
    TaskSlot slot(c);
    for (int n : {3, 1, 2}) {
        slot.Start(c->Count(n));
        f.Ticks(5);
    }
    EXPECT_EQ(c->counts, (std::vector<int>{3, 1, 2}));
}

TEST(FramePool, ATaskHeldPastItsEngineIsFreedSafely) {
    Task held;
    {
        OneSceneEngine f;
        auto* c = f.scene->CreateObject("c")->AddComponent<Counter>();
        held = c->Count(1);  // made from the engine's pool, never started
    }
    EXPECT_TRUE(held.Valid());
}

}  // namespace
}  // namespace ps::test
