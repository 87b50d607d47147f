/*
 * Builds toy towers in a one-scene engine and judges them by walking the finished objects. The
 * growth and default tests make a fresh root, let BuildTower hang parts under it and have Measure
 * boil the tree down to a Shape, which is compared with limits or with another Shape. The builders
 * of one test share a mesh cache, which the limit on distinct meshes relies on. The mapping from
 * merge level to stage is checked apart, without an engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "content/models/toy_models.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace ps::models {
namespace {

// Meshes are kept by address, so a mesh used by five parts counts once. Names are a set too, so a
// count of 1 means at least one part of that name, not exactly one.
struct Shape {
    int parts = 0;
    std::set<const Mesh*> meshes;
    // The box starts inside out, so the first corner measured replaces both ends; with no renderer
    // under the root it stays that way.
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    std::set<std::string> names;
};

struct TowerModelTest : ::testing::Test, test::OneSceneEngine {
    GameObject* Root() { return engine.Scenes().ActiveScene()->CreateObject("Tower"); }

    // The parts under `root`, the meshes they share and their world bounds.
    static Shape Measure(GameObject* root) {
        Shape s;
        std::vector<Transform*> stack{root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (Transform* c : t->Children())
                stack.push_back(c);
            auto* r = t->GetGameObject()->GetComponent<MeshRenderer>();
            // The children were pushed before this check, so a group without a renderer of its own
            // does not hide the parts below it.
            if (!r) continue;
            ++s.parts;
            s.meshes.insert(r->GetMesh().get());
            s.names.insert(t->GetGameObject()->Name());
            const glm::mat4 m = t->LocalToWorldMatrix();
            const glm::vec3 &a = r->GetMesh()->boundsMin, &b = r->GetMesh()->boundsMax;
            // Bits 0, 1 and 2 of k pick the upper x, y and z: 5 gives b.x, a.y, b.z. All eight
            // corners are needed, since a turned part can reach furthest at a corner other than
            // the two stored ones.
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z);
                const glm::vec3 w(m * glm::vec4(corner, 1.0f));
                s.lo = glm::min(s.lo, w);
                s.hi = glm::max(s.hi, w);
            }
        }
        return s;
    }

    MeshCache meshes;
};

// Each later stage adds parts and stands taller, on the same few shared meshes, and keeps
// the side's mark: the opponent's pennants, the player's round studs.
TEST_F(TowerModelTest, EveryKindGrowsThroughItsThreeStages) {
    for (std::string_view kind : kTowerKinds) {
        for (Side side : {Side::Player, Side::Opponent}) {
            // Starts afresh for each kind and side, so a stage is compared only with the stage
            // before it of the same tower.
            Shape previous;
            for (int stage = 1; stage <= kTowerStages; ++stage) {
                GameObject* root = Root();
                ModelBuilder b(meshes, root);
                ASSERT_TRUE(BuildTower(b, kind, side, stage)) << kind << " stage " << stage;
                const Shape s = Measure(root);
                const std::string what = std::string(kind) + " stage " + std::to_string(stage);
                EXPECT_LE(s.meshes.size(), 8u) << what;
                EXPECT_LE(s.hi.x - s.lo.x, 2.2f) << what << " spills out of its cell";
                EXPECT_LE(s.hi.z - s.lo.z, 1.6f) << what << " spills out of its cell";
                EXPECT_EQ(s.names.count("Pennant"), side == Side::Opponent ? 1u : 0u) << what;
                if (stage > 1) {
                    EXPECT_GT(s.parts, previous.parts) << what;
                    EXPECT_GT(s.hi.y, previous.hi.y + 0.05f) << what;
                    EXPECT_EQ(s.names.count("Plinth"), 1u) << what;
                }
                EXPECT_EQ(s.names.count("Trim"), stage == 3 ? 1u : 0u) << what;
                previous = s;
            }
        }
    }
}

// The default is stage 1, part for part.
TEST_F(TowerModelTest, TheDefaultStageIsTheFirst) {
    for (std::string_view kind : kTowerKinds) {
        GameObject* a = Root();
        GameObject* b = Root();
        ModelBuilder ba(meshes, a), bb(meshes, b);
        ASSERT_TRUE(BuildTower(ba, kind, Side::Player));
        ASSERT_TRUE(BuildTower(bb, kind, Side::Player, 1));
        const Shape sa = Measure(a), sb = Measure(b);
        EXPECT_EQ(sa.parts, sb.parts) << kind;
        EXPECT_EQ(sa.hi, sb.hi) << kind;
        EXPECT_EQ(sa.lo, sb.lo) << kind;
    }
}

TEST_F(TowerModelTest, UnknownKindsAndStagesBuildNothing) {
    struct Case {
        std::string_view kind;
        int stage;
    };
    // Three cases pair a known kind with a stage outside 1 to 3, and Spoon pairs an unknown kind
    // with a valid stage. The root must stay childless, so a refused build may not leave parts
    // behind.
    for (const Case& c : {Case{"Axe", 0}, Case{"Wok", 4}, Case{"Plate", -1}, Case{"Spoon", 1}}) {
        GameObject* root = Root();
        ModelBuilder b(meshes, root);
        EXPECT_FALSE(BuildTower(b, c.kind, Side::Player, c.stage)) << c.kind << " " << c.stage;
        EXPECT_TRUE(root->GetTransform()->Children().empty()) << c.kind << " " << c.stage;
    }
}

TEST(TowerStage, FollowsTheMergeLevelThresholds) {
    struct Case {
        int level, first, second, stage;
    };
    // A threshold counts as reached at equality: level 3 with 3/5 is stage 2 and level 5 is stage
    // 3. When both are 4, level 4 goes straight to stage 3.
    const Case cases[] = {{1, 3, 5, 1}, {2, 3, 5, 1}, {3, 3, 5, 2}, {4, 3, 5, 2},
                          {5, 3, 5, 3}, {9, 3, 5, 3}, {4, 4, 4, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(TowerStageFor(c.level, c.first, c.second), c.stage)
            << c.level << " with " << c.first << "/" << c.second;
    }
}

}  // namespace
}  // namespace ps::models
