/*
 * Builds the battle's field from the content's settings. AddBattleField runs the helpers in turn,
 * and HalfLength gives the camera and both bases the same half length, so they agree on where the
 * two walls stand. The lane runs along z and is centred on the origin. The returned BattleField
 * points at components that sit on objects of the scene.
 */
#include "scenes/battle_field.h"

#include <string>
#include <vector>

#include "content/content.h"
#include "content/models/field_visuals.h"
#include "match/battle_dressing.h"
#include "match/combat_layers.h"
#include "match/health.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_surface.h"
#include "platform/render/render_system.h"
#include "platform/ui/camera.h"
#include "scenes/battle_layout.h"

namespace ps {

namespace {

using namespace battle_layout;

// A length of zero or less falls back to 10, which keeps the two bases apart; a length of 24 gives
// 12.
float HalfLength(const FieldLayout& field) {
    return field.Length > 0.0f ? field.Length * 0.5f : kFallbackHalfLength;
}

// With a half length of 10 the camera stands at (0, 23, -18), 8 behind the player's wall at -10,
// and looks at (0, 0, -4).
void AddCamera(Scene& scene, const FieldLayout& field) {
    GameObject* object = scene.CreateObject("Main Camera");
    object->SetTag("MainCamera");
    object->AddComponent<Camera>()->fieldOfView = kCameraFieldOfView;
    const float half = HalfLength(field);
    object->GetTransform()->SetPosition({0.0f, half * kCameraHeight, -half - half * kCameraBack});
    object->GetTransform()->LookAt({0.0f, 0.0f, -half * kCameraLookAt});
}

// H is the side's health component and must have a Setup that takes the starting health.
template <class H>
H* AddBase(Scene& scene, const char* name, float z, float health) {
    GameObject* object = scene.CreateObject(name);
    object->GetTransform()->SetPosition({0.0f, 0.0f, z});
    H* component = object->AddComponent<H>();
    component->Setup(health);
    return component;
}

// Arena variants, each with the walkable ground of the lane between the two base walls.
LevelVisualChanger* AddArena(Scene& scene, const FieldLayout& field) {
    GameObject* root = scene.CreateObject("Arena");
    auto* changer = root->AddComponent<LevelVisualChanger>();
    for (int i = 0; i < kArenaVariants; ++i) {
        GameObject* variant =
            scene.CreateObject("ArenaVariant" + std::to_string(i), root->GetTransform());
        // Both lists grow once per pass, so index i in _visuals and in _navMeshes means the same
        // variant.
        changer->_visuals.emplace_back(variant);
        auto* ground =
            scene.CreateObject("Ground", variant->GetTransform())->AddComponent<NavSurface>();
        ground->SetGroundSize({field.Width, field.Length});
        // The counter top stops bullets that miss low; nothing else meets it.
        auto* floor = ground->GetGameObject()->AddComponent<Collider>();
        floor->SetShape(ColliderShape::Box);
        floor->SetSize({field.Width, kGroundThickness, field.Length});
        // Lowered by half its thickness so that the top face lies at y = 0: the box fills -1 to 0.
        floor->SetCenter({0.0f, -kGroundThickness * 0.5f, 0.0f});
        SetCombatLayer(*floor, CombatLayer::Field);
        // A radius of zero or less leaves the surface's own setting in place.
        if (field.AgentRadius > 0.0f) ground->Settings().agentRadius = field.AgentRadius;
        changer->_navMeshes.emplace_back(ground);
    }
    return changer;
}

}  // namespace

BattleField AddBattleField(Scene& scene, const Content& content) {
    const BattleSettings& battle = content.Battle;
    AddCamera(scene, battle.Field);
    const float half = HalfLength(battle.Field);
    BattleField built;
    built.bases.player = AddBase<PlayerHealth>(scene, "PlayerBase", -half, battle.BaseHealth);
    built.bases.enemy = AddBase<EnemyHealth>(scene, "EnemyBase", half, battle.BaseHealth);
    built.arena = AddArena(scene, battle.Field);
    // Drawn only where there is a renderer to draw it.
    if (auto* render = scene.GetEngine().GetSystem<RenderSystem>()) {
        std::vector<GameObject*> arenas;
        for (const Ref<GameObject>& variant : built.arena->_visuals)
            arenas.push_back(variant.Get());
        AddFieldVisuals(scene, battle.Field, render->Meshes(), arenas);
    }
    return built;
}

}  // namespace ps
