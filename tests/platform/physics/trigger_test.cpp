#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace ps::test {
namespace {

// One step of a table: what the test does before the physics step, and what the step raises.
struct TableStep {
    std::function<void(PhysicsFixture&)> before;
    Journal expected;
};

struct TriggerCase {
    const char* name;
    std::function<void(PhysicsFixture&)> setup;
    std::vector<TableStep> steps;
};

void MoveTo(PhysicsFixture& f, const char* name, glm::vec3 p) {
    f.scene->Find(name)->GetTransform()->SetPosition(p);
}

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerTable : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerTable, CallbacksPerStep) {
    PhysicsFixture f;
    GetParam().setup(f);
    int index = 0;
    for (const TableStep& step : GetParam().steps) {
        if (step.before) step.before(f);
        EXPECT_EQ(f.Step(), step.expected) << "step " << index;
        // Deferred destroys happen at the end of the phase, as in a tick.
        f.scene->FlushDestroys();
        ++index;
    }
}

// A box trigger of edge 2 at the origin and a ball (radius 0.5) with a kinematic body.
void BoxAndBall(PhysicsFixture& f) {
    f.Make("zone", {0, 0, 0}, ColliderShape::Box, 2.0f, true, false);
    f.Make("ball", {-3, 0, 0}, ColliderShape::Sphere, 0.5f, false, true);
}

// Two sphere triggers (radius 1) 1.2 apart, overlapping each other, and the ball.
void TwoZonesAndBall(PhysicsFixture& f) {
    f.Make("left", {-0.6f, 0, 0}, ColliderShape::Sphere, 1.0f, true, false);
    f.Make("right", {0.6f, 0, 0}, ColliderShape::Sphere, 1.0f, true, false);
    f.Make("ball", {0, 0, 0}, ColliderShape::Sphere, 0.3f, false, true);
}

auto Move(const char* name, glm::vec3 p) {
    return [=](PhysicsFixture& f) { MoveTo(f, name, p); };
}

auto SetColliderEnabled(const char* name, bool on) {
    return
        [=](PhysicsFixture& f) { f.scene->Find(name)->GetComponent<Collider>()->SetEnabled(on); };
}

// The box zone of BoxAndBall, but on a child of a holder at x = -10, beside a second holder at
// the ball: a collider placed through its parents.
void HeldZoneAndBall(PhysicsFixture& f) {
    f.Make("ball", {0, 0, 0}, ColliderShape::Sphere, 0.5f, false, true);
    GameObject* far = f.scene->CreateObject("farHolder");
    far->GetTransform()->SetPosition({-10, 0, 0});
    f.scene->CreateObject("nearHolder");  // at the ball
    GameObject* zone = f.Make("zone", {0, 0, 0}, ColliderShape::Box, 2.0f, true, false);
    zone->GetTransform()->SetParent(far->GetTransform(), false);
}

auto Reparent(const char* name, const char* parent) {
    return [=](PhysicsFixture& f) {
        f.scene->Find(name)->GetTransform()->SetParent(f.scene->Find(parent)->GetTransform(),
                                                       false);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerTable,
    ::testing::
        Values(
            TriggerCase{"SphereIntoThroughAndOut",
                        BoxAndBall,
                        {
                            {nullptr, {}},
                            {Move("ball", {-1.6f, 0, 0}), {}},  // 0.1 short of the face
                            {Move("ball", {-1.2f, 0, 0}), {"zone.Enter(ball)", "ball.Enter(zone)"}},
                            {Move("ball", {0, 0, 0}), {"zone.Stay(ball)", "ball.Stay(zone)"}},
                            {Move("ball", {1.4f, 0, 0}), {"zone.Stay(ball)", "ball.Stay(zone)"}},
                            {Move("ball", {1.6f, 0, 0}), {"zone.Exit(ball)", "ball.Exit(zone)"}},
                            {Move("ball", {3, 0, 0}), {}},
                        }},
            // The ball's bounding box overlaps the box's near the corner, the ball itself does not.
            TriggerCase{
                "BoundingBoxOverlapAtCornerIsNoContact",
                BoxAndBall,
                {
                    {Move("ball", {1.4f, 1.4f, 0}), {}},
                    {Move("ball", {1.3f, 1.3f, 1.3f}), {}},
                    {Move("ball", {1.2f, 1.2f, 0}), {"zone.Enter(ball)", "ball.Enter(zone)"}},
                    {Move("ball", {1.4f, 1.4f, 0}), {"zone.Exit(ball)", "ball.Exit(zone)"}},
                }},
            // A collider follows every change to its placement, however it comes: its parent
            // moving, a new parent, its own centre.
            TriggerCase{
                "ColliderFollowsItsParentsAndItsCentre",
                HeldZoneAndBall,
                {
                    {nullptr, {}},
                    {Move("farHolder", {0, 0, 0}), {"ball.Enter(zone)", "zone.Enter(ball)"}},
                    {Move("farHolder", {-10, 0, 0}), {"ball.Exit(zone)", "zone.Exit(ball)"}},
                    {Reparent("zone", "nearHolder"), {"ball.Enter(zone)", "zone.Enter(ball)"}},
                    {[](PhysicsFixture& f) {
                         f.scene->Find("zone")->GetComponent<Collider>()->SetCenter({4, 0, 0});
                     },
                     {"ball.Exit(zone)", "zone.Exit(ball)"}},
                    {Reparent("zone", "farHolder"), {}},
                    {Move("farHolder", {-4, 0, 0}), {"ball.Enter(zone)", "zone.Enter(ball)"}},
                }},
            TriggerCase{"TwoOverlappingTriggersOnOneBody",
                        TwoZonesAndBall,
                        {
                            // The zones have no body: they never pair with each other.
                            {nullptr,
                             {"left.Enter(ball)", "ball.Enter(left)", "right.Enter(ball)",
                              "ball.Enter(right)"}},
                            {nullptr,
                             {"left.Stay(ball)", "ball.Stay(left)", "right.Stay(ball)",
                              "ball.Stay(right)"}},
                            {Move("ball", {1.2f, 0, 0}),
                             {"left.Exit(ball)", "ball.Exit(left)", "right.Stay(ball)",
                              "ball.Stay(right)"}},
                            {Move("ball", {3, 0, 0}), {"right.Exit(ball)", "ball.Exit(right)"}},
                        }},
            TriggerCase{
                "DisabledColliderEndsItsPairsSilently",
                TwoZonesAndBall,
                {
                    {nullptr,
                     {"left.Enter(ball)", "ball.Enter(left)", "right.Enter(ball)",
                      "ball.Enter(right)"}},
                    {SetColliderEnabled("ball", false), {}},
                    {nullptr, {}},
                    // Enabled again while inside: a fresh enter.
                    {SetColliderEnabled("ball", true),
                     {"left.Enter(ball)", "ball.Enter(left)", "right.Enter(ball)",
                      "ball.Enter(right)"}},
                    {SetColliderEnabled("left", false), {"right.Stay(ball)", "ball.Stay(right)"}},
                    {[](PhysicsFixture& f) { f.scene->Find("right")->SetActive(false); }, {}},
                }},
            TriggerCase{"DestroyedObjectEndsItsPairsSilently",
                        TwoZonesAndBall,
                        {
                            {nullptr,
                             {"left.Enter(ball)", "ball.Enter(left)", "right.Enter(ball)",
                              "ball.Enter(right)"}},
                            // Destroyed but not yet flushed (two steps in one tick): already out.
                            {[](PhysicsFixture& f) { Destroy(f.scene->Find("ball")); }, {}},
                            {nullptr, {}},
                        }},
            TriggerCase{"HandlerDestroyingItsObjectStopsItsOtherEventsThisStep",
                        [](PhysicsFixture& f) {
                            TwoZonesAndBall(f);
                            // The ball vanishes on its first enter, as a bullet does on its hit.
                            struct Vanish : Component {
                                PS_COMPONENT(Vanish)
                                void OnTriggerEnter(Collider&) override {
                                    Destroy(GetGameObject());
                                }
                            };
                            f.scene->Find("ball")->AddComponent<Vanish>();
                        },
                        {
                            {nullptr, {"left.Enter(ball)", "ball.Enter(left)"}},
                            {nullptr, {}},
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsContacts, FastBodyHitsAUnitBoxAndDoesNotPassThrough) {
    // 20 units/s at 50 steps/s moves 0.4 per step: twice the ball's radius.
    for (float speed : {20.0f, 60.0f}) {
        PhysicsFixture f;
        GameObject* target = f.Make("target", {0, 0, 0}, ColliderShape::Box, 1.0f, false, false);
        GameObject* bullet =
            f.Make("bullet", {0, 0, -5}, ColliderShape::Sphere, 0.2f, false, false);
        bullet->AddComponent<Rigidbody>()->SetVelocity({0, 0, speed});
        Journal all;
        for (int i = 0; i < 50; ++i) {
            for (auto& line : f.Step())
                all.push_back(line);
        }
        EXPECT_EQ(all, (Journal{"target.Hit(bullet)", "bullet.Hit(target)"})) << "speed " << speed;
        const auto& seen = target->GetComponent<ContactLog>()->firstContacts;
        ASSERT_EQ(seen.size(), 1u);
        // The contact lies on the face the bullet came through; each side's normal points from
        // the other party towards itself.
        EXPECT_NEAR(seen[0].point.z, -0.5f, 0.25f) << "speed " << speed;
        EXPECT_GT(seen[0].normal.z, 0.5f);
        const auto& mine = bullet->GetComponent<ContactLog>()->firstContacts;
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_LT(mine[0].normal.z, -0.5f);
    }
}

TEST(PhysicsContacts, ThinWallIsHitByAVeryFastBody) {
    PhysicsFixture f;
    GameObject* wall = f.scene->CreateObject("wall");
    auto* c = wall->AddComponent<Collider>();
    c->SetShape(ColliderShape::Box);
    c->SetSize({4, 4, 0.05f});
    wall->AddComponent<ContactLog>()->journal = &f.journal;
    GameObject* bullet =
        f.Make("bullet", {0.3f, 0, -3.05f}, ColliderShape::Sphere, 0.1f, false, false);
    bullet->AddComponent<Rigidbody>()->SetVelocity({0, 0, 100.0f});  // 2 units per step
    Journal all;
    for (int i = 0; i < 5; ++i) {
        for (auto& line : f.Step())
            all.push_back(line);
    }
    EXPECT_EQ(all, (Journal{"wall.Hit(bullet)", "bullet.Hit(wall)"}));
}

TEST(PhysicsContacts, AVeryFastBodyHitsEveryThinWallItCrossesInOneStep) {
    // Forty thin walls inside one step's move, for the hand sweep (sphere) and Bullet's (box).
    constexpr int kWalls = 40;
    for (ColliderShape shape : {ColliderShape::Sphere, ColliderShape::Box}) {
        PhysicsFixture f;
        for (int i = 0; i < kWalls; ++i) {
            GameObject* wall = f.scene->CreateObject("wall" + std::to_string(i));
            wall->GetTransform()->SetPosition({0, 0, 0.1f * static_cast<float>(i)});
            auto* c = wall->AddComponent<Collider>();
            c->SetShape(ColliderShape::Box);
            c->SetSize({4, 4, 0.02f});
            wall->AddComponent<ContactLog>()->journal = &f.journal;
        }
        GameObject* bullet = f.Make("bullet", {0, 0, -1}, shape, 0.02f, false, false);
        bullet->AddComponent<Rigidbody>()->SetVelocity({0, 0, 300.0f});  // 6 units per step
        const Journal hits = f.Step();
        std::set<std::string> walls;
        for (const std::string& line : hits) {
            if (line.ends_with(".Hit(bullet)")) walls.insert(line.substr(0, line.find('.')));
        }
        EXPECT_EQ(walls.size(), static_cast<std::size_t>(kWalls))
            << "shape " << static_cast<int>(shape);
        EXPECT_EQ(hits.size(), 2u * kWalls) << "shape " << static_cast<int>(shape);
    }
}

TEST(PhysicsContacts, FastTriggerPassingThroughEntersAndExits) {
    // A ricochet bullet is a trigger: crossing a thin unit within one step still counts.
    PhysicsFixture f;
    GameObject* unit = f.scene->CreateObject("unit");
    auto* c = unit->AddComponent<Collider>();
    c->SetShape(ColliderShape::Box);
    c->SetSize({1, 1, 0.05f});
    unit->AddComponent<ContactLog>()->journal = &f.journal;
    GameObject* bullet = f.Make("bullet", {0, 0, -1.0f}, ColliderShape::Sphere, 0.1f, true, false);
    bullet->AddComponent<Rigidbody>()->SetVelocity({0, 0, 100.0f});  // 2 units per step
    EXPECT_EQ(f.Step(), (Journal{"unit.Enter(bullet)", "bullet.Enter(unit)"}));
    EXPECT_EQ(f.Step(), (Journal{"unit.Exit(bullet)", "bullet.Exit(unit)"}));
    EXPECT_EQ(f.Step(), Journal{});
}

TEST(PhysicsContacts, CollisionNeedsABodyAndNoTrigger) {
    PhysicsFixture f;
    f.Make("rock", {0, 0, 0}, ColliderShape::Sphere, 1.0f, false, false);
    f.Make("stone", {-0.5f, 0, -0.5f}, ColliderShape::Sphere, 1.0f, false,
           false);  // no body: nothing
    EXPECT_EQ(f.Step(), Journal{});
    f.Make("unit", {0, 0, 1.5f}, ColliderShape::Sphere, 0.6f, false, true);
    EXPECT_EQ(f.Step(), (Journal{"rock.Hit(unit)", "unit.Hit(rock)"}));
    // Collisions raise only their enter.
    EXPECT_EQ(f.Step(), Journal{});
    MoveTo(f, "unit", {0, 0, 5});
    EXPECT_EQ(f.Step(), Journal{});
    MoveTo(f, "unit", {0, 0, 1.5f});
    EXPECT_EQ(f.Step(), (Journal{"rock.Hit(unit)", "unit.Hit(rock)"}));
}

// Far off the field (a bullet that flew away, an object parked out of sight) contacts and
// queries still work.
TEST(PhysicsContacts, FarBeyondTheFieldBodiesStillMeet) {
    PhysicsFixture f;
    const glm::vec3 far{20000.0f, -3000.0f, -40000.0f};
    f.Make("rock", far, ColliderShape::Sphere, 1.0f, false, false);
    f.Make("other", far + glm::vec3(0, 0, 30), ColliderShape::Sphere, 1.0f, false, true);
    EXPECT_EQ(f.Step(), Journal{});
    f.Make("unit", far + glm::vec3(0, 0, 1.5f), ColliderShape::Sphere, 0.6f, false, true);
    EXPECT_EQ(f.Step(), (Journal{"rock.Hit(unit)", "unit.Hit(rock)"}));
    const auto hit = f.world->Raycast(far + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject()->Name(), "rock");
}

TEST(PhysicsBodies, OnlyNonKinematicBodiesMoveByVelocity) {
    PhysicsFixture f;
    GameObject* free = f.Make("free", {0, 0, 0}, ColliderShape::Sphere, 0.1f, false, false);
    auto* rb = free->AddComponent<Rigidbody>();
    rb->SetVelocity({1, 0, 2});
    GameObject* held = f.Make("held", {10, 0, 0}, ColliderShape::Sphere, 0.1f, false, true);
    held->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    for (int i = 0; i < 10; ++i)
        f.Step(0.02f);
    EXPECT_NEAR(free->GetTransform()->Position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(free->GetTransform()->Position().z, 0.4f, 1e-5f);
    EXPECT_EQ(held->GetTransform()->Position(), glm::vec3(10, 0, 0));
    rb->SetKinematic(true);
    f.Step(0.02f);
    EXPECT_NEAR(free->GetTransform()->Position().x, 0.2f, 1e-5f);
}

TEST(PhysicsBodies, EngineTicksRunTheFixedStep) {
    PhysicsFixture f;
    f.Make("zone", {0, 0, 0}, ColliderShape::Sphere, 1.0f, true, false);
    GameObject* ball = f.Make("ball", {0, 0, -2}, ColliderShape::Sphere, 0.2f, false, false);
    ball->AddComponent<Rigidbody>()->SetVelocity({0, 0, 1});
    // One second of 60 Hz ticks is 50 steps of 0.02 s: the ball ends at z = -1 + ... = -1.
    for (int i = 0; i < 60; ++i)
        f.engine.Tick();
    EXPECT_NEAR(ball->GetTransform()->Position().z, -1.0f, 1e-3f);
    EXPECT_EQ(f.journal.front(), "zone.Enter(ball)");
}

}  // namespace
}  // namespace ps::test
