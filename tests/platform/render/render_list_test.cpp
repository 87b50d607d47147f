/*
 * Checks what the render system gathers from a scene: how instances fall into batches, which
 * renderers are left out, and how particles live on game time. The fixture builds a template model
 * of three coloured parts and a blob shadow; tests spawn copies of it, render a frame and read the
 * statistics or the list that frame left behind. Both describe the last render, so a change to the
 * scene shows only after another one.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/ui/camera.h"
#include "support/engine_fixture.h"

namespace ps {
namespace {

class RenderListTest : public ::testing::Test, public test::OneSceneEngine {
protected:
    void SetUp() override {
        // The engine takes ownership of the system, and the fixture keeps a plain pointer for as
        // long as the engine lives.
        render = engine.AddSystem(std::make_unique<RenderSystem>());
        Scene& s = *engine.Scenes().ActiveScene();
        s.CreateObject("Camera")->AddComponent<Camera>();
        s.CreateObject("Sun")->AddComponent<DirectionalLight>();
        // A model of three parts, two sharing a mesh, kept as a template.
        model = engine.Scenes().CreateTemplate("Unit");
        AddPart(model, render->Meshes().Sphere(), {1, 0, 0, 1});
        AddPart(model, render->Meshes().Sphere(), {0, 1, 0, 1});
        AddPart(model, render->Meshes().Capsule(0.2f, 1.0f), {0, 0, 1, 1});
        model->AddComponent<BlobShadow>();
    }
    // Parts are created in the parent's own scene, so those of a template stay with the template
    // and out of the active scene.
    void AddPart(GameObject* parent, MeshPtr mesh, glm::vec4 color) {
        GameObject* part = parent->GetScene()->CreateObject("Part", parent->GetTransform());
        auto* r = part->AddComponent<MeshRenderer>();
        r->SetMesh(std::move(mesh));
        r->SetColor(color);
    }
    // Each call starts again at x = 0, so a second call puts models on top of earlier ones. That
    // is harmless here, as the tests count instances and not visible models.
    void Spawn(int count) {
        for (int i = 0; i < count; ++i)
            Instantiate(model, {float(i), 0, 0}, glm::quat(1, 0, 0, 0));
    }
    FrameStats Frame() {
        render->Render(engine.Scenes().ActiveScene());
        return render->LastFrame();
    }

    RenderSystem* render = nullptr;
    GameObject* model = nullptr;
};

TEST_F(RenderListTest, DrawCallsDoNotGrowWithIdenticalModels) {
    Spawn(10);
    const FrameStats ten = Frame();
    Spawn(190);
    const FrameStats twoHundred = Frame();
    // Ten models of three parts each; the template itself adds nothing.
    EXPECT_EQ(ten.meshInstances, 30);
    EXPECT_EQ(twoHundred.meshInstances, 600);
    EXPECT_EQ(twoHundred.shadows, 200);
    // The two spheres differ only in colour, which is held per instance, so they share a batch.
    EXPECT_EQ(ten.batches, 2);  // sphere, capsule
    EXPECT_EQ(ten.drawCalls, twoHundred.drawCalls);
    EXPECT_EQ(ten.drawCalls, 3);  // two mesh batches and the shadows
}

TEST_F(RenderListTest, BatchesHoldEachInstanceOnceWithItsOwnColourAndPlace) {
    Spawn(3);
    render->Render(engine.Scenes().ActiveScene());
    const RenderList& list = render->LastList();
    int covered = 0;
    for (const MeshBatch& b : list.batches) {
        // A batch is a range of the shared instance array, so each entry in the range must carry
        // the batch's mesh.
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            EXPECT_EQ(list.instances[i].mesh, b.mesh.get());
            ++covered;
        }
    }
    EXPECT_EQ(covered, 9);
    int blue = 0;
    for (const MeshInstance& m : list.instances) {
        if (m.color == glm::vec4(0, 0, 1, 1)) {
            ++blue;
            EXPECT_GE(m.model[3].x, 0.0f);
        }
    }
    // Blue is the capsule's colour, one per model, which shows that colours stay with their
    // instances after grouping.
    EXPECT_EQ(blue, 3);
}

TEST_F(RenderListTest, HiddenAndDisabledRenderersAreNotDrawnAndTemplatesNeverAre) {
    Spawn(2);
    Scene& s = *engine.Scenes().ActiveScene();
    std::vector<MeshRenderer*> renderers;
    s.FindObjectsOfType(renderers);
    // Two copies of three parts; the template's own three are not found.
    ASSERT_EQ(renderers.size(), 6u);
    renderers[0]->SetEnabled(false);
    renderers[1]->GetGameObject()->SetActive(false);
    // One renderer is off by its component and one by its object, leaving four of six.
    EXPECT_EQ(Frame().meshInstances, 4);
}

TEST_F(RenderListTest, ParticlesBurstAgeAndDieOnGameTime) {
    GameObject* o = engine.Scenes().ActiveScene()->CreateObject("Burst");
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->_burstCount = 12;
    fx->_lifetime = 0.5f;
    fx->Play({1, 2, 3});
    EXPECT_EQ(Frame().particles, 12);
    EXPECT_EQ(render->LastList().particles[0].position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(render->LastList().particles[0].size, fx->_sizeStart);
    engine.Tick();
    // The list still holds the positions from the render before the tick, while the live particles
    // have moved on.
    EXPECT_NE(render->LastList().particles[0].position, fx->Particles()[0].position);
    engine.GetTime().SetTimeScale(0.0f);
    // Sixty ticks would outlast the half-second lifetime if time were running.
    for (int i = 0; i < 60; ++i)
        engine.Tick();
    EXPECT_EQ(fx->Particles().size(), 12u);  // frozen with game time
    engine.GetTime().SetTimeScale(1.0f);
    // Half a second is 30 ticks at 60 per second; with the one tick before the pause, these 31
    // carry the burst past its end.
    for (int i = 0; i < 31; ++i)
        engine.Tick();
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(Frame().particles, 0);
}

TEST_F(RenderListTest, ParticleBurstsRepeatForASeedAndLeaveTheGameGeneratorAlone) {
    // Draws from a copy, so looking at the next number does not use it up. The same peek at the
    // end must match.
    const std::uint32_t before = Random(engine.GetRandom()).NextU32();
    auto burst = [&] {
        GameObject* o = engine.Scenes().ActiveScene()->CreateObject("Burst");
        auto* fx = o->AddComponent<ParticleEffect>();
        fx->Play();
        engine.Tick();
        return fx->Particles();
    };
    // Two separate objects, neither given a seed, must throw their particles alike.
    const auto a = burst();
    const auto b = burst();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_EQ(Random(engine.GetRandom()).NextU32(), before);
}

}  // namespace
}  // namespace ps
