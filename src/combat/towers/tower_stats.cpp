/*
 * Derives a tower's numbers from its record with plain linear formulas and keeps no state. Levels
 * are not capped here, so one above the set-up maximum goes on scaling health and damage, while
 * its range stays in the last band.
 */
#include "combat/towers/tower_stats.h"

namespace ps {

int LevelBand(const TowerData& data, int level) {
    // With thresholds 4 and 8, level 3 gives 0, levels 4 to 7 give 1 and level 8 gives 2.
    if (level < data.LevelToChangeVisualFirst) return 0;
    return level < data.LevelToChangeVisualSecond ? 1 : 2;
}

float PlayerBaseHealth(const TowerData& data) {
    return data.Health +
           data.Health * data.HealthMultiiplier * static_cast<float>(data.UpgradeNumber);
}

float EnemyBaseHealth(const TowerData& data, int cardLevel) {
    return data.Health +
           data.Health * data.HealthMultiplierLevelCard * static_cast<float>(cardLevel);
}

float LevelHealthFactor(const TowerData& data, int level) {
    return 1.0f + data.HealthMultiiplier * static_cast<float>(level - 1);
}

float RangeAtLevel(const TowerData& data, int level) {
    if (data.TowerType != TowerType::Stick) return data.Range;
    switch (LevelBand(data, level)) {
        case 1:
            return data.Range * data.PercentForRangeFirst;
        case 2:
            return data.Range * data.PercentForRangeSecond;
        default:
            return data.Range;
    }
}

float ShotDamage(const TowerData& data, float weaponDamage, int level, int cardLevel) {
    // The bonuses add up before they multiply: damage 10, multipliers 0.1 and 0.05, level 2 and
    // card level 4 give 10 × (1 + 0.2 + 0.2) = 14.
    return weaponDamage * (1.0f + data.DamageMultiplier * static_cast<float>(level) +
                           data.DamageMultiplierLevelCard * static_cast<float>(cardLevel));
}

}  // namespace ps
