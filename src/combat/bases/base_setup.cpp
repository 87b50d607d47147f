/*
 * Completes the battle scene's bases: it builds a chief for each side, then gives each health
 * object it was passed a collider, a tag and a base behaviour wired to that health. The chiefs
 * come first because the player's base keeps a reference to its chief's transform. Both chiefs
 * share one animation controller, while castles are looked up by name among the objects already in
 * the scene.
 */
#include "combat/bases/base_setup.h"

#include <string>
#include <string_view>

#include "combat/bases/bases.h"
#include "content/content.h"
#include "content/models/toy_models.h"
#include "match/combat_layers.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/model_builder.h"
#include "platform/render/render_system.h"

namespace ps {

namespace {

// Scene values of the bases and chiefs.
constexpr float kFlashSeconds = 0.4f;
// TintedModel multiplies this into each part's own colour: red stays whole, green drops to 35% and
// blue to 30%.
const glm::vec4 kFlashColor{1.0f, 0.35f, 0.3f, 1.0f};
constexpr float kColliderHeight = 4.0f;
constexpr float kColliderReach = 1.0f;  // in front of the base line, so units touch it there
// Also serves as the collider's width when the field gives none.
constexpr float kFallbackDepth = 4.0f;
constexpr float kChiefHeight = 5.5f;  // on the wall
constexpr float kChiefScale = 1.6f;
constexpr float kChiefBehind = 1.5f;  // behind the base line
constexpr float kChiefNodDegrees = 25.0f;
constexpr float kChiefNodSeconds = 0.2f;

void AddBaseCollider(GameObject& base, const FieldLayout& field, const char* tag) {
    const float half = field.Length * 0.5f;
    // The box is centred on the object, so half its depth is the gap between the field's end and
    // BaseZ plus the reach. With Length 40 and BaseZ -18 the gap is 2, half the depth is 3 and the
    // depth 6. A BaseZ of zero counts as unset.
    const float depth = field.BaseZ != 0.0f ? 2.0f * (half - std::abs(field.BaseZ) + kColliderReach)
                                            : kFallbackDepth;
    auto* collider = base.AddComponent<Collider>();
    collider->SetShape(ColliderShape::Box);
    collider->SetSize({field.Width > 0.0f ? field.Width : kFallbackDepth, kColliderHeight, depth});
    // Raised by half its height, so the box stands on the object's origin instead of straddling
    // it.
    collider->SetCenter({0.0f, kColliderHeight * 0.5f, 0.0f});
    const bool player = std::string_view(tag) == "PlayerBase";
    SetCombatLayer(*collider, player ? CombatLayer::PlayerBase : CombatLayer::EnemyBase);
    base.SetTag(tag);
}

// Collects the part colours now, before a flash can change them, so the castle's meshes must
// already exist. Without a castle the base simply has nothing to flash.
TintedModel* Castle(Scene& scene, const char* name) {
    GameObject* castle = scene.Find(name);
    if (!castle) return nullptr;
    auto* tint = castle->AddComponent<TintedModel>();
    tint->Collect(*castle);
    return tint;
}

// The state names must equal those of BotAnimationName, since the chief plays a state by setting
// the flag of that name. "Body" is the child that AddChief creates.
std::shared_ptr<const AnimatorController> ChiefController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", AnimationClip::Bob("Body", 0.05f, 1.5f))
        .AddState("Attack", AnimationClip::Swing("Body", kChiefNodDegrees, kChiefNodSeconds));
    return controller;
}

ChiefOnWallController* AddChief(Scene& scene, const char* name, models::Side side, float z,
                                const std::shared_ptr<const AnimatorController>& controller) {
    GameObject* chief = scene.CreateObject(name);
    chief->GetTransform()->SetPosition({0.0f, kChiefHeight, z});
    // Turned half round, so the two chiefs face opposite ways.
    if (side == models::Side::Opponent)
        chief->GetTransform()->SetRotation(EulerDegrees({0.0f, 180.0f, 0.0f}));
    GameObject* body = scene.CreateObject("Body", chief->GetTransform());
    body->GetTransform()->SetLocalScale(glm::vec3(kChiefScale));
    // Without a render system the chief still exists and animates, only with no meshes.
    if (auto* render = scene.GetEngine().GetSystem<RenderSystem>()) {
        ModelBuilder b(render->Meshes(), body);
        models::BuildUnit(b, "Egg", side);
    }
    auto* animator = chief->AddComponent<Animator>();
    animator->SetController(controller);
    auto* controllerComponent = chief->AddComponent<ChiefOnWallController>();
    controllerComponent->_animator = animator;
    // The chief's current state starts as Idle without any flag set, so the matching flag is
    // raised here.
    animator->SetBool("Idle", true);
    return controllerComponent;
}

// What both sides' bases share: the tagged collider on the base object, the start health, the
// flash and the castle that flashes. `side` is "Player" or "Enemy".
template <class B>
B* AddBase(Scene& scene, Component& health, const FieldLayout& field, const BattleSettings& battle,
           const std::string& side) {
    // The behaviour joins the health on its own object. A side of "Player" yields the tag
    // "PlayerBase" and the castle name "PlayerCastle".
    GameObject& object = *health.GetGameObject();
    AddBaseCollider(object, field, (side + "Base").c_str());
    auto* base = object.AddComponent<B>();
    base->_startHealth = battle.BaseHealth;
    base->_timeToShowDamage = kFlashSeconds;
    base->_color = kFlashColor;
    base->_castle = Castle(scene, (side + "Castle").c_str());
    return base;
}

}  // namespace

BattleBaseBehaviour AddBases(Scene& scene, const Content& content, const BattleBases& bases) {
    const BattleSettings& battle = content.Battle;
    const FieldLayout& field = battle.Field;
    const float half = field.Length * 0.5f;
    const auto controller = ChiefController();
    BattleBaseBehaviour made;
    made.playerChief =
        AddChief(scene, "PlayerChief", models::Side::Player, -half - kChiefBehind, controller);
    made.enemyChief =
        AddChief(scene, "EnemyChief", models::Side::Opponent, half + kChiefBehind, controller);

    if (bases.player) {
        made.player = AddBase<PlayerBase>(scene, *bases.player, field, battle, "Player");
        // Must be set before the base's Awake and OnEnable run: they apply the start health and
        // subscribe to hits, and skip both when this is null.
        made.player->_playerHealth = bases.player;
        made.player->_playerCharacter = made.playerChief->GetTransform();
    }
    if (bases.enemy) {
        made.enemy = AddBase<EnemyBase>(scene, *bases.enemy, field, battle, "Enemy");
        made.enemy->_enemyHealth = bases.enemy;
    }
    return made;
}

}  // namespace ps
