// The unit spawners, one per side: PlayerBotSpawner and EnemySpawnManager. Each deals its side's
// unit deck to the unit cards from a shuffled queue, creates units at its spawn points (and
// released units where their maker stands), keeps the side's live units in order of creation,
// and numbers its units' avoidance priorities (per scene, so every match starts alike).
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "combat/bases/bases.h"
#include "combat/towers/grid_cell.h"
#include "combat/units/bot_button.h"
#include "combat/units/unit.h"
#include "match/unit_roster.h"
#include "platform/core/event.h"
#include "platform/core/singleton.h"

namespace ps {

// Avoidance priorities count down from here, one per unit set up on the side.
inline constexpr int kFirstAvoidancePriority = 10000;

// The live unit nearest to `target` whose health is not `exclude`; ties go to the later unit.
// Null with no candidate.
template <class U, class H>
U* ClosestUnit(const std::vector<Ref<U>>& units, const glm::vec3& target, const H* exclude);

class PlayerBotSpawner final : public Singleton<PlayerBotSpawner>, public UnitRoster {
    PS_COMPONENT(PlayerBotSpawner)

    template <class V>
    void Fields(V& v) {
        v("_avalibleBotTemplates", _avalibleBotTemplates);
        v("_botTemplates", _botTemplates);
        v("_spawnPositions", _spawnPositions);
        v("_enemyBase", _enemyBase);
        v("_defaultParams", _defaultParams);
        v("_spawnedBots", _spawnedBots);
        v("_chief", _chief);
        v("_spawnedBotLinks", _spawnedBotLinks);
        v("_count", _count);
    }

    // Reads the cards' stored progression and keeps the unlocked and chosen ones as the deck.
    void Awake() override;
    void OnDestroy() override;
    HealthBase* ClosestUnitHealth(const Transform& from, const HealthBase* exclude) const override;

    const std::vector<Ref<BotPlayer>>& SpawnedBotLinks() const { return _spawnedBotLinks; }
    const std::vector<Ref<BotPlayer>>& Deck() const { return _avalibleBotTemplates; }

    // The next queue entry; null only when the deck is empty.
    BotPlayer* GetCurrentBotAndUpdate();
    BotPlayer* SpawnBot(BotPlayer* botPref, int power);
    BotPlayer* SpawnBotAfterDeath(BotPlayer* botPref, Transform* pos);
    void RemoveBot(BotPlayer* bot);
    BotPlayer* GetClosestTarget(const Transform& target, const PlayerHealth* enemyHealth) const;
    // A direct spawn without a card, paid from the bank whatever the balance.
    BotPlayer* Spawn();
    // The opponent's tower nearest to `position`, over the opponent's tower list with ties to
    // the earlier tower; null with none.
    EnemyTower* GetClosestEnemyTower(const glm::vec3& position) const;
    int NextAvoidancePriority() { return --_count; }

    std::vector<Ref<BotPlayer>> _avalibleBotTemplates;
    std::vector<Ref<BotPlayer>> _botTemplates;
    std::vector<Ref<Transform>> _spawnPositions;
    Ref<Transform> _enemyBase;
    EnemyWaveParams* _defaultParams = nullptr;
    int _spawnedBots = 0;
    Ref<ChiefOnWallController> _chief;
    std::vector<Ref<BotPlayer>> _spawnedBotLinks;
    int _count = kFirstAvoidancePriority;

private:
    void CreateBotQueue();
};

class EnemySpawnManager final : public Singleton<EnemySpawnManager>, public UnitRoster {
    PS_COMPONENT(EnemySpawnManager)

    template <class V>
    void Fields(V& v) {
        v("_spawnPositions", _spawnPositions);
        v("_playerBase", _playerBase);
        v("_enemyBotHands", _enemyBotHands);
        v("_avaliableEnemies", _avaliableEnemies);
        v("_enemyQueue", _enemyQueue);
        v("_defaultParams", _defaultParams);
        v("_spawnedEnemies", _spawnedEnemies);
        v("_spawnedEnemiesLinks", _spawnedEnemiesLinks);
        v("_isSetup", _isSetup);
        v("_cardLevel", _cardLevel);
        v("_count", _count);
    }

    Event<> OnSetup;

    void Awake() override;
    void OnDestroy() override;
    HealthBase* ClosestUnitHealth(const Transform& from, const HealthBase* exclude) const override;

    const std::vector<Ref<Enemy>>& SpawnedBotLinks() const { return _spawnedEnemiesLinks; }
    const std::vector<Ref<EnemyBotHand>>& EnemiesInHand() const { return _enemyBotHands; }
    int CardLevel() const { return _cardLevel; }
    bool IsSetup() const { return _isSetup; }

    void SetEnemyBots(const std::vector<Enemy*>& enemyBot, int cardLevel);
    Enemy* GetCurrentEnemyAndUpdate();
    Enemy* SpawnEnemy(Enemy* enemyPref, int power);
    Enemy* SpawnEnemyAfterDeath(Enemy* enemyPref, Transform* pos);
    void SpawnEnemyBot(EnemyBotHand* button);
    // One unit of `food` at power 1 from a spawn point, for input scripts (the opponent plays
    // no cards of its own there); false for a food without a template.
    bool SendFromScript(std::string_view food);
    void RemoveBot(Enemy* enemy);
    Enemy* GetClosestTarget(const Transform& target, const EnemyHealth* enemyHealth) const;
    int NextAvoidancePriority() { return --_count; }

    std::vector<Ref<Transform>> _spawnPositions;
    Ref<Transform> _playerBase;
    std::vector<Ref<EnemyBotHand>> _enemyBotHands;
    std::vector<Ref<Enemy>> _avaliableEnemies;
    std::vector<Ref<Enemy>> _enemyQueue;
    EnemyWaveParams* _defaultParams = nullptr;
    int _spawnedEnemies = 0;
    std::vector<Ref<Enemy>> _spawnedEnemiesLinks;
    bool _isSetup = false;
    int _cardLevel = 0;
    int _count = kFirstAvoidancePriority;

private:
    void CreateBotQueue();
};

template <class U, class H>
U* ClosestUnit(const std::vector<Ref<U>>& units, const glm::vec3& target, const H* exclude) {
    U* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<U>& ref : units) {
        U* unit = ref.Get();
        if (!unit || unit->HealthComponent() == exclude) continue;
        const float d = glm::distance(target, unit->GetTransform()->Position());
        if (!best || d <= bestDistance) {
            best = unit;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace ps
