/*
 * Checks how transforms place objects through their parents, and how the engine decides which
 * components to update. Each test builds a small tree in a new EngineFixture and compares world or
 * local values with ones worked out by hand. Reparenting is tested for the placement it keeps, the
 * cycles it refuses, the hooks it fires and the change stamp it raises. The last test uses three
 * small component classes that differ in where their Update comes from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include <glm/gtc/epsilon.hpp>

#include "support/recorder.h"

namespace ps::test {
namespace {

// Compares each axis within 1e-4, since rotations built from sines and cosines do not come out
// exact.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST(Transform, WorldAndLocalConvertThroughTheParentChain) {
    EngineFixture f;
    Transform* p = f.scene->CreateObject("p")->GetTransform();
    Transform* c = f.scene->CreateObject("c", p)->GetTransform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    p->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({0, 0, 1});
    // +z of the parent turned 90° about y is +x, doubled by the scale.
    EXPECT_TRUE(Near(c->Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(p->InverseTransformPoint(c->Position()), {0, 0, 1}));
    EXPECT_TRUE(Near(c->Forward(), {1, 0, 0}));
    c->SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0). The turn about y leaves it alone and the
    // scale of 2 halves it.
    EXPECT_TRUE(Near(c->LocalPosition(), {0, 2, 0}));
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    EngineFixture f;
    Transform* t = f.scene->CreateObject("t")->GetTransform();
    t->SetPosition({1, 0, 1});
    t->LookAt({1, 0, 5});
    EXPECT_TRUE(Near(t->Forward(), {0, 0, 1}));
    // Seen from (1, 0, 1) the target is off by (-4, 0, 0), so forward becomes -x.
    t->LookAt({-3, 0, 1});
    EXPECT_TRUE(Near(t->Forward(), {-1, 0, 0}));
    EXPECT_TRUE(Near(t->Up(), {0, 1, 0}));
    t->LookAt({1, 9, 1});  // straight up: still a valid rotation
    // The direction (0, 9, 0) is parallel to the up axis, where a basis built from a cross product
    // of the two would collapse.
    EXPECT_TRUE(Near(t->Forward(), {0, 1, 0}));
}

TEST(Transform, SetParentKeepsWorldPlacementAndRefusesCycles) {
    EngineFixture f;
    Transform* a = f.scene->CreateObject("a")->GetTransform();
    Transform* b = f.scene->CreateObject("b")->GetTransform();
    a->SetPosition({3, 0, 0});
    b->SetPosition({5, 1, 0});
    EXPECT_TRUE(b->SetParent(a));
    EXPECT_TRUE(Near(b->Position(), {5, 1, 0}));
    // World (5, 1, 0) less the parent's (3, 0, 0), as a is neither turned nor scaled.
    EXPECT_TRUE(Near(b->LocalPosition(), {2, 1, 0}));
    EXPECT_FALSE(a->SetParent(b));  // b is a's child
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_TRUE(b->SetParent(nullptr));
    EXPECT_EQ(a->ChildCount(), 0);
}

TEST(Transform, ParentingUnderAnInactiveObjectDisables) {
    Journal j;  // outlives the engine, whose shutdown still writes to it
    EngineFixture f;
    Recorder* r = f.MakeRecorder(j, "r");
    GameObject* hidden = f.scene->CreateObject("hidden");
    hidden->SetActive(false);
    r->GetTransform()->SetParent(hidden->GetTransform());
    // Nothing switched r off itself; the inactive parent alone makes it count as disabled.
    EXPECT_FALSE(r->IsActiveAndEnabled());
    EXPECT_EQ(j.back(), "r.OnDisable");
}

// Caches of world placement (the physics colliders) skip work while the stamp stands still, so
// every change of place must raise it: the transform's own, an ancestor's, and a new parent
// whose chain has seen fewer changes than the old one.
TEST(Transform, ChainStampGrowsWithEveryChangeOfPlace) {
    EngineFixture f;
    Transform* busy = f.scene->CreateObject("busy")->GetTransform();
    Transform* quiet = f.scene->CreateObject("quiet")->GetTransform();
    Transform* t = f.scene->CreateObject("t", busy)->GetTransform();
    Transform* leaf = f.scene->CreateObject("leaf", t)->GetTransform();
    // Gives busy a longer history than quiet, so a stamp that merely summed changes along the
    // chain would drop on the move to quiet.
    for (int i = 0; i < 5; ++i)
        busy->SetLocalPosition({float(i), 0, 0});
    // The steps run in order on the same objects, each starting from what the one before left: the
    // way back to busy needs the move to quiet first.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"own position",
         [&] {
             t->SetLocalPosition({1, 2, 3});
         }},
        {"own rotation", [&] { t->SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); }},
        {"own scale",
         [&] {
             t->SetLocalScale({2, 2, 2});
         }},
        {"parent moves",
         [&] {
             busy->SetPosition({4, 0, 0});
         }},
        {"to a quieter parent", [&] { t->SetParent(quiet, false); }},
        {"back, keeping the world place", [&] { t->SetParent(busy, true); }},
        {"to the root", [&] { t->SetParent(nullptr); }},
    };
    for (const auto& [what, change] : changes) {
        // No step touches leaf itself, so its stamp has to grow through its ancestors.
        const std::uint64_t before = t->ChainStamp(), leafBefore = leaf->ChainStamp();
        change();
        EXPECT_GT(t->ChainStamp(), before) << what;
        EXPECT_GT(leaf->ChainStamp(), leafBefore) << what << " (seen from a child)";
    }
    const std::uint64_t still = leaf->ChainStamp();
    (void)leaf->Position();
    EXPECT_EQ(leaf->ChainStamp(), still) << "reading does not count";
}

struct Plain : Component {
    PS_COMPONENT(Plain)
    template <class V>
    void Fields(V&) {}
};
struct Ticking : Component {
    PS_COMPONENT(Ticking)
    template <class V>
    void Fields(V&) {}
    void Update() override { ++updates; }
    int updates = 0;
};
// Declares no Update, so HasUpdate must look through to the one in Ticking.
struct TickingChild : Ticking {
    PS_COMPONENT(TickingChild)
};

// The update pass skips classes that keep the empty Update, and only those.
TEST(Component, HasUpdateFollowsTheClassesOwnUpdate) {
    EngineFixture f;
    GameObject* o = f.scene->CreateObject("o");
    EXPECT_FALSE(o->AddComponent<Plain>()->HasUpdate());
    EXPECT_FALSE(o->GetTransform()->HasUpdate());
    auto* ticking = o->AddComponent<Ticking>();
    auto* child = o->AddComponent<TickingChild>();
    EXPECT_TRUE(ticking->HasUpdate());
    EXPECT_TRUE(child->HasUpdate()) << "an Update inherited from a base counts";
    f.Ticks(3);
    EXPECT_EQ(ticking->updates, 3);
    EXPECT_EQ(child->updates, 3);
}

}  // namespace
}  // namespace ps::test
