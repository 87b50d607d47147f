/*
 * Checks the overlap and ray queries of the physics world against scenes whose distances can be
 * worked out by hand. Each test builds its objects through the fixture or directly in the scene,
 * then asks the world at once, after a transform sync or after steps. Together they cover which
 * colliders are found and in what order, how triggers are treated, and how disabling, moving,
 * scaling or waking an object shows in the answers.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace ps::test {
namespace {

// Keeps the order of the query's result, so comparing with a list of names checks the order as
// well as the members.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (const Collider* c : cs)
        out.push_back(c->GetGameObject()->Name());
    return out;
}

TEST(PhysicsQueries, OverlapSphereReturnsWhatIsWithinTheRadiusInJoinOrder) {
    PhysicsFixture f;
    // Surfaces at 1.5, 1.9, 2.1 (box), 2.5 (trigger) and 3 from the origin.
    f.Make("b", {0, 0, 2.0f}, ColliderShape::Sphere, 0.5f, false, true);
    f.Make("a", {2.4f, 0, 0}, ColliderShape::Sphere, 0.5f, false, false);
    f.Make("far", {0, 0, -3.5f}, ColliderShape::Sphere, 0.5f, false, false);
    f.Make("box", {-2.6f, 0, 0}, ColliderShape::Box, 1.0f, false, false);  // face at 2.1
    f.Make("range", {0, 3.5f, 0}, ColliderShape::Sphere, 1.0f, true, false);
    // A radius of 2.0 passes the surfaces at 1.5 and 1.9 but stops short of the box face at 2.1,
    // even though the next call needs only 0.2 more to include it.
    EXPECT_EQ(Names(f.world->OverlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Names(f.world->OverlapSphere({0, 0, 0}, 2.2f)),
              (std::vector<std::string>{"b", "a", "box"}));
    // Overlap queries include triggers unless told to ignore them, the opposite of the default for
    // Raycast below.
    EXPECT_EQ(Names(f.world->OverlapSphere({0, 0, 0}, 2.6f)),
              (std::vector<std::string>{"b", "a", "box", "range"}));
    EXPECT_EQ(Names(f.world->OverlapSphere({0, 0, 0}, 2.6f, QueryTriggers::Ignore)),
              (std::vector<std::string>{"b", "a", "box"}));
    EXPECT_TRUE(f.world->OverlapSphere({0, 0, 0}, 1.0f).empty());
    f.scene->Find("a")->GetComponent<Collider>()->SetEnabled(false);
    // The disabled collider drops out with no step or sync in between.
    EXPECT_EQ(Names(f.world->OverlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"b"}));
}

TEST(PhysicsQueries, OverlapSphereSeesObjectsMovedSinceTheLastStep) {
    PhysicsFixture f;
    GameObject* unit = f.Make("unit", {0, 0, 0}, ColliderShape::Sphere, 0.5f, false, true);
    f.Step();
    unit->GetTransform()->SetPosition({10, 0, 0});
    // Brings the new position into the world without a step, so the query must find the unit at x
    // = 10 and nothing at its old place.
    f.world->SyncTransforms();
    EXPECT_TRUE(f.world->OverlapSphere({0, 0, 0}, 1.0f).empty());
    EXPECT_EQ(Names(f.world->OverlapSphere({10, 0, 0}, 1.0f)), (std::vector<std::string>{"unit"}));
}

// Set up while inactive, as copies of templates are, then woken: the collider joins with its
// final shape and never moves, and every query sees it from the start and after steps.
TEST(PhysicsQueries, AColliderThatNeverMovesIsSeenFromItsFirstFrame) {
    PhysicsFixture f;
    GameObject* o = f.scene->CreateObject("cell");
    o->SetActive(false);
    o->GetTransform()->SetPosition({0, 0, 6});
    auto* c = o->AddComponent<Collider>();
    c->SetShape(ColliderShape::Box);
    c->SetSize({4, 0.2f, 4});
    o->SetActive(true);
    // The first pass queries before any step has run; the later ones follow one and two steps.
    for (int step = 0; step < 3; ++step) {
        const auto hit = f.world->Raycast({0, 5, 6}, {0, -1, 0}, 100.0f);
        ASSERT_TRUE(hit) << step;
        EXPECT_EQ(hit->collider, c);
        // The box is 0.2 thick and centred at y = 0, so its top is at 0.1 and a ray from y = 5
        // travels 4.9.
        EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
        // This sphere lies over the box near a corner, its centre 0.4 above the top face and so
        // within the radius of 0.5.
        EXPECT_EQ(Names(f.world->OverlapSphere({1.5f, 0.5f, 7.5f}, 0.5f)),
                  (std::vector<std::string>{"cell"}))
            << step;
        f.Step();
    }
}

TEST(PhysicsQueries, RaycastReturnsTheNearestOfTwo) {
    PhysicsFixture f;
    f.Make("far", {0, 0, 10}, ColliderShape::Box, 2.0f, false, false);
    f.Make("near", {0, 0, 5}, ColliderShape::Sphere, 1.0f, false, true);
    // This trigger spans z 0.5 to 3.5, in front of both solids, so a ray that counted triggers
    // would stop here first.
    f.Make("range", {0, 0, 2}, ColliderShape::Sphere, 1.5f, true, false);
    // The direction has length 2, yet the expected distance is 4 (5 minus the radius of 1):
    // distances are in world units, not multiples of the direction.
    auto hit = f.world->Raycast({0, 0, 0}, {0, 0, 2}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject()->Name(), "near");
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    // Triggers only when asked for.
    auto withTriggers = f.world->Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, QueryTriggers::Collide);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->collider->GetGameObject()->Name(), "range");
    // Out of reach, away from everything, or no direction: nothing.
    EXPECT_FALSE(f.world->Raycast({0, 0, 0}, {0, 0, 1}, 3.5f));
    EXPECT_FALSE(f.world->Raycast({0, 0, 0}, {0, 1, 0}, 100.0f));
    EXPECT_FALSE(f.world->Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
    // The near one switched off: the far one.
    f.scene->Find("near")->GetComponent<Collider>()->SetEnabled(false);
    hit = f.world->Raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject()->Name(), "far");
    // The box has an edge of 2, so its near face is at 10 - 1 = 9.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
}

TEST(PhysicsQueries, ShapesFollowScaleAndCentre) {
    PhysicsFixture f;
    GameObject* o = f.Make("grown", {0, 0, 0}, ColliderShape::Sphere, 0.5f, false, true);
    o->GetComponent<Collider>()->SetCenter({0, 0, 2});
    o->GetTransform()->SetLocalScale(glm::vec3(2.0f));  // centre at z 4, radius 1
    f.world->SyncTransforms();
    auto hit = f.world->Raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    // The scale applies to the centre offset as well as the radius: 2 * 2 - 0.5 * 2 = 3. Scaling
    // only one of them would give a different distance.
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    // A capsule of height 3 standing up: its top at 1.5.
    GameObject* pole = f.scene->CreateObject("pole");
    pole->GetTransform()->SetPosition({5, 0, 0});
    auto* cap = pole->AddComponent<Collider>();
    cap->SetShape(ColliderShape::Capsule);
    cap->SetRadius(0.5f);
    cap->SetHeight(3.0f);
    auto down = f.world->Raycast({5, 10, 0}, {0, -1, 0}, 100.0f);
    ASSERT_TRUE(down);
    // The height includes the round caps, so the top is half of 3 above the centre; caps added on
    // top of the height would put it at 2.0.
    EXPECT_NEAR(down->point.y, 1.5f, 1e-2f);
}

}  // namespace
}  // namespace ps::test
