/*
 * Builds the templates that units are spawned from, one for each unit entry of the game's template
 * list that has a record. AddUnitTemplates walks the list and AddUnit assembles the parts both
 * sides share, wiring each into the unit's fields; the caller then adds the side's own health type
 * and the record. The visible model is a child object, so its scale changes without touching the
 * root, which carries the collider and the agent. Without a render system the same objects are
 * made, but no meshes or icons.
 */
#include "combat/units/unit_templates.h"

#include <string>

#include "combat/units/unit.h"
#include "content/content.h"
#include "content/models/toy_models.h"
#include "match/combat_layers.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/model_builder.h"
#include "platform/render/render_system.h"

namespace ps {

namespace {

// Template values: what an editor would set on the unit prefabs.
constexpr float kBodyRadius = 0.5f;  // within the agent's reach, so a crowd does not touch
constexpr float kFallbackAgentRadius = 0.5f;
// Matches the collider's centre set in AddUnit; both are derived from kBodyRadius and move
// together.
const glm::vec3 kAimOffset{0.0f, kBodyRadius, 0.0f};  // bullets fly at the body's centre
constexpr float kFlashSeconds = 0.3f;
const glm::vec4 kFlashColor{1.0f, 0.3f, 0.3f, 1.0f};
constexpr float kModelScale = 2.2f;  // the icons' framing
// On the field the food's model grows so it reads at phone size (about 3 % of the view's
// height); only the model, so the body, the agent and the match stay as they are.
constexpr float kFieldScale = 1.7f;
constexpr int kIconSize = 128;
constexpr float kIconFieldOfView = 30.0f;
const glm::vec3 kIconEye{1.8f, 2.6f, 5.4f};
const glm::vec3 kIconTarget{0.0f, 1.05f, 0.0f};
constexpr const char* kBody = "Body";

void AddIcon(RenderSystem& render, const EnemyWaveParams& record, const GameObject& body) {
    // A record that names no icon gets none.
    if (record.Icon.empty()) return;
    ModelShot shot;
    shot.eye = kIconEye;
    shot.target = kIconTarget;
    shot.fieldOfView = kIconFieldOfView;
    shot.size = kIconSize;
    shot.standIn = models::SideColor(models::Side::Player);
    render.RenderModelSprite(record.Icon, body, shot);
}

// The food's own variant; the models hold one variant each, so it stays shown.
SkinType SkinOf(std::string_view kind) {
    // Counts up from Cheese in step with kUnitKinds, so the third kind gets the value of Cheese
    // plus 2. The enum and the list must therefore keep the same order; a kind not in the list
    // gives None.
    int type = static_cast<int>(SkinType::Cheese);
    for (std::string_view known : models::kUnitKinds) {
        if (known == kind) return static_cast<SkinType>(type);
        ++type;
    }
    return SkinType::None;
}

template <class U>
U* AddUnit(GameObject& root, const std::string_view kind, models::Side side, float agentRadius,
           const std::shared_ptr<const AnimatorController>& controller, RenderSystem* render) {
    auto* unit = root.AddComponent<U>();
    auto* agent = root.AddComponent<NavAgent>();
    agent->SetRadius(agentRadius);
    unit->_agent = agent;
    auto* collider = root.AddComponent<Collider>();
    collider->SetRadius(kBodyRadius);
    // Raised by its own radius, so its lowest point lies at the root's height: 0.5 - 0.5 = 0.
    collider->SetCenter({0.0f, kBodyRadius, 0.0f});
    SetCombatLayer(*collider,
                   side == models::Side::Player ? CombatLayer::PlayerUnit : CombatLayer::EnemyUnit);
    auto* body = root.AddComponent<Rigidbody>();
    body->SetKinematic(true);
    unit->_rb = body;

    // Has to stay the root's first child, because AddUnitTemplates finds the model through
    // Children().front(). It is made even without rendering, since the skin and the final scale
    // need it.
    GameObject* model = root.GetScene()->CreateObject(kBody, root.GetTransform());
    model->GetTransform()->SetLocalScale(glm::vec3(kModelScale));
    // The sides walk towards each other, so the opponent's model is turned half round.
    if (side == models::Side::Opponent)
        model->GetTransform()->SetLocalRotation(EulerDegrees({0.0f, 180.0f, 0.0f}));
    if (render) {
        ModelBuilder b(render->Meshes(), model);
        models::BuildUnit(b, kind, side);
    }
    auto* skin = model->AddComponent<Skin>();
    skin->SkinType = SkinOf(kind);
    auto* skins = root.AddComponent<EnemyActivateSkin>();
    skins->_skins.emplace_back(skin);
    unit->_skinController = skins;

    auto* tint = root.AddComponent<TintedModel>();
    // Comes after BuildUnit, so the model's parts are already under the root when they are
    // collected.
    tint->Collect(root);
    unit->_renderer = tint;
    unit->_timeToShowDamage = kFlashSeconds;
    unit->_color = kFlashColor;

    auto* animator = root.AddComponent<Animator>();
    animator->SetController(controller);
    auto* animation = root.AddComponent<AnimationController>();
    animation->_animator = animator;
    unit->_animController = animation;
    return unit;
}

}  // namespace

void AddUnitTemplates(Engine& engine, Content& content) {
    SceneManager& scenes = engine.Scenes();
    auto* render = engine.GetSystem<RenderSystem>();
    // A radius of zero or less in the battle settings counts as not set.
    const float agentRadius = content.Battle.Field.AgentRadius > 0.0f
                                  ? content.Battle.Field.AgentRadius
                                  : kFallbackAgentRadius;
    // One controller is shared by all the templates; it is made for the name kBody, the same one
    // AddUnit gives the model object.
    const auto controller = MakeBotController(kBody);
    for (const TemplateInfo& info : GameTemplates()) {
        const bool player = info.Kind == TemplateKind::PlayerUnit;
        // Other kinds of template are passed over, and so is an id that already exists, which
        // makes a repeated call add nothing twice.
        if ((!player && info.Kind != TemplateKind::EnemyUnit) || scenes.Templates().Find(info.Id))
            continue;
        EnemyWaveParams* record = content.FindUnit(info.Record);
        if (!record) continue;
        GameObject* root = scenes.CreateTemplate(std::string(info.Id));
        if (player) {
            auto* unit = AddUnit<BotPlayer>(*root, info.Record, models::Side::Player, agentRadius,
                                            controller, render);
            unit->_playerHealth = root->AddComponent<PlayerHealth>();
            unit->_playerHealth->SetOffsetForBullet(kAimOffset);
            // With the record already in place, SetPararms keeps it and ignores the one passed in.
            unit->_params = record;
            // The icon is taken while the model still has kModelScale, the size its camera values
            // are framed for; the enlargement for the field comes after.
            if (render)
                AddIcon(*render, *record,
                        *root->GetTransform()->Children().front()->GetGameObject());
        } else {
            auto* unit = AddUnit<Enemy>(*root, info.Record, models::Side::Opponent, agentRadius,
                                        controller, render);
            unit->_enemyHealth = root->AddComponent<EnemyHealth>();
            unit->_enemyHealth->SetOffsetForBullet(kAimOffset);
            unit->_params = record;
        }
        Transform* body = root->GetTransform()->Children().front();
        // Gives 2.2 * 1.7 = 3.74, replacing the scale set in AddUnit. The root's scale stays as it
        // was, and that is the one CalculateSizeStart reads and the growth animation drives.
        body->SetLocalScale(glm::vec3(kModelScale * kFieldScale));
    }
}

}  // namespace ps
