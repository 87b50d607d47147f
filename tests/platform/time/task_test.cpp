#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

// A component whose tasks write the tick they reached into a journal.
class Waiter : public Component {
    PS_COMPONENT(Waiter)

    TaskSlot slot{this};
    std::vector<std::string> log;

    std::string Stamp(const char* what) {
        return std::string(what) + "@" + std::to_string(GetTime().FrameCount());
    }
    Task Seconds(float s, const char* tag) {
        co_await WaitSeconds(s);
        log.push_back(Stamp(tag));
    }
    Task Realtime(float s, const char* tag) {
        co_await WaitRealtime(s);
        log.push_back(Stamp(tag));
    }
    Task Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            log.push_back(Stamp("frame"));
        }
    }
    Task EndOfFrames() {
        log.push_back(Stamp("begin"));
        co_await EndOfFrame();
        log.push_back(Stamp("eof"));
        co_await EndOfFrame();
        log.push_back(Stamp("eof"));
    }
    Task Child() {
        co_await WaitSeconds(0.5f);
        log.push_back(Stamp("child"));
    }
    Task Parent() {
        co_await Child();
        log.push_back(Stamp("parent"));
    }
    Task StopsItself() {
        log.push_back("before");
        slot.Stop();
        co_await NextFrame();
        log.push_back("never");
    }
    Task ReplacesItself() {
        log.push_back("old");
        slot.Start(Seconds(0.0f, "new"));
        co_await NextFrame();
        log.push_back("never");
    }
};

struct TaskTest : ::testing::Test {
    EngineFixture f;
    Waiter* w = nullptr;
    void SetUp() override {
        w = f.scene->CreateObject("w")->AddComponent<Waiter>();
        f.Ticks(1);  // tick 1: the waiter has started
    }
};

TEST_F(TaskTest, OneSecondAtSixtyTicksEndsSixtyTicksAfterItBegan) {
    w->slot.Start(w->Seconds(1.0f, "done"));  // begun in tick 1
    f.Ticks(59);
    EXPECT_TRUE(w->log.empty());
    f.Ticks(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"done@61"}));
}

TEST_F(TaskTest, ZeroSecondsStillWaitsForTheNextTick) {
    w->slot.Start(w->Seconds(0.0f, "done"));
    EXPECT_TRUE(w->log.empty());
    f.Ticks(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"done@2"}));
}

TEST_F(TaskTest, SecondTaskInASlotStopsTheFirst) {
    w->slot.Start(w->Seconds(0.1f, "first"));
    w->slot.Start(w->Seconds(0.2f, "second"));
    f.Ticks(30);
    EXPECT_EQ(w->log, (std::vector<std::string>{"second@13"}));
    EXPECT_FALSE(w->slot.IsRunning());
}

TEST_F(TaskTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    w->slot.Start(w->Seconds(0.5f, "game"));
    w->StartTask(w->Realtime(0.5f, "real"));
    f.engine.GetTime().SetTimeScale(0.0f);
    f.Ticks(120);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real@31"}));
    f.engine.GetTime().SetTimeScale(1.0f);
    f.Ticks(30);
    EXPECT_EQ(w->log.back(), "game@151");
}

TEST_F(TaskTest, NextFrameRunsOnEveryTickEvenWhenFrozen) {
    f.engine.GetTime().SetTimeScale(0.0f);
    w->slot.Start(w->Frames(3));
    f.Ticks(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"frame@2", "frame@3", "frame@4"}));
}

TEST_F(TaskTest, EndOfFrameRunsLaterInTheSameTickThenOncePerTick) {
    w->slot.Start(w->EndOfFrames());
    f.Ticks(2);
    // Begun outside a tick (after tick 1 ended): the first end of frame is tick 2's.
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin@1", "eof@2", "eof@3"}));
}

TEST_F(TaskTest, DestroyingTheOwnerEndsItsTasksWithNoResume) {
    // The tasks write into a journal that outlives the component.
    Journal outside;
    struct Tracker : Component {
        PS_COMPONENT(Tracker)
        Journal* out = nullptr;
        Task Tick() {
            for (;;) {
                co_await NextFrame();
                out->push_back("resumed");
            }
        }
    };
    auto* t = w->GetGameObject()->AddComponent<Tracker>();
    t->out = &outside;
    t->StartTask(t->Tick());
    w->slot.Start(w->Seconds(0.1f, "slot"));
    f.Ticks(1);
    ASSERT_EQ(outside.size(), 1u);
    Destroy(w->GetGameObject());
    f.Ticks(20);
    EXPECT_EQ(outside.size(), 1u);
    EXPECT_EQ(f.engine.GetScheduler().WaitingCount(), 0u);
}

TEST_F(TaskTest, DeactivatingTheObjectStopsItsTasks) {
    w->slot.Start(w->Seconds(0.1f, "x"));
    w->GetGameObject()->SetActive(false);
    EXPECT_FALSE(w->slot.IsRunning());
    EXPECT_FALSE(w->slot.Start(w->Seconds(0.1f, "y")));  // an inactive object runs no tasks
    w->GetGameObject()->SetActive(true);
    f.Ticks(20);
    EXPECT_TRUE(w->log.empty());
}

TEST_F(TaskTest, AwaitedChildContinuesTheParent) {
    w->slot.Start(w->Parent());
    f.Ticks(30);
    EXPECT_EQ(w->log, (std::vector<std::string>{"child@31", "parent@31"}));
    EXPECT_FALSE(w->slot.IsRunning());
}

TEST_F(TaskTest, StoppingAParentStopsItsChild) {
    w->slot.Start(w->Parent());
    f.Ticks(10);
    w->slot.Stop();
    f.Ticks(30);
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(f.engine.GetScheduler().WaitingCount(), 0u);
}

TEST_F(TaskTest, ATaskMayStopOrReplaceItself) {
    w->slot.Start(w->StopsItself());
    f.Ticks(2);
    EXPECT_EQ(w->log, (std::vector<std::string>{"before"}));
    w->log.clear();
    w->slot.Start(w->ReplacesItself());
    f.Ticks(2);
    EXPECT_EQ(w->log, (std::vector<std::string>{"old", "new@4"}));  // begun after tick 3
}

TEST_F(TaskTest, DelayedCallInRealTimeIgnoresTheTimeScale) {
    int calls = 0;
    f.engine.GetTime().SetTimeScale(0.0f);
    w->StartTask(CallAfterRealtime(4.0f, [&] { ++calls; }));
    f.Ticks(239);
    EXPECT_EQ(calls, 0);
    f.Ticks(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ps::test
