/*
 * Checks the camera's projection to viewport and screen, the ray back from the screen, the choice
 * of Camera::Main and the letterbox rectangle. The fixture puts a tagged camera at (0, 10, -10)
 * facing the origin, that is 45 degrees down along +z, and the expected numbers follow from that
 * pose.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"

namespace ps {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene's builder is empty; the fixture fills the scene itself once loading has made
        // it active.
        engine.Scenes().RegisterScene("S", [](Scene&) {});
        engine.Scenes().LoadSceneNow("S");
        GameObject* o = engine.Scenes().ActiveScene()->CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform()->SetPosition({0.0f, 10.0f, -10.0f});
        o->GetTransform()->LookAt({0.0f, 0.0f, 0.0f});
        camera = o->AddComponent<Camera>();
    }
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
    GameObject* other = engine.Scenes().ActiveScene()->CreateObject("Other");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // With the tagged camera disabled, an untagged one serves instead. Deactivating its object
    // then rules it out just as disabling the component did.
    EXPECT_EQ(Camera::Main(), other->GetComponent<Camera>());
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ProjectsTheLookedAtPointToTheCentreAndBehindToNegativeDepth) {
    const glm::vec3 centre = camera->WorldToViewportPoint({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    // Depth is in world units from the camera: sqrt(10² + 10²), about 14.14.
    EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);
    // Up in the world is up on the screen; +x is to the right when looking along +z.
    EXPECT_GT(camera->WorldToViewportPoint({0.0f, 1.0f, 0.0f}).y, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint({1.0f, 0.0f, 0.0f}).x, 0.5f);
    // This point is (0, 2, -4) from the camera, whose view direction is (0, -1, 1) / sqrt(2), so
    // its depth is -6 / sqrt(2), about -4.24.
    EXPECT_LT(camera->WorldToViewportPoint({0.0f, 12.0f, -14.0f}).z, 0.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f}, {1080.0f, 1920.0f});
    EXPECT_LT(screen.y, 960.0f);  // screen y grows downwards
}

TEST_F(CameraTest, RayThroughAProjectedPointPassesThroughIt) {
    const glm::vec3 world(2.0f, 0.5f, 3.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint(world, {540.0f, 960.0f});
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y}, {540.0f, 960.0f});
    const glm::vec3 toPoint = world - ray.origin;
    // Dropping a perpendicular this way gives the nearest point only if the ray's direction has
    // unit length, so the test relies on that too.
    const glm::vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_NEAR(glm::length(closest - world), 0.0f, 1e-3f);
}

TEST(LetterboxTest, KeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        PixelRect want;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},      // exact
        {1080, 960, {270, 0, 540, 960}},   // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
        {1080, 1920, {0, 0, 1080, 1920}},  // high-DPI drawable of the default window
        {0, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // For 1080x960 the height limits: 960 * 9 / 16 = 540 wide, and the spare 540 splits into
        // 270 a side. For 540x1200 the width limits: 960 high, with 120 above and below. A zero
        // width gives an all-zero rectangle, with no vertical offset either.
        const PixelRect r = Letterbox(c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace ps
