/*
 * Builds what tower attacks are made of as code-made objects: a bullet template per side for the
 * four throwing kinds, a hit burst both sides share, the attack clip that times the shot, and the
 * Grill's fire zone. AddBulletTemplates must run before BulletTemplate can find anything, since
 * both meet only through the id strings in the template store. A tower's Fire then spawns copies
 * of the found template and scales its damage. The fire zone takes another path: it is built
 * straight into a live tower's scene and handed over through _fireObject, with no bullet involved.
 */
#include "combat/towers/tower_projectiles.h"

#include <cmath>
#include <string>

#include "combat/towers/bullet.h"
#include "combat/towers/fire_trigger.h"
#include "combat/towers/tower.h"
#include "content/content.h"
#include "match/combat_layers.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/timed_destroy.h"
#include "platform/math/det_math.h"
#include "platform/render/model_builder.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"

namespace ps {

namespace {

// Template values: what an editor would set on the bullet and effect prefabs.
constexpr float kBulletRadius = 0.35f;
constexpr float kBulletModelScale = 2.6f;  // readable from the camera behind the base
constexpr float kBulletLifetime = 3.0f;    // seconds: a miss ends long before it could matter
constexpr float kFieldMargin = 2.0f;       // past the walls and the castles
// Must outlast the burst's 0.6 s particle lifetime set in HitEffect, or sparks would vanish in
// mid-flight.
constexpr float kHitEffectSeconds = 1.0f;
constexpr float kIdleBob = 0.04f;
constexpr float kIdleSeconds = 1.4f;
constexpr float kAttackSwingDegrees = 25.0f;
constexpr float kFlameHeight = 0.3f;   // the ring of flames on the counter
constexpr float kFlameOnGrill = 2.4f;  // and the one over the grill's bars
constexpr float kFlameRing = 3.0f;

// One row per throwing kind, driving both the building of its templates and the later lookup by
// type.
struct Look {
    TowerType type;
    const char* name;
    glm::vec4 colour;  // the bullet's
    glm::vec4 spark;   // its hit effect's
    int sparks;
};

// The Grill has no row, so BulletTemplate returns null for it. A new throwing kind needs a row
// here and a case in BuildBulletModel.
const Look kLooks[] = {
    {TowerType::Axe, "axe", {0.78f, 0.8f, 0.85f, 1.0f}, {1.0f, 0.95f, 0.7f, 1.0f}, 16},
    {TowerType::Plate, "plate", {0.96f, 0.96f, 0.92f, 1.0f}, {0.85f, 0.95f, 1.0f, 1.0f}, 14},
    {TowerType::Stick, "stick", {0.76f, 0.56f, 0.32f, 1.0f}, {0.9f, 0.7f, 0.4f, 1.0f}, 10},
    {TowerType::Wok, "wok", {0.95f, 0.55f, 0.15f, 1.0f}, {1.0f, 0.6f, 0.1f, 1.0f}, 40},
};

// The only link between building and lookup: the enemy axe is "enemy_bullet.axe" in both, so a
// change to the format must stay in this one place.
std::string BulletId(const char* name, bool enemy) {
    return std::string(enemy ? "enemy_bullet." : "bullet.") + name;
}

void BuildBulletModel(ModelBuilder& b, TowerType type, const glm::vec4& colour) {
    MeshCache& m = b.Meshes();
    switch (type) {
        case TowerType::Axe:  // a cleaver: blade and handle, edge first
            b.Part("Blade", m.Box(), colour, {0.0f, 0.0f, 0.15f}, {0.08f, 0.45f, 0.55f});
            // The cylinder is longest in y; the quarter turn about x lays it along z, in line with
            // the blade.
            b.Part("Handle", m.Cylinder(), {0.45f, 0.28f, 0.15f, 1.0f}, {0.0f, 0.0f, -0.3f},
                   {0.12f, 0.35f, 0.12f}, {90.0f, 0.0f, 0.0f});
            break;
        case TowerType::Plate:  // a spinning plate
            b.Part("Plate", m.Cylinder(), colour, {0.0f, 0.0f, 0.0f}, {0.7f, 0.06f, 0.7f});
            b.Part("Rim", m.Torus(0.33f, 0.04f), {0.3f, 0.55f, 0.85f, 1.0f}, {0.0f, 0.03f, 0.0f});
            break;
        case TowerType::Stick:  // a skewer, point first
            b.Part("Shaft", m.Cylinder(), colour, {0.0f, 0.0f, 0.0f}, {0.14f, 0.8f, 0.14f},
                   {90.0f, 0.0f, 0.0f});
            b.Part("Point", m.Cone(), {0.95f, 0.9f, 0.8f, 1.0f}, {0.0f, 0.0f, 0.85f},
                   {0.2f, 0.25f, 0.2f}, {90.0f, 0.0f, 0.0f});
            break;
        case TowerType::Wok:  // a ball of hot oil
            b.Part("Blob", m.Sphere(), colour, {0.0f, 0.0f, 0.0f}, glm::vec3(0.55f));
            break;
        case TowerType::Grill:
            break;
    }
}

// A burst that plays once where it is created and then goes.
GameObject* HitEffect(SceneManager& scenes, const Look& look) {
    GameObject* root = scenes.CreateTemplate(std::string("hit.") + look.name);
    auto* fx = root->AddComponent<ParticleEffect>();
    fx->_burstCount = look.sparks;
    fx->_speed = look.type == TowerType::Wok ? 5.0f : 3.0f;
    fx->_lifetime = 0.6f;
    fx->_sizeStart = look.type == TowerType::Wok ? 0.8f : 0.5f;
    fx->_colorStart = look.spark;
    // Same colour with zero alpha, so the sparks fade out without shifting hue.
    fx->_colorEnd = glm::vec4(glm::vec3(look.spark), 0.0f);
    fx->_playOnAwake = true;
    root->AddComponent<TimedDestroy>()->_seconds = kHitEffectSeconds;
    return root;
}

// B is the side's bullet class and must agree with `enemy`, which picks the id and the collision
// layer. The result is not returned; BulletTemplate fetches it by id.
template <class B>
void BuildBullet(SceneManager& scenes, const Content& content, const Look& look, bool enemy,
                 GameObject* hit, MeshCache* meshes) {
    const TowerWeapon* weapon = content.Battle.FindWeapon(look.type);
    GameObject* root = scenes.CreateTemplate(BulletId(look.name, enemy));
    auto* bullet = root->AddComponent<B>();
    auto* collider = root->AddComponent<Collider>();
    collider->SetRadius(kBulletRadius);
    SetCombatLayer(*collider, enemy ? CombatLayer::EnemyBullet : CombatLayer::PlayerBullet);
    auto* body = root->AddComponent<Rigidbody>();
    bullet->_collider = collider;
    bullet->_rb = body;
    // Kept unscaled, because Fire reads the template's damage afresh for each shot. A kind with no
    // weapon record still gets a template, with zero damage and zero speed.
    bullet->_dmg = weapon ? weapon->Damage : 0.0f;  // a shot scales it (ShotDamage)
    bullet->_speed = weapon ? weapon->BulletSpeed : 0.0f;
    bullet->_vfxOnHit = hit;
    bullet->_lifetime = kBulletLifetime;
    const FieldLayout& field = content.Battle.Field;
    // Half extents measured from the centre: a field 20 wide gives 10 + 2 = 12 on that axis.
    bullet->_fieldHalfSize = {field.Width * 0.5f + kFieldMargin,
                              field.Length * 0.5f + kFieldMargin};
    // Without a render system there are no meshes, and the bullet is built complete except for its
    // model.
    if (meshes) {
        GameObject* model = scenes.Templates().CreateObject("Model", root->GetTransform());
        // The scale sits on the child, not the root, so enlarging the look leaves the collider's
        // radius of 0.35 alone.
        model->GetTransform()->SetLocalScale(glm::vec3(kBulletModelScale));
        ModelBuilder b(*meshes, model);
        BuildBulletModel(b, look.type, look.colour);
    }
}

}  // namespace

void AddBulletTemplates(Engine& engine, const Content& content) {
    SceneManager& scenes = engine.Scenes();
    auto* render = engine.GetSystem<RenderSystem>();
    MeshCache* meshes = render ? &render->Meshes() : nullptr;
    for (const Look& look : kLooks) {
        // The player's bullet stands for the whole set: its hit effect and the enemy bullet are
        // built in the same pass, so a repeated call adds nothing.
        if (scenes.Templates().Find(BulletId(look.name, false))) continue;
        GameObject* hit = HitEffect(scenes, look);
        BuildBullet<BulletSimple>(scenes, content, look, false, hit, meshes);
        BuildBullet<EnemyBulletSimple>(scenes, content, look, true, hit, meshes);
    }
}

BulletBase* BulletTemplate(SceneManager& scenes, TowerType type, bool enemy) {
    for (const Look& look : kLooks) {
        if (look.type != type) continue;
        GameObject* found = scenes.Templates().Find(BulletId(look.name, enemy));
        return found ? found->GetComponent<BulletBase>() : nullptr;
    }
    return nullptr;
}

std::shared_ptr<const AnimatorController> MakeTowerController(const std::string& model) {
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip attack = AnimationClip::Swing(model, kAttackSwingDegrees, kTowerAttackClip);
    // The name must match the string AnimationEventHelper compares with, or the clip would play
    // without firing. At 0.2 s into a 0.4 s clip, the shot leaves halfway through the swing.
    attack.AddEvent(kTowerShotAt, "OnAttack");
    controller->AddState("Idle", AnimationClip::Bob(model, kIdleBob, kIdleSeconds))
        .AddState("Attack", std::move(attack));
    return controller;
}

// One looping flame of a band's fire.
static void AddFlame(GameObject& emitter, int band, int seed) {
    auto* fire = emitter.AddComponent<ParticleEffect>();
    const float b = static_cast<float>(band);
    // 5, 7 and 9 particles a burst for bands 0, 1 and 2.
    fire->_burstCount = 5 + 2 * band;
    fire->_loop = true;
    fire->_loopInterval = 0.07f;
    fire->_speed = 1.4f + 0.4f * b;
    fire->_spread = 0.35f;
    fire->_gravity = -2.5f;
    fire->_lifetime = 0.7f;
    fire->_sizeStart = 1.8f + 0.4f * b;
    fire->_sizeEnd = 0.3f;
    fire->_colorStart = {1.0f, 0.8f, 0.25f, 0.95f};
    fire->_colorEnd = {0.95f, 0.25f, 0.1f, 0.0f};
    fire->_seed = seed;
    fire->_playOnAwake = true;
}

// The tower's data must be set before this call, as it is dereferenced unchecked.
void AddFireZone(GameObject& root, TowerBase& tower, const Content& content, bool enemy,
                 MeshCache* /*meshes*/) {
    const TowerData& data = *tower.Data();
    const TowerWeapon* weapon = content.Battle.FindWeapon(data.TowerType);
    // With no weapon record _fireObject is left as it was, and the attack code skips a null zone.
    if (!weapon) return;
    Scene& scene = *root.GetScene();
    GameObject* object = scene.CreateObject("FireZone", root.GetTransform());
    auto* trigger = object->AddComponent<Collider>();
    trigger->SetTrigger(true);
    // The fire reaches as far as the card's range, the same for all bands.
    trigger->SetRadius(data.Range);
    SetCombatLayer(*trigger, enemy ? CombatLayer::EnemySensor : CombatLayer::PlayerSensor);
    auto* zone = object->AddComponent<FireTrigger>();
    zone->_isEnemy = enemy;
    zone->_source = data.Name;
    for (int band = 0; band < 3; ++band) {
        // Damage, rate and flame are pushed once per band, so the three lists stay in step and
        // share the band as index.
        zone->_rarityDamage.push_back(weapon->FireDamage[static_cast<std::size_t>(band)]);
        zone->_rarityRate.push_back(weapon->FireRate[static_cast<std::size_t>(band)]);
        GameObject* flame =
            scene.CreateObject("Flame" + std::to_string(band), object->GetTransform());
        // Flames on the grill and in a ring around it, more of them in the higher bands.
        const int around = 4 + 2 * band;
        // Runs one past the ring: band 0 places four flames at 0, 90, 180 and 270 degrees, and the
        // fifth, i == around, goes to the centre above the grill.
        for (int i = 0; i <= around; ++i) {
            GameObject* emitter = scene.CreateObject("Fire", flame->GetTransform());
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(around);
            const glm::vec3 at = i == around
                                     ? glm::vec3(0.0f, kFlameOnGrill, 0.0f)
                                     : glm::vec3(kFlameRing * detmath::Cos(angle), kFlameHeight,
                                                 kFlameRing * detmath::Sin(angle));
            emitter->GetTransform()->SetLocalPosition(at);
            // Seeds run 11 to 15, 24 to 30 and 37 to 45 for the three bands, so no two flames
            // share one.
            AddFlame(*emitter, band, 11 + 13 * band + i);
        }
        // Each flame has its own switch besides the zone's: ShowFireZone toggles the zone object
        // alone, so a band's flame must also be active to be seen.
        flame->SetActive(false);
        zone->_rarityFlame.emplace_back(flame);
    }
    object->SetActive(false);
    // UpdateChar moves the zone under the active character only if this is already set when it
    // runs.
    tower._fireObject = zone;
}

}  // namespace ps
