#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/recorder.h"

namespace ps::test {
namespace {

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
    EXPECT_TRUE(Near(c->LocalPosition(), {0, 2, 0}));
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    EngineFixture f;
    Transform* t = f.scene->CreateObject("t")->GetTransform();
    t->SetPosition({1, 0, 1});
    t->LookAt({1, 0, 5});
    EXPECT_TRUE(Near(t->Forward(), {0, 0, 1}));
    t->LookAt({-3, 0, 1});
    EXPECT_TRUE(Near(t->Forward(), {-1, 0, 0}));
    EXPECT_TRUE(Near(t->Up(), {0, 1, 0}));
    t->LookAt({1, 9, 1});  // straight up: still a valid rotation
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
    EXPECT_FALSE(r->IsActiveAndEnabled());
    EXPECT_EQ(j.back(), "r.OnDisable");
}

}  // namespace
}  // namespace ps::test
