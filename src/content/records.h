// Card and level records: the game's tuning, loaded once per run from content/ and shared by
// reference. Only card progression (IsOpen, IsSelected, UpgradeNumber of towers and units) is
// written at run time and persisted; everything else is read-only content.
#pragma once

#include <string>
#include <vector>

#include "content/enums.h"

namespace ps {

class Store;

// A template the game builds in code, named from content by its id (see template_ids.h).
using TemplateId = std::string;

// A tower card. Field groups follow the content editor's groups.
struct TowerData {
    // Shop
    int Cost = 0;
    std::string Name;
    std::string Description;
    std::string Icon;
    // Menu
    bool IsOpen = false;
    bool IsSelected = false;
    int UpgradeNumber = 0;
    int MaxUpgradeNumber = 0;
    int CostUnlock = 0;
    std::vector<int> CostUpgrade;
    // InGame
    float Health = 0.0f;
    float Firerate = 0.0f;
    float Range = 0.0f;
    // Merge
    ::ps::TowerType TowerType = ::ps::TowerType::Axe;
    int StartLevel = 0;
    float OffsetByOneLevelUpgrade = 0.0f;
    int LevelToChangeVisualFirst = 0;
    int LevelToChangeVisualSecond = 0;
    int MaxMergeLevel = 0;
    TemplateId NextStage;
    TemplateId NextStageEnemy;
    // Upgrade Level
    float DamageMultiplier = 0.0f;
    float HealthMultiiplier = 0.0f;
    // Upgrade by card Level
    float DamageMultiplierLevelCard = 0.0f;
    float HealthMultiplierLevelCard = 0.0f;
    // Choper (Axe)
    float NewFirerate = 0.0f;
    // Grill
    float FireMultiplierFirst = 0.0f;
    float FireMultiplierSecond = 0.0f;
    // Wok
    float AOERadiusFirst = 0.0f;
    float AOERadiusSecond = 0.0f;
    // Plater (Plate)
    int RicoshetNumberDefault = 0;
    int RicoshetNumberFirst = 0;
    int RicoshetNumberSecond = 0;
    // Stick
    float PercentForRangeFirst = 0.0f;
    float PercentForRangeSecond = 0.0f;

    // Persisted progression under Name + "_Tower" + suffix.
    std::string KeyPrefix() const { return Name + "_Tower"; }
    void Save(Store& store) const;
    void Load(const Store& store);
};

// A unit card, used by both sides.
struct EnemyWaveParams {
    // Menu
    bool IsNotNeedShowInCollection = false;
    bool IsOpen = false;
    bool IsSelected = false;
    int UpgradeNumber = 0;
    int MaxUpgradeNumber = 0;
    int CostUnlock = 0;
    std::vector<int> CostUpgrade;
    std::string Icon;
    // Enemy Prarms
    std::string Name;
    std::string Description;
    int Cost = 0;
    float Speed = 0.0f;
    float Damage = 0.0f;
    float Firerate = 0.0f;
    float AttackRange = 0.0f;
    float Health = 0.0f;
    float Reward = 0.0f;
    int Power = 0;
    int Count = 0;
    float PowerStep = 0.0f;
    float IncreaseIncome = 0.0f;
    float PowerScaleStep = 0.0f;
    // Upgrades By Card level
    float DamageMultiplierCardLevel = 0.0f;
    float HealthMultiplierCardLevel = 0.0f;

    // Persisted progression under Name + "_bot" + suffix.
    std::string KeyPrefix() const { return Name + "_bot"; }
    void Save(Store& store) const;
    void Load(const Store& store);
};

// A magic card. Which fields a card uses depends on its MagicType.
struct Magic {
    // Setup
    std::string Name;
    std::string Description;
    int StartCost = 0;
    int CurrentCost = 0;
    std::string Icon;
    // Type Pararms
    ::ps::MagicType MagicType = ::ps::MagicType::Level;
    ::ps::MagicEntityType MagicEntityType = ::ps::MagicEntityType::None;
    ::ps::MagicCountType MagicCountType = ::ps::MagicCountType::None;
    ::ps::DestinationType DestinationType = ::ps::DestinationType::Hand;
    // Tower params
    int RandomCount = 0;
    int LevelAdd = 0;
    float LevelMultiplier = 0.0f;
    float CoastMultiplier = 0.0f;
    // Bot Params
    float BuffDuration = 0.0f;
    float FirerateMultiplier = 0.0f;
    float SpeedMultiplier = 0.0f;
    int PowerMultiplier = 0;
    int CountAdd = 0;
    // Both
    float HealMultiplier = 0.0f;
    // Other
    float IncomeAdd = 0.0f;
};

// One level: the opponent's cards and behaviour, and the rewards.
struct LevelConfig {
    // LevelParams
    float WinReward = 0.0f;
    float LoseReward = 0.0f;
    float EnemyStartIncome = 0.0f;
    // Enemy AI Hand
    std::vector<const Magic*> MagicBot;
    std::vector<TemplateId> EnemyBot;    // opponent unit templates
    std::vector<TemplateId> EnemyTower;  // opponent tower templates
    // Enemy AI decision pararms
    float MinTimeToDecision = 0.0f;
    float MaxTimeToDecision = 0.0f;
    float MergeChange = 0.25f;
    float BuildChance = 33.3f;
    float SpawnChance = 33.3f;
    float MagicChance = 33.4f;
    // Enemy AI card level
    int CardLevel = 0;
};

// Emblems of the rank display, one per rank; the level table must not make more ranks.
inline constexpr int kRankEmblemCount = 5;

struct LevelsConfig {
    std::vector<LevelConfig> Levels;  // in play order; the level index counts from 0
    // Levels per rank of the rank display; kept beside the table it divides.
    int LevelsForRank = 1;

    // Ranks the table makes: a last rank that is not full still counts.
    int RankCount() const {
        const int perRank = LevelsForRank > 0 ? LevelsForRank : 1;
        return (static_cast<int>(Levels.size()) + perRank - 1) / perRank;
    }
};

struct EnemyNames {
    std::vector<std::string> Names;
};

}  // namespace ps
