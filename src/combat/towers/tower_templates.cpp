/*
 * Assembles the tower prefabs in code and puts them in the scene manager's template store.
 * AddTowerTemplates walks the game's template list and hands each tower with a record to
 * BuildTowerTemplate, which attaches the side's tower and health components, then the body, the
 * stages and, for the player, the highlight and label. The helpers fill the tower's fields with
 * the objects they create, so the tower's record must be set before they run. Without a render
 * system the same hierarchy is built, but without meshes.
 */
#include "combat/towers/tower_templates.h"

#include <string>
#include <type_traits>

#include "combat/towers/tower.h"
#include "combat/towers/tower_projectiles.h"
#include "content/content.h"
#include "content/models/model_icons.h"
#include "content/models/toy_models.h"
#include "content/palette.h"
#include "match/combat_layers.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/render/model_builder.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace ps {

namespace {

// Template values: what an editor would set on the tower prefabs.
constexpr float kBodyHeight = 3.0f;
constexpr float kBodyShare = 0.8f;  // of the footprint: the tap target
constexpr float kModifierHeight = 4.0f;
// How far the footprint cut reaches below the tower's origin.
constexpr float kModifierBelow = 1.0f;
constexpr float kFallbackFootprint = 4.0f;  // for a field that names none
constexpr float kTimeToShowAnim = 0.35f;
constexpr float kSpawnDrop = 1.5f;  // the stage drops in from this high
constexpr float kMergeHop = 1.0f;
constexpr float kHighlightHeight = 0.2f;
// Scales the model with the cell: a footprint of 4 gives a model scale of 2.4.
constexpr float kModelShare = 0.6f;  // model units per unit of footprint
constexpr float kLabelHeight = 7.0f;
// Turns canvas units into world units, so the label of 90 units is 1.8 world units wide.
constexpr float kLabelUnitsPerCanvasUnit = 0.02f;
constexpr float kLabelSize = 90.0f;
constexpr float kLabelFont = 72.0f;
constexpr const char* kModelName = "Model";  // what the characters' clips move
constexpr float kMuzzleHeight = 2.6f;
constexpr float kMuzzleForward = 0.6f;
// The label leans back towards the camera behind the player's base.
constexpr float kLabelTiltDegrees = 50.0f;
// Indexed by level band, from 0 for the lowest; the array has one colour for each visual stage,
// and AddLevelLabel relies on that.
const glm::vec4 kBandColours[models::kTowerStages] = {
    palette::kWhite, {0.55f, 0.85f, 1.0f, 1.0f}, palette::kGold};

// Adds the parts that do not depend on the level: the solid body, the navigation cut, the range
// trigger and the animation controller. It reads the range through tower.Data(), so _towerData has
// to be assigned first.
void AddBody(GameObject& root, TowerBase& tower, float footprint, bool enemy) {
    auto* body = root.AddComponent<Collider>();
    SetCombatLayer(*body, enemy ? CombatLayer::EnemyStructure : CombatLayer::PlayerStructure);
    body->SetShape(ColliderShape::Box);
    body->SetSize({footprint * kBodyShare, kBodyHeight, footprint * kBodyShare});
    // Half the height up, so the box stands on the tower's origin instead of being sunk halfway
    // into the ground.
    body->SetCenter({0.0f, kBodyHeight * 0.5f, 0.0f});
    tower._collider = body;

    // The cut takes the whole footprint, while the body box takes 0.8 of it. With height 4 and 1
    // below, the centre lies at 1 and the volume spans from -1 to 3.
    auto* modifier = root.AddComponent<NavModifier>();
    modifier->SetSize({footprint, kModifierHeight, footprint});
    // Reaching below the tower's feet, so the cut meets the ground under a raised cell.
    modifier->SetCenter({0.0f, kModifierHeight * 0.5f - kModifierBelow, 0.0f});
    tower._navMeshModifier = modifier;

    // The range sits on a child object because it needs a collider of its own, with a sensor layer
    // and a trigger flag that must not apply to the body.
    GameObject* range = root.GetScene()->CreateObject("Range", root.GetTransform());
    auto* trigger = range->AddComponent<Collider>();
    trigger->SetTrigger(true);
    // This is the record's base range, before any level factor.
    trigger->SetRadius(tower.Data()->Range);
    SetCombatLayer(*trigger, enemy ? CombatLayer::EnemySensor : CombatLayer::PlayerSensor);
    // Links the trigger's object back to its tower, since the range component lives on the child
    // and not on the root.
    range->AddComponent<TowerRange>()->_tower = &tower;
    tower._rangeCollider = trigger;
    tower._animationController = root.AddComponent<AnimationController>();
    tower._attackClipLength = kTowerAttackClip;
}

// The stage's character: its animator, muzzle and bullet, and the clip event's receiver.
template <class T>
void AddCharacter(GameObject& visual, T& tower, BulletBase* bullet,
                  const std::shared_ptr<const AnimatorController>& controller) {
    auto* animator = visual.AddComponent<Animator>();
    animator->SetController(controller);
    // The muzzle hangs under the stage and not under the turned model, so it does not inherit the
    // half turn and its forward offset needs its own sign.
    GameObject* muzzle = visual.GetScene()->CreateObject("Muzzle", visual.GetTransform());
    // In front of the model, which an opponent's stage holds turned half round.
    const float forward = std::is_same_v<T, Tower> ? kMuzzleForward : -kMuzzleForward;
    muzzle->GetTransform()->SetLocalPosition({0.0f, kMuzzleHeight, forward});
    auto* character = visual.AddComponent<TowerChar>();
    auto* helper = visual.AddComponent<AnimationEventHelper>();
    character->_animator = animator;
    character->_gunPosition = muzzle->GetTransform();
    // The two sides keep their tower and bullet in different fields of different types, so the
    // branch is chosen at compile time and the other one is not instantiated.
    if constexpr (std::is_same_v<T, Tower>) {
        character->_tower = &tower;
        // The side is checked before the downcast, because static_cast does not verify the type.
        // With no bullet, or one of the other side, the field stays unset.
        if (bullet && bullet->GetSide() == Side::Player)
            character->_bullet = static_cast<BulletSimple*>(bullet);
        helper->_tower = &tower;
    } else {
        character->_towerEnemy = &tower;
        if (bullet && bullet->GetSide() == Side::Opponent)
            character->_bulletEnemy = static_cast<EnemyBulletSimple*>(bullet);
        helper->_towerEnemy = &tower;
    }
}

// Builds one child for each visual stage, complete with its own model, animator and muzzle. They
// all start hidden, so showing a stage is left to the tower.
template <class T>
void AddStages(GameObject& root, T& tower, std::string_view kind, models::Side side,
               float footprint, MeshCache* meshes, BulletBase* bullet) {
    // One controller is shared by the stages. It is made for the name given to the model object
    // below, so the two names must stay the same or the clips lose their target.
    const auto controller = MakeTowerController(kModelName);
    for (int stage = 1; stage <= models::kTowerStages; ++stage) {
        GameObject* visual =
            root.GetScene()->CreateObject("Stage" + std::to_string(stage), root.GetTransform());
        // The model under its own pivot, sized to the cell and facing the other side.
        GameObject* model = root.GetScene()->CreateObject(kModelName, visual->GetTransform());
        model->GetTransform()->SetLocalScale(glm::vec3(footprint * kModelShare));
        if (side == models::Side::Opponent) {
            model->GetTransform()->SetLocalRotation(EulerDegrees({0.0f, 180.0f, 0.0f}));
        }
        // Without a mesh cache the model object stays empty, but the stage still gets its
        // character and muzzle.
        if (meshes) {
            ModelBuilder b(*meshes, model);
            models::BuildTower(b, kind, side, stage);
        }
        AddCharacter(*visual, tower, bullet, controller);
        visual->SetActive(false);
        // Pushed in stage order, so index 0 holds stage 1 and the index matches the level band.
        tower._visual.emplace_back(visual);
    }
}

void AddMergeHighlight(GameObject& root, Tower& tower, float footprint, MeshCache* meshes) {
    GameObject* highlight = root.GetScene()->CreateObject("CanMerge", root.GetTransform());
    if (meshes) {
        ModelBuilder b(*meshes, highlight);
        // The radius is half the footprint, so the ring follows the cell: a footprint of 4 gives a
        // radius of 2.
        b.Part("Ring", meshes->Torus(0.5f * footprint, 0.18f), palette::kGold,
               {0.0f, kHighlightHeight, 0.0f});
    }
    // Hidden in the template, so a new tower does not start out marked as a merge partner.
    highlight->SetActive(false);
    tower._canMergeVFX = highlight;
}

// Hangs a world-space canvas above the tower with one text for each level band. The texts overlap,
// each stretched over the whole canvas, so they are meant to be shown one at a time.
void AddLevelLabel(GameObject& root, Tower& tower) {
    Scene& scene = *root.GetScene();
    GameObject* canvasObject = scene.CreateObject("LevelLabel", root.GetTransform());
    canvasObject->GetTransform()->SetLocalPosition({0.0f, kLabelHeight, 0.0f});
    canvasObject->GetTransform()->SetLocalRotation(EulerDegrees({kLabelTiltDegrees, 0.0f, 0.0f}));
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    canvas->worldUnitsPerCanvasUnit = kLabelUnitsPerCanvasUnit;
    canvasObject->AddComponent<RectTransform>()->SetSizeDelta({kLabelSize, kLabelSize});
    auto* labels = canvasObject->AddComponent<TowerCanvas>();
    for (int band = 0; band < models::kTowerStages; ++band) {
        GameObject* object =
            scene.CreateObject("Level" + std::to_string(band), canvasObject->GetTransform());
        object->AddComponent<RectTransform>()->Stretch();
        auto* text = object->AddComponent<Text>();
        text->SetFontSize(kLabelFont);
        text->SetColor(kBandColours[band]);
        text->outlineColor = palette::kInk;
        text->outlineWidth = 4.0f;
        object->SetActive(false);
        // The order of the list is the band order, matching the colours above.
        labels->_rarityLevelTexts.emplace_back(text);
    }
    tower._towerCanvas = labels;
}

// Builds one template from start to end. The two branches mirror each other but use separate
// types, since the tower, health and bullet classes differ by side; the values both share are set
// once at the end through TowerBase.
void BuildTowerTemplate(SceneManager& scenes, const Content& content, const TemplateInfo& info,
                        TowerData& data, float footprint, RenderSystem* render) {
    MeshCache* meshes = render ? &render->Meshes() : nullptr;
    GameObject* root = scenes.CreateTemplate(std::string(info.Id));
    const std::string_view kind = EnumName(data.TowerType);
    if (info.Kind == TemplateKind::PlayerTower) {
        auto* tower = root->AddComponent<Tower>();
        tower->_playerHealth = root->AddComponent<PlayerHealth>();
        // Must come before AddBody, which reads the range from this record.
        tower->_towerData = &data;
        AddBody(*root, *tower, footprint, false);
        if (data.TowerType == TowerType::Grill) AddFireZone(*root, *tower, content, false, meshes);
        // The bullet is looked up among the templates by tower type and side, so the bullet
        // templates have to exist by now.
        AddStages(*root, *tower, kind, models::Side::Player, footprint, meshes,
                  BulletTemplate(scenes, data.TowerType, false));
        AddMergeHighlight(*root, *tower, footprint, meshes);
        AddLevelLabel(*root, *tower);
    } else {
        auto* tower = root->AddComponent<EnemyTower>();
        tower->_enemyHealth = root->AddComponent<EnemyHealth>();
        tower->_towerData = &data;
        AddBody(*root, *tower, footprint, true);
        if (data.TowerType == TowerType::Grill) AddFireZone(*root, *tower, content, true, meshes);
        AddStages(*root, *tower, kind, models::Side::Opponent, footprint, meshes,
                  BulletTemplate(scenes, data.TowerType, true));
    }
    auto* tower = root->GetComponent<TowerBase>();
    tower->_timeToShowAnim = kTimeToShowAnim;
    // Falls from the drop height to 0 at constant speed: halfway through, the offset is 0.75.
    tower->_spawnCurve = AnimationCurve::Linear(0.0f, kSpawnDrop, 1.0f, 0.0f);
    // Starts at the top of the hop and settles to 0, easing at both ends.
    tower->_mergeCurve = AnimationCurve::EaseInOut(0.0f, kMergeHop, 1.0f, 0.0f);
}

}  // namespace

void AddTowerTemplates(Engine& engine, Content& content) {
    SceneManager& scenes = engine.Scenes();
    auto* render = engine.GetSystem<RenderSystem>();
    // A footprint of zero or less would collapse the body, the cut and the models to nothing, so
    // the fallback size takes over.
    const float footprint = content.Battle.Field.TowerFootprint > 0.0f
                                ? content.Battle.Field.TowerFootprint
                                : kFallbackFootprint;
    // The tower cards show icons drawn from the same models.
    models::AddCardIcons(engine, content);
    // Has to run before the loop, because each tower template takes a reference to its bullet
    // template.
    AddBulletTemplates(engine, content);
    for (const TemplateInfo& info : GameTemplates()) {
        // Skipping ids already in the store keeps a second call from building duplicates.
        if (!IsTowerTemplate(info.Kind) || scenes.Templates().Find(info.Id)) continue;
        TowerData* data = content.FindTower(info.Record);
        // A template whose record is not in the content is left out, and the loop goes on with the
        // next.
        if (!data) continue;
        BuildTowerTemplate(scenes, content, info, *data, footprint, render);
    }
}

}  // namespace ps
