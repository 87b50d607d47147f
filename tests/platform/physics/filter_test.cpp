// Collision layers: a pair meets only when each collider's layer is in the other's mask, in the
// discrete test and in the sweep of fast bodies alike; queries see every layer.
#include <string>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace ps::test {
namespace {

// One collider's half of a table row, written in the order layer, mask, trigger, body. With body
// set the object also gets a Rigidbody; without it, it is a bare collider.
struct Side {
    int layer;
    int mask;
    bool trigger;
    bool body;
};

struct FilterCase {
    const char* name;
    Side a;
    Side b;
    bool meet;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of a dump of its bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kAll = Collider::kAllLayers;
// A mask with one layer's bit cleared: Without(2) accepts every layer but 2.
constexpr int Without(int layer) {
    return kAll & ~Collider::LayerBit(layer);
}

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

Collider* Shape(PhysicsFixture& f, const char* name, glm::vec3 at, const Side& s) {
    GameObject* o = f.Make(name, at, ColliderShape::Sphere, 0.5f, s.trigger, s.body);
    auto* c = o->GetComponent<Collider>();
    c->SetLayer(s.layer);
    c->SetLayerMask(s.mask);
    return c;
}

// Two overlapping spheres: one discrete step.
TEST_P(FilterTable, OverlappingPairs) {
    const FilterCase& c = GetParam();
    PhysicsFixture f;
    // The centres are 0.4 apart and the radii add up to 1.0, so the spheres overlap before the
    // step and only the layers decide whether anything is journalled.
    Shape(f, "a", {0, 0, 0}, c.a);
    Shape(f, "b", {0.4f, 0, 0}, c.b);
    const Journal got = f.Step();
    EXPECT_EQ(!got.empty(), c.meet) << ::testing::PrintToString(got);
}

// A body crossing the other in one step (the sweep), whatever the order the two joined in.
TEST_P(FilterTable, FastBodyCrossingInOneStep) {
    const FilterCase& c = GetParam();
    // Only side a is given a velocity here, so rows where it is a trigger or has no body are
    // skipped.
    if (!c.a.body || c.a.trigger) GTEST_SKIP() << "the mover is a solid body";
    PhysicsFixture f;
    // Here b is made before a, the reverse of the overlap test, so the filter is tried with the
    // pair joined in either order.
    Collider* b = Shape(f, "b", {0, 0, 0}, c.b);
    b->SetRadius(0.1f);
    Collider* a = Shape(f, "a", {-5, 0, 0}, c.a);
    // With radii of 0.1 the two touch only within 0.2 of each other. At 500 units per second a
    // 0.02 s step carries a from x = -5 to about x = 5, so neither end of the move overlaps b and
    // only the sweep can find the contact.
    a->SetRadius(0.1f);
    auto* rb = a->GetGameObject()->GetComponent<Rigidbody>();
    // Make creates its bodies kinematic; this one has to be dynamic for the velocity to count as
    // that of a solid mover.
    rb->SetKinematic(false);
    rb->SetVelocity({500, 0, 0});
    const Journal got = f.Step();
    EXPECT_EQ(!got.empty(), c.meet) << ::testing::PrintToString(got);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, FilterTable,
    ::testing::Values(
        FilterCase{"DefaultLayersMeet", {0, kAll, false, true}, {0, kAll, false, true}, true},
        FilterCase{
            "LayersThatMaskEachOtherIn", {1, kAll, false, true}, {2, kAll, false, true}, true},
        FilterCase{"OneMaskLeavesTheOtherOut",
                   {1, Without(2), false, true},
                   {2, kAll, false, true},
                   false},
        FilterCase{
            "TheOtherMaskLeavesItOut", {1, kAll, false, true}, {2, Without(1), false, true}, false},
        FilterCase{"ALayerThatShunsItself",
                   {3, Without(3), false, true},
                   {3, Without(3), false, true},
                   false},
        FilterCase{"ATriggerWithoutABodyMaskingTheBodyOut",
                   {4, kAll, false, true},
                   {5, Without(4), true, false},
                   false},
        FilterCase{"ATriggerWithoutABodyMeetingTheBody",
                   {4, kAll, false, true},
                   {5, kAll, true, false},
                   true},
        // Scenery never meets scenery, whatever the masks say.
        FilterCase{
            "TwoCollidersWithoutBodies", {1, kAll, true, false}, {1, kAll, false, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Filter, QueriesSeeEveryLayerAndALayerChangeTakesEffectAtOnce) {
    PhysicsFixture f;
    // A mask of 0 accepts no layer, so the pair stays apart although b's mask accepts a.
    Collider* a = Shape(f, "a", {0, 0, 0}, {1, 0, false, true});
    Shape(f, "b", {0.4f, 0, 0}, {2, kAll, false, true});
    EXPECT_TRUE(f.Step().empty());
    // The query sphere reaches 0.2 from the origin: a surrounds that point and b's surface comes
    // within 0.1 of it, so both are found despite a's empty mask.
    EXPECT_EQ(f.world->OverlapSphere({0, 0, 0}, 0.2f).size(), 2u);
    EXPECT_TRUE(f.world->Raycast({0, 5, 0}, {0, -1, 0}, 10.0f).has_value());
    a->SetLayerMask(kAll);
    EXPECT_EQ(f.Step(), (Journal{"a.Hit(b)", "b.Hit(a)"}));
}

}  // namespace
}  // namespace ps::test
