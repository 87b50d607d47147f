// What a tower card's record makes of a tower at a level: the level band, the health and range
// factors, the reload time, a shot's damage. Pure functions of the record, so a tower levelled up
// by magic and a tower merged to the same level come out alike.
#pragma once

#include "content/records.h"

namespace ps {

// The highest level a set-up gives; level-ups from magic may pass it.
inline constexpr int kMaxSetupLevel = 10;

// 0 below LevelToChangeVisualFirst, 1 below LevelToChangeVisualSecond, 2 from there.
int LevelBand(const TowerData& data, int level);
// Start health at level 1 for the player's card (its menu upgrades scale it).
float PlayerBaseHealth(const TowerData& data);
// Start health at level 1 for the opponent's tower at its card level.
float EnemyBaseHealth(const TowerData& data, int cardLevel);
// The factor a level puts on level-1 health: 1 + HealthMultiiplier × (level − 1).
float LevelHealthFactor(const TowerData& data, int level);
// The range at a level: a Stick reaches further in the upgrade bands.
float RangeAtLevel(const TowerData& data, int level);
// One shot's damage: the weapon's bullet damage × (1 + DamageMultiplier × level +
// DamageMultiplierLevelCard × card level). The player's card level is its menu upgrades, the
// opponent's the level's card level.
float ShotDamage(const TowerData& data, float weaponDamage, int level, int cardLevel);

}  // namespace ps
