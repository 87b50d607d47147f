/*
 * Checks the order in which component hooks run from creation through ticks to destruction and
 * shutdown. Recorders write an entry for each hook into a shared journal, and the tests compare
 * that with an expected sequence. Creation and activation run Awake and OnEnable at once, Start
 * and Update belong to ticks, and Destroy merely queues a request that is carried out later. The
 * journal must be declared before the engine so that it is destroyed after it.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

using Steps = std::vector<std::string>;

// One scenario: run drives the engine, and expected is the entire journal afterwards, so an extra
// hook fails as surely as a lacking one.
struct LifecycleCase {
    const char* name;
    std::function<void(EngineFixture&, Journal&)> run;
    Steps expected;
};

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTable, HooksRunInOrder) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    GetParam().run(f, j);
    // Compared while the fixture is still alive, so the entries written when the engine shuts down
    // are not part of the sequence.
    EXPECT_EQ(j, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleTable,
    ::testing::Values(LifecycleCase{"CreateThenTwoTicks",
                                    [](EngineFixture& f, Journal& j) {
                                        // Awake and OnEnable have run by the time this returns.
                                        // The first tick adds Start and Update, the second Update
                                        // alone, since Start runs once.
                                        f.MakeRecorder(j, "a");
                                        f.Ticks(2);
                                    },
                                    {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}},
                      LifecycleCase{"DestroyRunsDisableThenDestroyAtPhaseEnd",
                                    [](EngineFixture& f, Journal& j) {
                                        Recorder* a = f.MakeRecorder(j, "a");
                                        f.Ticks(1);
                                        Destroy(a->GetGameObject());
                                        // A marker that separates the request from its effect: the
                                        // hooks come after it, so Destroy itself ran none of them.
                                        // No a.Update follows it either, so the queued object
                                        // misses the next tick's update.
                                        j.push_back("queued");
                                        f.Ticks(1);
                                    },
                                    {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "queued",
                                     "a.OnDisable", "a.OnDestroy"}},
                      LifecycleCase{"ComponentCreatedDuringUpdateStartsNextTick",
                                    [](EngineFixture& f, Journal& j) {
                                        Recorder* a = f.MakeRecorder(j, "a");
                                        a->onUpdate = [&](Recorder& self) {
                                            self.onUpdate = nullptr;
                                            // Made in the middle of an update, b wakes and is
                                            // enabled on the spot, but its Start and first Update
                                            // wait for the next tick. There b.Start comes before
                                            // a.Update, so pending starts run ahead of the
                                            // updates.
                                            f.MakeRecorder(j, "b");
                                        };
                                        f.Ticks(1);
                                        j.push_back("tick");
                                        f.Ticks(1);
                                    },
                                    {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake",
                                     "b.OnEnable", "tick", "b.Start", "a.Update", "b.Update"}},
                      LifecycleCase{"SetActiveFalseDisablesSubtreeAndReenableRunsOnEnable",
                                    [](EngineFixture& f, Journal& j) {
                                        Recorder* p = f.MakeRecorder(j, "p");
                                        f.MakeRecorder(j, "c", p->GetTransform());
                                        f.Ticks(1);
                                        // Drops the setup entries, so the expected list begins
                                        // with the deactivation.
                                        j.clear();
                                        p->GetGameObject()->SetActive(false);
                                        // Adds nothing to the journal, because inactive objects
                                        // get no Update. After reactivation there is no second
                                        // Awake or Start either, as both have already run.
                                        f.Ticks(1);
                                        p->GetGameObject()->SetActive(true);
                                        f.Ticks(1);
                                    },
                                    {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable",
                                     "p.Update", "c.Update"}},
                      LifecycleCase{"DisabledComponentAwakesButStartsOnlyWhenEnabled",
                                    [](EngineFixture& f, Journal& j) {
                                        GameObject* o = f.scene->CreateObject("o");
                                        // Deactivated before the component is added, which holds
                                        // Awake back until the journal and label are set. On an
                                        // active object Awake would run inside AddComponent,
                                        // before there was a journal to write to.
                                        o->SetActive(false);
                                        auto* r = o->AddComponent<Recorder>();
                                        r->journal = &j;
                                        r->label = "r";
                                        r->SetEnabled(false);
                                        // Activation wakes the component although it is disabled,
                                        // but OnEnable and Start do not follow until it is enabled
                                        // as well.
                                        o->SetActive(true);
                                        f.Ticks(1);
                                        j.push_back("tick");
                                        r->SetEnabled(true);
                                        f.Ticks(1);
                                    },
                                    {"r.Awake", "tick", "r.OnEnable", "r.Start", "r.Update"}},
                      LifecycleCase{"InactiveObjectDoesNotWakeUntilActivated",
                                    [](EngineFixture& f, Journal& j) {
                                        GameObject* o = f.scene->CreateObject("o");
                                        o->SetActive(false);
                                        auto* r = o->AddComponent<Recorder>();
                                        r->journal = &j;
                                        f.Ticks(1);
                                        j.push_back("tick");
                                        // No tick follows: activation alone runs Awake and
                                        // OnEnable, while Start would need a tick.
                                        o->SetActive(true);
                                    },
                                    {"tick", "r.Awake", "r.OnEnable"}},
                      LifecycleCase{"DestroyingAParentRunsEveryDisableBeforeAnyDestroy",
                                    [](EngineFixture& f, Journal& j) {
                                        Recorder* p = f.MakeRecorder(j, "p");
                                        f.MakeRecorder(j, "c", p->GetTransform());
                                        j.clear();
                                        // Both disables come before the first destroy, so an
                                        // OnDisable hook can still use the rest of the tree. No
                                        // tick has run yet, so neither object reaches Start or
                                        // Update.
                                        Destroy(p->GetGameObject());
                                        f.Ticks(1);
                                    },
                                    {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
                      LifecycleCase{"NeverAwokenObjectGetsNoDestroyHooks",
                                    [](EngineFixture& f, Journal& j) {
                                        GameObject* o = f.scene->CreateObject("o");
                                        // Keeps Awake from running. OnDestroy is paired with
                                        // Awake, so destroying the object leaves the journal
                                        // empty.
                                        o->SetActive(false);
                                        o->AddComponent<Recorder>()->journal = &j;
                                        Destroy(o);
                                        f.Ticks(1);
                                    },
                                    {}},
                      LifecycleCase{"QuitNotifiesThenUnloads",
                                    [](EngineFixture& f, Journal& j) {
                                        f.MakeRecorder(j, "a");
                                        f.engine.NotifyFocus(false);
                                        // Called explicitly so that its entries land in the
                                        // journal before the comparison. The quit notice goes out
                                        // while the component is still enabled, and the disable
                                        // and destroy hooks follow as the scene unloads.
                                        f.engine.Shutdown();
                                    },
                                    {"a.Awake", "a.OnEnable", "a.Blur", "a.OnApplicationQuit",
                                     "a.OnDisable", "a.OnDestroy"}}),
    [](const auto& info) { return info.param.name; });

TEST(Lifecycle, SceneBuildWakesAllBeforeAnyOnEnable) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    Engine engine;
    // Objects made inside the build function do not wake until it returns, so the journal and
    // label can be set after AddComponent, with the object active. Waking all of them first lets
    // an OnEnable rely on every other object in the scene being awake.
    engine.Scenes().RegisterScene("S", [&](Scene& s) {
        for (const char* name : {"a", "b"}) {
            auto* r = s.CreateObject(name)->AddComponent<Recorder>();
            r->journal = &j;
            r->label = name;
        }
    });
    engine.Scenes().LoadSceneNow("S");
    EXPECT_EQ(j, (Journal{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
}

TEST(Lifecycle, DestroyedObjectRefsReadEmptyOnlyAfterThePhase) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    Recorder* r = f.MakeRecorder(j, "a");
    Ref<GameObject> object = r->GetGameObject();
    Ref<Recorder> component = r;
    bool seenDuringPhase = false;
    r->onUpdate = [&](Recorder& self) {
        Destroy(self.GetGameObject());
        // Read right after Destroy, inside the same update. The object is queued but still alive,
        // so both references must hold; they read empty once the phase has ended.
        seenDuringPhase = static_cast<bool>(object) && static_cast<bool>(component);
    };
    f.Ticks(1);
    EXPECT_TRUE(seenDuringPhase);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(component.Get(), nullptr);
    // The scene's lookup by name has to forget the object too, not just the references to it.
    EXPECT_EQ(f.scene->Find("a"), nullptr);
}

TEST(Lifecycle, DestroyingParentAndChildInOnePhaseIsSafe) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    Recorder* p = f.MakeRecorder(j, "p");
    Recorder* c = f.MakeRecorder(j, "c", p->GetTransform());
    Ref<Recorder> child = c;
    j.clear();
    // Three overlapping requests: the child, the parent that contains it, and a component of the
    // child. By the time the later ones are handled, their targets may already be gone.
    Destroy(c->GetGameObject());
    Destroy(p->GetGameObject());
    Destroy(c);
    f.Ticks(1);
    EXPECT_FALSE(child);
    // The parent's removal must also cope with a child that has already left the tree.
    EXPECT_TRUE(f.scene->Objects().empty());
    // In request order, each hook once: the child first (it was asked first), then the parent;
    // the child's own component request finds it gone.
    EXPECT_EQ(j, (Journal{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    Recorder* r = f.MakeRecorder(j, "a");
    GameObject* o = r->GetGameObject();
    Destroy(r);
    f.Ticks(1);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(f.scene->Find("a"), o);
    // The component gets the full destroy hooks even though its object lives on.
    EXPECT_EQ(j.back(), "a.OnDestroy");
}

TEST(Lifecycle, AComponentThenItsObjectInOneFlushEachHookOnceAndUpdatesStop) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    Recorder* a = f.MakeRecorder(j, "a");
    // A second recorder on the same object, added while it is active, so it wakes before it has a
    // journal. The clear below would drop such entries anyway.
    auto* b = a->GetGameObject()->AddComponent<Recorder>();
    b->journal = &j;
    b->label = "b";
    Recorder* c = f.MakeRecorder(j, "c");
    f.Ticks(1);
    j.clear();
    // First b alone, then the object that held it. The object's teardown must not run b's hooks a
    // second time.
    Destroy(b);
    Destroy(a->GetGameObject());
    f.Ticks(2);
    // The destroy hooks come before c's first update. In two ticks c updates twice while a and b
    // add nothing, so taking entries out of the update list neither skips c nor leaves a dead one
    // behind.
    EXPECT_EQ(j, (Journal{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy", "c.Update",
                          "c.Update"}));
    ASSERT_EQ(f.scene->Objects().size(), 1u);
    // The survivor has to be c's own object, which shows that the right entry was removed from the
    // scene's list.
    EXPECT_EQ(f.scene->Objects()[0].get(), c->GetGameObject());
}

}  // namespace
}  // namespace ps::test
