// The scene's pool: a despawned copy comes back as a fresh copy would, out of the scene while it
// waits, and a copy whose tree changed is destroyed rather than kept.
#include <gtest/gtest.h>

#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

// Listed fields (one pointing into its own tree), state the class keeps itself, and its hooks.
class Shot : public Component {
    PS_COMPONENT(Shot)

    template <class V>
    void Fields(V& v) {
        v("_damage", _damage);
        v("_muzzle", _muzzle);
        v("_shooter", _shooter);
    }

    float _damage = 0.0f;
    Ref<Transform> _muzzle;
    Ref<GameObject> _shooter;
    int flown = 0;  // kept by the class: ResetForReuse puts it back
    int hooks = 0;  // every hook this object ever ran, reset by nothing
    Journal* journal = nullptr;

    void ResetForReuse() override { flown = 0; }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++flown; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) {
        ++hooks;
        if (journal) journal->push_back(what);
    }
};

struct ObjectPoolTest : ::testing::Test {
    Journal j;
    EngineFixture f;
    GameObject* shooter = nullptr;
    GameObject* prefab = nullptr;
    GameObject* muzzle = nullptr;
    const glm::quat none{1, 0, 0, 0};

    void SetUp() override {
        shooter = f.scene->CreateObject("Shooter");
        prefab = f.engine.Scenes().CreateTemplate("Shot");
        muzzle = f.engine.Scenes().Templates().CreateObject("Muzzle", prefab->GetTransform());
        muzzle->GetTransform()->SetLocalPosition({0, 1, 0});
        auto* shot = prefab->AddComponent<Shot>();
        shot->_damage = 5.0f;
        shot->_muzzle = muzzle->GetTransform();
        shot->_shooter = shooter;
    }
    Shot* SpawnShot(const glm::vec3& at) {
        GameObject* copy = Spawn(prefab, at, none);
        auto* shot = copy->GetComponent<Shot>();
        shot->journal = &j;
        return shot;
    }
    template <class T>
    std::size_t Found() {
        std::vector<T*> all;
        f.scene->FindObjectsOfType(all);
        return all.size();
    }
};

TEST_F(ObjectPoolTest, ADespawnedCopyComesBackAsAFreshCopyWouldAtTheEndOfTheScene) {
    Shot* first = SpawnShot({1, 0, 0});
    f.Ticks(3);
    // A use changes what a fresh copy would not have: fields, its own state, its tree's places.
    first->_damage = 99.0f;
    first->GetTransform()->SetLocalScale(glm::vec3(4));
    first->_muzzle->SetLocalPosition({7, 7, 7});
    const Ref<Shot> held = first;
    const Ref<GameObject> heldObject = first->GetGameObject();
    j.clear();
    Despawn(first->GetGameObject());
    EXPECT_TRUE(held) << "deferred to the end of the phase, like Destroy";
    f.Ticks(1);
    EXPECT_EQ(j, (Journal{"OnDisable", "OnDestroy"}));
    EXPECT_FALSE(held);
    EXPECT_FALSE(heldObject);
    // Waiting in the pool, it is out of the scene.
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 1);
    EXPECT_EQ(f.scene->Find("Shot"), nullptr);
    EXPECT_EQ(Found<Shot>(), 0u);
    EXPECT_EQ(f.scene->Objects().size(), 1u);

    GameObject* later = f.scene->CreateObject("Later");
    j.clear();
    Shot* again = SpawnShot({0, 0, 3});
    EXPECT_EQ(again, first) << "the same objects, not a new copy";
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 0);
    EXPECT_EQ(again->_damage, 5.0f);
    EXPECT_EQ(again->flown, 0);
    EXPECT_EQ(again->_shooter.Get(), shooter);
    ASSERT_TRUE(again->_muzzle);
    EXPECT_NE(again->_muzzle.Get(), muzzle->GetTransform());
    EXPECT_EQ(again->_muzzle->GetTransform()->Position(), glm::vec3(0, 1, 3));
    EXPECT_EQ(again->GetTransform()->LocalScale(), glm::vec3(1));
    EXPECT_FALSE(held) << "a Ref from the earlier use stays empty";
    // Its objects follow those created while it waited, as a new copy's would.
    const auto& objects = f.scene->Objects();
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[1].get(), later);
    EXPECT_EQ(objects[2].get(), again->GetGameObject());
    f.Ticks(2);
    EXPECT_EQ(j, (Journal{"Awake", "OnEnable", "Start"}));
    EXPECT_EQ(again->flown, 2);
}

TEST_F(ObjectPoolTest, ReservedCopiesWaitUnwokenOutOfTheSceneAndSpawnAsFreshCopies) {
    f.scene->Pool().Reserve(prefab, 2);
    EXPECT_EQ(f.scene->Pool().ReservedCount(prefab), 2);
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 0) << "none was spawned yet";
    EXPECT_EQ(f.scene->Objects().size(), 1u);
    EXPECT_EQ(Found<Shot>(), 0u);
    f.Ticks(2);

    Shot* a = SpawnShot({0, 0, 3});
    Shot* b = SpawnShot({2, 0, 0});
    Shot* c = SpawnShot({0, 0, 0});  // past the reserve: a new copy
    EXPECT_EQ(f.scene->Pool().ReservedCount(prefab), 0);
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Only the spawn woke them: Awake and OnEnable, nothing from the time they were made.
    for (const Shot* s : {a, b, c})
        EXPECT_EQ(s->hooks, 2);
    EXPECT_EQ(a->_damage, 5.0f);
    EXPECT_EQ(a->_shooter.Get(), shooter);
    ASSERT_TRUE(a->_muzzle);
    EXPECT_NE(a->_muzzle.Get(), muzzle->GetTransform());
    EXPECT_EQ(a->_muzzle->Position(), glm::vec3(0, 1, 3));
    EXPECT_NE(a->_muzzle.Get(), b->_muzzle.Get());
    f.Ticks(2);
    EXPECT_EQ(j, (Journal{"Start", "Start", "Start"}));
    EXPECT_EQ(a->flown, 2);
    EXPECT_EQ(Found<Shot>(), 3u);
    Despawn(a->GetGameObject());
    f.Ticks(1);
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 1);
    EXPECT_EQ(f.scene->Pool().ReservedCount(prefab), 0);
}

TEST_F(ObjectPoolTest, WhatIsNotAnUnchangedSpawnedCopyIsDestroyed) {
    // A plain copy, a spawned copy that gained a component and one that lost a child.
    GameObject* plain = Instantiate(prefab, {0, 0, 0}, none);
    Shot* grown = SpawnShot({0, 0, 0});
    grown->GetGameObject()->AddComponent<Shot>();
    Shot* cut = SpawnShot({0, 0, 0});
    Destroy(cut->_muzzle->GetGameObject());
    f.Ticks(1);
    const Ref<GameObject> refs[] = {plain, grown->GetGameObject(), cut->GetGameObject()};
    for (const Ref<GameObject>& r : refs)
        Despawn(r.Get());
    f.Ticks(1);
    for (const Ref<GameObject>& r : refs)
        EXPECT_FALSE(r);
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 0);
    EXPECT_EQ(f.scene->Objects().size(), 1u);
    // A fresh copy is made then.
    Shot* next = SpawnShot({0, 0, 0});
    EXPECT_EQ(next->_damage, 5.0f);
    EXPECT_TRUE(next->_muzzle);
}

TEST_F(ObjectPoolTest, ADespawnAndADestroyOfTheSameCopyInOnePhaseEndItOnce) {
    Shot* shot = SpawnShot({0, 0, 0});
    f.Ticks(1);
    j.clear();
    Despawn(shot->GetGameObject());
    Destroy(shot->GetGameObject());
    Despawn(shot->GetGameObject());
    f.Ticks(1);
    EXPECT_EQ(j, (Journal{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 1);
    // A stale pointer to a waiting copy ends nothing.
    Despawn(shot->GetGameObject());
    Destroy(shot->GetGameObject());
    f.Ticks(1);
    EXPECT_EQ(f.scene->Pool().KeptCount(prefab), 1);
}

TEST_F(ObjectPoolTest, ACopyKeptAcrossASceneLoadIsAnOrdinaryObjectThere) {
    Shot* shot = SpawnShot({0, 0, 0});
    f.engine.Scenes().DontDestroyOnLoad(shot->GetGameObject());
    f.engine.Scenes().LoadSceneNow("Test");  // the pool that made it is gone
    const Ref<GameObject> moved = shot->GetGameObject();
    Despawn(moved.Get());
    f.Ticks(1);
    EXPECT_FALSE(moved);
}

}  // namespace
}  // namespace ps::test
