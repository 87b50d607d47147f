/*
 * Checks what scene loads, ticks and shutdown do to an engine's objects and singletons. The
 * fixture gives the engine two scene builders and loads nothing, so a test picks its own starting
 * scene with LoadSceneNow. Recorder components write their hooks into one shared journal, and the
 * tests that check order clear it just before the step they examine, so that it holds that step
 * alone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/singleton.h"
#include "platform/log/log.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

class Manager : public Singleton<Manager> {
    PS_COMPONENT(Manager)
    bool sawOtherInAwake = false;
    void Awake() override;
};

class Other : public Singleton<Other> {
    PS_COMPONENT(Other)
};

// Does not call a base Awake, yet the tests expect Manager::Instance to be set, so publishing must
// not depend on an override doing it.
void Manager::Awake() {
    sawOtherInAwake = Other::Instance != nullptr;
}

struct SceneTest : ::testing::Test {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    void SetUp() override {
        engine.Scenes().RegisterScene("Menu", [this](Scene& s) {
            auto* r = s.CreateObject("menu")->AddComponent<Recorder>();
            r->journal = &j;
            r->label = "menu";
            s.CreateObject("managers")->AddComponent<Manager>();
        });
        engine.Scenes().RegisterScene("Battle", [this](Scene& s) {
            auto* r = s.CreateObject("battle")->AddComponent<Recorder>();
            r->journal = &j;
            r->label = "battle";
            // Created before the manager, so that Other::Instance is already set when
            // Manager::Awake looks at it.
            s.CreateObject("other")->AddComponent<Other>();
            s.CreateObject("managers")->AddComponent<Manager>();
        });
    }
};

TEST_F(SceneTest, LoadIsDeferredToTheEndOfTheFrameAndReplacesTheScene) {
    engine.Scenes().LoadSceneNow("Menu");
    // Runs menu's Start now, so the journal checked below begins with Update.
    engine.Tick();
    j.clear();
    EXPECT_TRUE(engine.Scenes().LoadScene("Battle"));
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Menu");
    engine.Tick();
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Battle");
    // The outgoing scene still gets its update before it is torn down. The new one wakes in the
    // same tick, but its Start has to wait for a later one.
    EXPECT_EQ(j, (Journal{"menu.Update", "menu.OnDisable", "menu.OnDestroy", "battle.Awake",
                          "battle.OnEnable"}));
    EXPECT_EQ(engine.Scenes().ActiveScene()->Find("menu"), nullptr);
}

TEST_F(SceneTest, SingletonsArePublishedInAwakeAndClearedOnUnload) {
    engine.Scenes().LoadSceneNow("Battle");
    ASSERT_NE(Manager::Instance, nullptr);
    EXPECT_TRUE(Manager::Instance->sawOtherInAwake);
    engine.Scenes().LoadSceneNow("Menu");
    EXPECT_EQ(Other::Instance, nullptr);
    ASSERT_NE(Manager::Instance, nullptr);
    // Menu has no Other, so a false flag shows that Instance now names Menu's manager and not the
    // one from Battle.
    EXPECT_FALSE(Manager::Instance->sawOtherInAwake);
    engine.Shutdown();
    EXPECT_EQ(Manager::Instance, nullptr);
}

// A second engine on the thread would take the first one's managers' Instance; it is refused,
// while engines one after another, or side by side on their own threads, are fine. The browser
// build has neither death tests nor threads.
#if GTEST_HAS_DEATH_TEST
TEST(SingletonDeathTest, ASecondLiveEngineOnOneThreadIsRefused) {
    auto withManager = [](Engine& engine) {
        engine.Scenes().RegisterScene(
            "One", [](Scene& s) { s.CreateObject("managers")->AddComponent<Other>(); });
        engine.Scenes().LoadSceneNow("One");
    };
    {
        Engine first;
        withManager(first);
        Other* mine = Other::Instance;
        // Instance is held per thread, so the engine in here publishes its own Other and leaves
        // the outer thread's pointer as it was.
        std::thread([&] {
            Engine beside;
            withManager(beside);
            EXPECT_NE(Other::Instance, mine);
        }).join();
        EXPECT_EQ(Other::Instance, mine);
        // The statement runs in a child process, so the engine called first carries on here
        // whatever happens in it.
        EXPECT_DEATH(
            {
                Engine second;
                withManager(second);
            },
            "two engines on one thread");
    }
    Engine after;
    withManager(after);
    EXPECT_NE(Other::Instance, nullptr);
}
#endif

TEST_F(SceneTest, KeptObjectsSurviveLoadsAndKeepUpdating) {
    engine.Scenes().LoadSceneNow("Menu");
    GameObject* menu = engine.Scenes().ActiveScene()->Find("menu");
    engine.Scenes().DontDestroyOnLoad(menu);
    engine.Scenes().LoadSceneNow("Battle");
    j.clear();
    engine.Tick();
    // Both Starts come before either Update, and the kept object goes ahead of the active scene's.
    EXPECT_EQ(j, (Journal{"menu.Start", "battle.Start", "menu.Update", "battle.Update"}));
    EXPECT_EQ(engine.Scenes().PersistentScene().Find("menu"), menu);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
    engine.Scenes().LoadSceneNow("Menu");
    LogCapture log;
    EXPECT_FALSE(engine.Scenes().LoadScene("Nowhere"));
    engine.Tick();
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Menu");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST(Tags, FindWithTagAndCompare) {
    EngineFixture f;
    GameObject* o = f.scene->CreateObject("base");
    o->SetTag("Enemy");
    EXPECT_TRUE(o->CompareTag("Enemy"));
    EXPECT_EQ(f.scene->FindWithTag("Enemy"), o);
    EXPECT_EQ(f.scene->FindWithTag("Player"), nullptr);
}

}  // namespace
}  // namespace ps::test
