/*
 * Drives an engine tick by tick and checks in which tick coroutine tasks wake, by letting them
 * write a tag and the current tick number into a log. The fixture spends tick 1 on starting the
 * component, so a task begun by a test body is counted from there: a wait of n ticks ends in tick
 * n + 1. The expected numbers rest on 60 ticks to a second. A task runs either in the component's
 * slot, which holds one at a time, or loose through StartTask.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // The child is awaited rather than started in the slot, so parent and child form one chain and
    // the slot holds just the parent.
    Task Parent() {
        co_await Child();
        log.push_back(Stamp("parent"));
    }
    Task SecondsThenFrame() {
        co_await WaitSeconds(0.0f);
        log.push_back(Stamp("woke"));
        co_await NextFrame();
        log.push_back(Stamp("frame"));
    }
    Task EndOfFrameThenFrame() {
        co_await EndOfFrame();
        log.push_back(Stamp("eof"));
        co_await NextFrame();
        log.push_back(Stamp("frame"));
    }
    // Stop is called by the very body the slot is running. The second entry would show up if that
    // body were resumed after its await.
    Task StopsItself() {
        log.push_back("before");
        slot.Stop();
        co_await NextFrame();
        log.push_back("never");
    }
    // The slot still holds this task when the new one goes in, so Start has to stop its own
    // caller. The new task must survive that and log by itself.
    Task ReplacesItself() {
        log.push_back("old");
        slot.Start(Seconds(0.0f, "new"));
        co_await NextFrame();
        log.push_back("never");
    }

    std::function<void(Waiter&)> onUpdate;
    void Update() override {
        // The hook is emptied before it runs, so it fires in one Update and may set a new hook
        // without having it wiped afterwards.
        if (auto run = std::exchange(onUpdate, nullptr)) run(*this);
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
    // Start runs the body up to its first await, and even a zero wait suspends there, so nothing
    // is logged yet.
    EXPECT_TRUE(w->log.empty());
    f.Ticks(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"done@2"}));
}

TEST_F(TaskTest, SecondTaskInASlotStopsTheFirst) {
    w->slot.Start(w->Seconds(0.1f, "first"));
    w->slot.Start(w->Seconds(0.2f, "second"));
    f.Ticks(30);
    // 0.2 s is 12 ticks after tick 1, hence 13. The first task would have logged in tick 7, well
    // inside the 30 ticks run.
    EXPECT_EQ(w->log, (std::vector<std::string>{"second@13"}));
    EXPECT_FALSE(w->slot.IsRunning());
}

TEST_F(TaskTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    w->slot.Start(w->Seconds(0.5f, "game"));
    // Started outside the slot, since a second Start there would stop the game-time wait.
    w->StartTask(w->Realtime(0.5f, "real"));
    f.engine.GetTime().SetTimeScale(0.0f);
    f.Ticks(120);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real@31"}));
    f.engine.GetTime().SetTimeScale(1.0f);
    // The frozen ticks run up to 121 and add no game time, so the full 30 ticks are still owed:
    // 121 + 30 = 151.
    f.Ticks(30);
    EXPECT_EQ(w->log.back(), "game@151");
}

TEST(TaskClocks, WaitsCountTheirOwnClockWhenGameAndRealTimeDisagree) {
    // A second at one scale, then the wait at another: game time now lags or leads real time.
    struct Case {
        bool realtime;
        float scaleBefore;
        float scaleDuring;
        int ticks;  // until the wait ends
    };
    const Case cases[] = {
        {true, 0.0f, 1.0f, 30},   // after a frozen result screen
        {true, 2.0f, 1.0f, 30},   // after fast-forward
        {true, 2.0f, 0.0f, 30},   // frozen during the wait too
        {false, 0.0f, 1.0f, 30},  // game time lags
        {false, 2.0f, 2.0f, 15},  // game time leads and runs fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "realtime " << c.realtime << ", scale " << c.scaleBefore
                                        << " then " << c.scaleDuring);
        EngineFixture f;
        auto* w = f.scene->CreateObject("w")->AddComponent<Waiter>();
        f.engine.GetTime().SetTimeScale(c.scaleBefore);
        // After 60 ticks real time stands at 1 s, while game time stands at 0 s for scale 0 and at
        // 2 s for scale 2. A wait measured against the wrong clock would end early or late.
        f.Ticks(60);
        f.engine.GetTime().SetTimeScale(c.scaleDuring);
        w->slot.Start(c.realtime ? w->Realtime(0.5f, "done") : w->Seconds(0.5f, "done"));
        // At scale 2 a tick adds 2/60 s of game time, so 0.5 s takes 15 ticks. The check one tick
        // earlier catches a wait that ends too soon.
        f.Ticks(c.ticks - 1);
        EXPECT_TRUE(w->log.empty());
        f.Ticks(1);
        EXPECT_EQ(w->log, (std::vector<std::string>{"done@" + std::to_string(60 + c.ticks)}));
    }
}

TEST_F(TaskTest, NextFrameBegunInsideATickWaitsForTheNextTick) {
    // Begun in the update phase, in the task phase itself (after a wait that ended there) and at
    // the end of the frame: each resumes in the following tick, never later in its own.
    struct Step {
        const char* what;
        int tick;  // after the case began
    };
    struct Case {
        const char* name;
        std::function<void(Waiter&)> start;
        std::vector<Step> expected;
    };
    const Case cases[] = {
        {"update",
         [](Waiter& w) {
             // The hook moves the start into the next Update, since the test body itself runs
             // between ticks.
             w.onUpdate = [](Waiter& self) {
                 self.log.push_back(self.Stamp("update"));
                 self.slot.Start(self.Frames(1));
             };
         },
         {{"update", 1}, {"frame", 2}}},
        {"task phase",
         [](Waiter& w) { w.slot.Start(w.SecondsThenFrame()); },
         {{"woke", 1}, {"frame", 2}}},
        {"end of frame",
         [](Waiter& w) { w.slot.Start(w.EndOfFrameThenFrame()); },
         {{"eof", 1}, {"frame", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->log.clear();
        // The cases share one engine, so expected ticks are offsets from here: three ticks per
        // case make this 1, 4 and 7.
        const auto begun = f.engine.GetTime().FrameCount();
        c.start(*w);
        f.Ticks(3);
        std::vector<std::string> want;
        for (const Step& step : c.expected)
            want.push_back(std::string(step.what) + "@" + std::to_string(begun + step.tick));
        EXPECT_EQ(w->log, want);
    }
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
    // 20 ticks are well past the 6 that the slot's 0.1 s wait needs, so a task left alive would
    // have had time to resume.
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
    // The parent resumes in the tick its child ends, with no extra frame between them: 1 + 30 = 31
    // for both.
    EXPECT_EQ(w->log, (std::vector<std::string>{"child@31", "parent@31"}));
    EXPECT_FALSE(w->slot.IsRunning());
}

TEST_F(TaskTest, StoppingAParentStopsItsChild) {
    w->slot.Start(w->Parent());
    f.Ticks(10);
    w->slot.Stop();
    // Runs past tick 31, when the child's wait would have ended. The waiting count shows that its
    // entry has left the scheduler too.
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
    // 4 s is 240 ticks, so one tick short of that the call must not have run.
    f.Ticks(239);
    EXPECT_EQ(calls, 0);
    f.Ticks(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ps::test
