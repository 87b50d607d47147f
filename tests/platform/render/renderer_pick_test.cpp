/*
 * Checks picking of drawn models by a ray and the centre of what an object renders, both worked
 * out from mesh renderers; no colliders are set up. The helper places unit boxes in the fixture's
 * scene, so the expected hits and centres follow from simple box extents.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer_pick.h"
#include "support/engine_fixture.h"

namespace ps {
namespace {

struct RendererPickTest : ::testing::Test, test::OneSceneEngine {
    // A unit box drawn at `at`, scaled by `scale`, under `parent` when given.
    MeshRenderer* Box(const std::string& name, glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f),
                      GameObject* parent = nullptr) {
        GameObject* o = engine.Scenes().ActiveScene()->CreateObject(
            name, parent ? parent->GetTransform() : nullptr);
        // The position is local, so it counts from the parent when there is one.
        o->GetTransform()->SetLocalPosition(at);
        o->GetTransform()->SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(meshes.Box());
        return r;
    }
    MeshCache meshes;
};

TEST_F(RendererPickTest, TheNearestDrawnBoxWithinReachIsPicked) {
    Box("near", {0, 0, 5});
    MeshRenderer* far = Box("far", {0, 0, 10}, {4, 4, 4});
    Box("aside", {3, 0, 2});
    const glm::vec3 origin(0.0f), forward(0, 0, 1);
    EXPECT_EQ(RaycastRenderers(origin, forward, 100.0f)->Name(), "near");
    EXPECT_EQ(RaycastRenderers(origin, forward, 4.0f), nullptr);  // the near face is at 4.5
    // At x = 1.5 the ray misses the near box, which ends at 0.5, and the one aside, which starts
    // at 2.5, but meets the far one, which scale 4 stretches to x = 2.
    EXPECT_EQ(RaycastRenderers({1.5f, 0, 0}, forward, 100.0f), far->GetGameObject());
    EXPECT_EQ(RaycastRenderers(origin, {0, 0, -1}, 100.0f), nullptr);
    // Hidden models are not there to tap.
    engine.Scenes().ActiveScene()->Find("near")->SetActive(false);
    EXPECT_EQ(RaycastRenderers(origin, forward, 100.0f), far->GetGameObject());
}

TEST_F(RendererPickTest, TheRenderedCentreSpansTheChildrensModels) {
    GameObject* root = engine.Scenes().ActiveScene()->CreateObject("model");
    root->GetTransform()->SetPosition({10, 0, 0});
    Box("left", {-2, 0, 0}, glm::vec3(1.0f), root);
    Box("right", {2, 1, 0}, glm::vec3(1.0f), root);
    const auto centre = RenderedCentre(*root);
    ASSERT_TRUE(centre);
    // The boxes span x from 7.5 to 12.5 and y from -0.5 to 1.5, so the middle is (10, 0.5).
    EXPECT_NEAR(centre->x, 10.0f, 1e-5f);
    EXPECT_NEAR(centre->y, 0.5f, 1e-5f);
    // With nothing rendered there is no centre, and the object's own position is not used instead.
    EXPECT_FALSE(RenderedCentre(*engine.Scenes().ActiveScene()->CreateObject("empty")));
}

}  // namespace
}  // namespace ps
