/*
 * Builds the 3-D stage seen behind the deck: a camera and light, two rows of stands, and one
 * character for every tower and unit in the content. The characters begin off stage, and the
 * MenuCharacters component receives both the slots and the characters so it can bring them
 * together. When the engine has no render system the same objects are made without models, so the
 * menu's logic still has its slots and characters.
 */
#include "scenes/menu_stage.h"

#include <string>

#include "content/content.h"
#include "content/models/toy_models.h"
#include "menu/menu_characters.h"
#include "platform/core/engine.h"
#include "platform/render/light.h"
#include "platform/render/model_builder.h"
#include "platform/render/render_system.h"
#include "platform/ui/camera.h"
#include "scenes/menu_layout.h"

namespace ps {

namespace {

using namespace menu_layout;

// Shared by the stands of both rows.
constexpr glm::vec4 kStandColor{0.93f, 0.88f, 0.78f, 1.0f};

// The camera carries the MainCamera tag. Position is set before LookAt in both cases, because the
// direction depends on where the object stands.
void AddCameraAndLight(Scene& scene) {
    GameObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>()->fieldOfView = kStageFieldOfView;
    camera->GetTransform()->SetPosition(kStageCamera);
    camera->GetTransform()->LookAt(kStageLookAt);
    GameObject* sun = scene.CreateObject("Light");
    sun->AddComponent<DirectionalLight>();
    sun->GetTransform()->SetPosition({0, 10, -6});
    sun->GetTransform()->LookAt({0, 0, 3});
}

// A row of `count` stands centred across x at depth z.
std::vector<Ref<MenuCharacterSlot>> AddStands(Scene& scene, MeshCache* meshes, const char* name,
                                              std::size_t count, float z, float pitch) {
    std::vector<Ref<MenuCharacterSlot>> slots;
    for (std::size_t i = 0; i < count; ++i) {
        // Five stands at pitch 1.9 are placed at -3.8, -1.9, 0, 1.9 and 3.8. Each is 1.6 across,
        // which leaves 0.3 between neighbours.
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) *
                        pitch;  // first on the left
        GameObject* stand = scene.CreateObject(name + std::to_string(i));
        stand->GetTransform()->SetPosition({x, 0, z});
        slots.emplace_back(stand->AddComponent<MenuCharacterSlot>());
        // The slot is already recorded, so without meshes only the model is left out.
        if (!meshes) continue;
        ModelBuilder b(*meshes, stand);
        // Lowered by half its height so that the top face is at y = 0, level with the slot's own
        // position, where a character's feet belong.
        b.Part("Top", meshes->Cylinder(), kStandColor, {0, -kStandHeight / 2, 0},
               {kStandRadius * 2, kStandHeight, kStandRadius * 2});
    }
    return slots;
}

// Creates a character waiting below the stage at zero scale, so it can't be seen until something
// moves and scales it. `build` runs at once, and only when there are meshes. The content name is
// returned with the transform, so characters can be found by name.
template <class Build>
MenuCharacter AddCharacter(Scene& scene, MeshCache* meshes, const std::string& name, Build build) {
    GameObject* root = scene.CreateObject("Character" + name);
    root->GetTransform()->SetPosition({0, kOffStageY, 0});
    root->GetTransform()->SetLocalScale(glm::vec3(0.0f));
    root->GetTransform()->SetRotation(EulerDegrees({0, 180, 0}));  // facing the camera
    if (meshes) {
        ModelBuilder b(*meshes, root);
        build(b);
    }
    return {name, root->GetTransform()};
}

}  // namespace

MenuCharacters* AddMenuStage(Scene& scene, const Content& content) {
    AddCameraAndLight(scene);
    // The render system may be absent, so `meshes` can be null from here on.
    auto* render = scene.GetEngine().GetSystem<RenderSystem>();
    MeshCache* meshes = render ? &render->Meshes() : nullptr;
    auto* characters = scene.CreateObject("MenuCharacters")->AddComponent<MenuCharacters>();
    // Clamped to at least 1 before the cast, since a negative limit would turn into a huge
    // unsigned count. Both rows get this many stands.
    const auto limit = static_cast<std::size_t>(std::max(1, content.Battle.DeckLimit));
    characters->_towerCharSlots =
        AddStands(scene, meshes, "TowerStand", limit, kTowerStandZ, kStandPitch);
    characters->_botSlots = AddStands(scene, meshes, "BotStand", limit, kBotStandZ, kBotStandPitch);
    // Characters are made for all towers, not just those in the deck, so changing the deck needs
    // no new models.
    for (const TowerData& t : content.Towers) {
        characters->_towerChar.push_back(AddCharacter(scene, meshes, t.Name, [&](ModelBuilder& b) {
            models::BuildTower(b, t.Name, models::Side::Player);
        }));
    }
    // Units hidden from the collection get a character as well, as no filter is applied here.
    for (const EnemyWaveParams& u : content.Units) {
        characters->_bots.push_back(AddCharacter(scene, meshes, u.Name, [&](ModelBuilder& b) {
            models::BuildUnit(b, u.Name, models::Side::Player);
        }));
    }
    return characters;
}

}  // namespace ps
