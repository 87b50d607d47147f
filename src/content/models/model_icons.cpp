#include "content/models/model_icons.h"

#include <string>

#include "content/content.h"
#include "content/models/toy_models.h"
#include "platform/core/engine.h"
#include "platform/render/model_builder.h"
#include "platform/render/render_system.h"

namespace ps::models {

namespace {

constexpr int kIconSize = 128;
constexpr float kIconFieldOfView = 30.0f;
// Seen from the front and a little above, framing a tower's first stage at its built size.
const glm::vec3 kIconEye{1.2f, 2.1f, 3.8f};
const glm::vec3 kIconTarget{0.0f, 0.87f, 0.0f};
// Foods are shorter than the tools: drawn larger, so both fill their card alike.
constexpr float kUnitIconScale = 1.7f;
// The models the icons are drawn from wait in one template tree, so they never show or wake.
constexpr const char* kIconModels = "CardIconModels";

GameObject* IconModels(SceneManager& scenes) {
    if (GameObject* root = scenes.Templates().Find(kIconModels)) return root;
    return scenes.CreateTemplate(kIconModels);
}

template <class Build>
SpriteId AddIcon(Engine& engine, std::string_view icon, float scale, Build build) {
    auto* render = engine.GetSystem<RenderSystem>();
    if (!render || icon.empty()) return -1;
    const SpriteId existing = render->Sprites().Find(icon);
    if (existing >= 0) return existing;
    SceneManager& scenes = engine.Scenes();
    GameObject* model =
        scenes.Templates().CreateObject(std::string(icon), IconModels(scenes)->GetTransform());
    model->GetTransform()->SetLocalScale(glm::vec3(scale));
    ModelBuilder b(render->Meshes(), model);
    if (!build(b)) return -1;
    ModelShot shot;
    shot.eye = kIconEye;
    shot.target = kIconTarget;
    shot.fieldOfView = kIconFieldOfView;
    shot.size = kIconSize;
    shot.standIn = SideColor(Side::Player);
    return render->RenderModelSprite(std::string(icon), *model, shot);
}

}  // namespace

SpriteId AddTowerIcon(Engine& engine, std::string_view icon, std::string_view kind) {
    return AddIcon(engine, icon, 1.0f,
                   [&](ModelBuilder& b) { return BuildTower(b, kind, Side::Player); });
}

SpriteId AddUnitIcon(Engine& engine, std::string_view icon, std::string_view kind) {
    return AddIcon(engine, icon, kUnitIconScale,
                   [&](ModelBuilder& b) { return BuildUnit(b, kind, Side::Player); });
}

void AddCardIcons(Engine& engine, const Content& content) {
    for (const TowerData& tower : content.Towers)
        AddTowerIcon(engine, tower.Icon, EnumName(tower.TowerType));
    for (const EnemyWaveParams& unit : content.Units)
        AddUnitIcon(engine, unit.Icon, unit.Name);
}

}  // namespace ps::models
