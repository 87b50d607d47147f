// Battle-scene values that balance depends on as much as the cards do: match length, bases,
// opening money, the magic cool-downs, the weapons of the tower templates and the field's
// geometry. The scene and template builders read them.
#pragma once

#include <array>
#include <vector>

#include "content/enums.h"
#include "content/records.h"

namespace ps {

// An opponent unit's first tower target is a point this far in front of the tower (world +z).
inline constexpr float kOpponentFirstTargetOffset = 10.0f;

// The weapon of one tower kind: a bullet, or (Grill) a fire zone with one row per level band.
struct TowerWeapon {
    ::ps::TowerType TowerType = ::ps::TowerType::Axe;
    float Damage = 0.0f;                // bullet damage before level and card multipliers
    float BulletSpeed = 0.0f;           // world units per second
    std::array<float, 3> FireDamage{};  // per tick, by band
    std::array<float, 3> FireRate{};    // seconds between ticks, by band
};

// The field, player side; the opponent side mirrors it across z = 0. x runs across the lane,
// z along it from the player's base (low z) to the opponent's.
struct FieldLayout {
    float Width = 0.0f;   // lane width, wall to wall
    float Length = 0.0f;  // base wall to base wall
    float CellSize = 0.0f;
    int Columns = 0;
    int Rows = 0;
    float BaseZ = 0.0f;      // front face of the player's base
    float FirstRowZ = 0.0f;  // centre of the build row nearest the base
    float SpawnZ = 0.0f;     // where the player's units appear
    std::vector<float> SpawnX;
    float TowerFootprint = 0.0f;  // side of the square a tower cuts out of the walkable surface
    float AgentRadius = 0.0f;

    float FrontRowZ() const { return FirstRowZ + CellSize * static_cast<float>(Rows - 1); }
};

// Which of a unit card's three income markers shows: how many of the ascending thresholds
// `increaseIncome` reaches.
inline int IncomeMarker(const std::vector<float>& thresholds, float increaseIncome) {
    int marker = 0;
    for (const float threshold : thresholds) {
        if (increaseIncome >= threshold) ++marker;
    }
    return marker;
}

struct BattleSettings {
    int MatchDuration = 0;  // seconds
    float BaseHealth = 0.0f;
    float PlayerStartResource = 0.0f;
    float EnemyStartResource = 0.0f;
    float PlayerStartIncome = 0.0f;  // currency per second
    int MagicCooldownFirst = 0;      // seconds, both sides
    int MagicCooldownGlobal = 0;
    float MagicUseWindow = 0.0f;  // seconds the player has to cast once the cool-down ends
    // The most tower cards, and the most unit cards, a player's deck holds (chosen in the menu).
    int DeckLimit = 4;
    // The IncreaseIncome from which a unit card shows its middle, then its high income marker.
    std::vector<float> IncomeMarkers;
    std::vector<const Magic*> PlayerMagic;
    std::vector<TowerWeapon> Weapons;
    FieldLayout Field;

    // The weapon of a tower kind, or null when the content gives it none.
    const TowerWeapon* FindWeapon(TowerType type) const {
        for (const TowerWeapon& weapon : Weapons) {
            if (weapon.TowerType == type) return &weapon;
        }
        return nullptr;
    }
};

}  // namespace ps
