/*
 * Draws card icons by building a 3-D model for each and rendering it into the sprite atlas.
 * AddCardIcons walks the content's towers, units and magic cards; each of the three Add...Icon
 * functions hands AddIcon a callback that builds the right model. AddIcon does the shared work: it
 * looks the icon name up in the atlas, and only when it is missing creates a model in the template
 * tree, has it built and takes the shot. The icon name is thus the key that makes repeated calls
 * cheap.
 */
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

// Finds the shared root or makes it on first use, so all icon models hang under a single template.
GameObject* IconModels(SceneManager& scenes) {
    if (GameObject* root = scenes.Templates().Find(kIconModels)) return root;
    return scenes.CreateTemplate(kIconModels);
}

// Returns the sprite for `icon`, drawing it if needed, or -1 when it cannot. `build` adds the
// parts and returns false if it has no model for the card.
template <class Build>
SpriteId AddIcon(Engine& engine, std::string_view icon, float scale, Build build) {
    auto* render = engine.GetSystem<RenderSystem>();
    if (!render || icon.empty()) return -1;
    // Two cards with the same icon name share the sprite of whichever was drawn first; the second
    // model is not even built.
    const SpriteId existing = render->Sprites().Find(icon);
    if (existing >= 0) return existing;
    SceneManager& scenes = engine.Scenes();
    GameObject* model =
        scenes.Templates().CreateObject(std::string(icon), IconModels(scenes)->GetTransform());
    // Scaling the root scales all the parts built beneath it, so the builders need not know about
    // icon sizes.
    model->GetTransform()->SetLocalScale(glm::vec3(scale));
    ModelBuilder b(render->Meshes(), model);
    // Nothing has been put in the atlas at this point, so the name stays free and a later call
    // will try again.
    if (!build(b)) return -1;
    ModelShot shot;
    shot.eye = kIconEye;
    shot.target = kIconTarget;
    shot.fieldOfView = kIconFieldOfView;
    shot.size = kIconSize;
    shot.standIn = SideColor(Side::Player);
    return render->RenderModelSprite(std::string(icon), *model, shot);
}

// One emblem per magic type, standing where a tower's first stage stands in its icon.
void BuildMagicEmblem(ModelBuilder& b, MagicType type) {
    using glm::vec3;
    using glm::vec4;
    MeshCache& m = b.Meshes();
    const vec4 gold{1.0f, 0.82f, 0.2f, 1.0f};
    const vec4 teal = SideColor(Side::Player);
    const vec4 red{0.9f, 0.22f, 0.2f, 1.0f};
    const vec4 white{0.98f, 0.96f, 0.92f, 1.0f};
    // There is no default case: a type added to the enum needs a case here, or its icon shows an
    // empty picture.
    switch (type) {
        case MagicType::Level:  // an arrow up
            b.Part("Shaft", m.Box(), gold, vec3(0.0f, 0.55f, 0.0f), vec3(0.35f, 0.7f, 0.35f));
            b.Part("Head", m.Cone(), gold, vec3(0.0f, 1.2f, 0.0f), vec3(0.9f, 0.6f, 0.9f));
            break;
        case MagicType::LevelAndCost:  // coins under an arrow
            // The coins are 0.14 high and 0.16 apart, at 0.12, 0.28 and 0.44, which leaves a thin
            // gap that keeps them distinct.
            for (int i = 0; i < 3; ++i) {
                b.Part("Coin", m.Cylinder(), gold, vec3(0.0f, 0.12f + 0.16f * i, 0.0f),
                       vec3(0.9f, 0.14f, 0.9f));
            }
            b.Part("Head", m.Cone(), teal, vec3(0.0f, 1.15f, 0.0f), vec3(0.8f, 0.6f, 0.8f));
            break;
        case MagicType::PassiveIncome:  // a tip jar with coins
            b.Part("Jar", m.Cylinder(), vec4(0.7f, 0.9f, 0.95f, 1.0f), vec3(0.0f, 0.6f, 0.0f),
                   vec3(0.9f, 1.1f, 0.9f));
            // Tilted 70 degrees, the coin stands almost on edge, half sunk in the jar, whose top
            // is at 1.15.
            b.Part("Coin", m.Cylinder(), gold, vec3(0.0f, 1.25f, 0.0f), vec3(0.5f, 0.1f, 0.5f),
                   vec3(0.0f, 0.0f, 70.0f));
            break;
        case MagicType::BuffFirerate:  // a flame
            b.Part("Flame", m.Sphere(), red, vec3(0.0f, 0.5f, 0.0f), vec3(0.9f));
            b.Part("Tip", m.Cone(), vec4(1.0f, 0.55f, 0.1f, 1.0f), vec3(0.0f, 1.1f, 0.0f),
                   vec3(0.7f, 0.9f, 0.7f));
            break;
        case MagicType::BuffSpeed:  // two arrows forward
            for (float x : {-0.35f, 0.35f}) {
                // A cone points up by itself; -90 degrees about z lays it over to point along +x.
                b.Part("Arrow", m.Cone(), teal, vec3(x, 0.85f, 0.0f), vec3(0.5f, 0.8f, 0.5f),
                       vec3(0.0f, 0.0f, -90.0f));
            }
            break;
        case MagicType::Heal:  // a red cross on a white disc
            b.Part("Disc", m.Cylinder(), white, vec3(0.0f, 0.85f, 0.0f), vec3(1.3f, 0.2f, 1.3f),
                   vec3(90.0f, 0.0f, 0.0f));
            // The disc's front face is at z = 0.1. The bars, 0.1 thick and centred at 0.15, lie
            // right on top of it instead of vanishing inside.
            b.Part("Bar", m.Box(), red, vec3(0.0f, 0.85f, 0.15f), vec3(0.8f, 0.25f, 0.1f));
            b.Part("Bar", m.Box(), red, vec3(0.0f, 0.85f, 0.15f), vec3(0.25f, 0.8f, 0.1f));
            break;
        case MagicType::Power:  // a dumbbell
            b.Part("Bar", m.Cylinder(), vec4(0.4f, 0.4f, 0.45f, 1.0f), vec3(0.0f, 0.8f, 0.0f),
                   vec3(0.15f, 1.4f, 0.15f), vec3(0.0f, 0.0f, 90.0f));
            for (float x : {-0.6f, 0.6f})
                b.Part("Weight", m.Sphere(), red, vec3(x, 0.8f, 0.0f), vec3(0.55f));
            break;
        // Count is a card type like the others here, not a marker for the end of the enum.
        case MagicType::Count:  // three of a kind
            // The middle head is raised by 0.4. The exact comparison with 0 is sound because x
            // comes unchanged from this list.
            for (float x : {-0.5f, 0.0f, 0.5f})
                b.Part("Head", m.Sphere(), gold, vec3(x, 0.45f + (x == 0.0f ? 0.4f : 0.0f), 0.0f),
                       vec3(0.55f));
            break;
    }
}

}  // namespace

// Gives -1 for a kind BuildTower does not know. The callback captures by reference, which is fine
// because AddIcon runs it before returning.
SpriteId AddTowerIcon(Engine& engine, std::string_view icon, std::string_view kind) {
    return AddIcon(engine, icon, 1.0f,
                   [&](ModelBuilder& b) { return BuildTower(b, kind, Side::Player); });
}

SpriteId AddUnitIcon(Engine& engine, std::string_view icon, std::string_view kind) {
    return AddIcon(engine, icon, kUnitIconScale,
                   [&](ModelBuilder& b) { return BuildUnit(b, kind, Side::Player); });
}

// Every magic card gets an emblem, so the callback has no failure to report.
SpriteId AddMagicIcon(Engine& engine, std::string_view icon, MagicType type) {
    return AddIcon(engine, icon, 1.0f, [&](ModelBuilder& b) {
        BuildMagicEmblem(b, type);
        return true;
    });
}

// Towers are looked up by the name of their enum value and units by their own Name, so both must
// match the kinds in the model builders exactly. A card without a model is passed over, and the
// rest are still drawn.
void AddCardIcons(Engine& engine, const Content& content) {
    for (const TowerData& tower : content.Towers)
        AddTowerIcon(engine, tower.Icon, EnumName(tower.TowerType));
    for (const EnemyWaveParams& unit : content.Units)
        AddUnitIcon(engine, unit.Icon, unit.Name);
    for (const Magic& magic : content.Magics)
        AddMagicIcon(engine, magic.Icon, magic.MagicType);
}

}  // namespace ps::models
