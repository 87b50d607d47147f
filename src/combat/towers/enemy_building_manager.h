// EnemyBuildingManager: the opponent's building, without a user interface. It takes the level's
// tower deck, deals it to the opponent's tower cards (EnemyTowerHand) from a shuffled queue and,
// at each build the decision maker asks for, merges a card into a standing tower of its kind or
// builds it on a free opponent cell. It keeps the opponent's towers on the field.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "combat/towers/grid_cell.h"
#include "combat/towers/tower.h"
#include "platform/core/event.h"
#include "platform/core/singleton.h"

namespace ps {

class EnemyTowerHand;

class EnemyBuildingManager final : public Singleton<EnemyBuildingManager> {
    PS_COMPONENT(EnemyBuildingManager)

    template <class V>
    void Fields(V& v) {
        v("_avaliableTowers", _avaliableTowers);
        v("_towersQueue", _towersQueue);
        v("_spawnedTower", _spawnedTower);
        v("_lastUsedTowerHand", _lastUsedTowerHand);
        v("_towersInHand", _towersInHand);
        v("_gridCells", _gridCells);
        v("_spawnedTowersLinks", _spawnedTowersLinks);
        v("_isSetup", _isSetup);
        v("_cardLevel", _cardLevel);
    }

    // Raised once the level's deck is installed.
    Event<> OnSetup;

    const std::vector<Ref<EnemyTower>>& SpawnedTowerLinks() const { return _spawnedTowersLinks; }
    const std::vector<Ref<EnemyTowerHand>>& TowersInHand() const { return _towersInHand; }
    bool IsSetup() const { return _isSetup; }
    int LastUsedTowerHand() const { return _lastUsedTowerHand; }

    // The level's deck at the level's card level, written into each template so every tower
    // made from it carries it.
    void SetEnemyTowers(const std::vector<EnemyTower*>& enemyTowers, int cardLevel);
    // One build action: with towers standing, a draw of at least `mergeValue` tries a merge
    // first; otherwise, or with no merge candidate or too little money for it, a build on a
    // random open cell. Each pays only a price the balance covers; true when a tower was bought.
    bool SpawnTower(float mergeValue);
    bool HasTowers() const;
    bool HasOpenCell() const;
    // The next template of the deal queue; null only when the deck is empty.
    EnemyTower* GetCurrentTowerAndUpdate();
    void AddTower(EnemyTower* tower);
    void RemoveTower(EnemyTower* tower);
    // The opponent's tower nearest to `position`; ties go to the earlier one; null with none.
    EnemyTower* GetClosestTower(const glm::vec3& position) const;

    std::vector<Ref<EnemyTower>> _avaliableTowers;
    std::vector<Ref<EnemyTower>> _towersQueue;
    int _spawnedTower = 0;
    int _lastUsedTowerHand = 0;
    std::vector<Ref<EnemyTowerHand>> _towersInHand;  // scene data
    std::vector<Ref<GridCell>> _gridCells;           // scene data
    std::vector<Ref<EnemyTower>> _spawnedTowersLinks;
    bool _isSetup = false;
    // The level's card level, for merged towers whose next-stage template is not in the deck.
    int _cardLevel = 0;
    // Scratch of the build decisions, kept so a decision that builds nothing allocates nothing.
    std::vector<EnemyTower*> _mergeCandidates;
    std::vector<GridCell*> _openCells;

private:
    void CreateTowerQueue();
    EnemyTowerHand* HandAt(int index) const;
    EnemyTower* PickMergeCandidate(const EnemyTowerHand& card);
    void SpawnMergeTower(EnemyTower* tower, EnemyTowerHand& card);
    bool Build();
};

// One opponent tower card: the dealt template with the level and price it builds at.
class EnemyTowerHand final : public Component {
    PS_COMPONENT(EnemyTowerHand)

    template <class V>
    void Fields(V& v) {
        v("_currentTower", _currentTower);
        v("_currentLevel", _currentLevel);
        v("_currentCost", _currentCost);
    }

    EnemyTower* CurrentTower() const { return _currentTower.Get(); }
    int CurrentLevel() const { return _currentLevel; }
    int CurrentCost() const { return _currentCost; }

    // Waits for the deck, or takes its first card at once when the deck is already there.
    void Start() override;
    void OnDestroy() override;
    // Pays the price and builds on `cell` when it is open and the balance covers the price; the
    // card refills after a build. True when it built.
    bool SpawnTower(GridCell* cell);
    void ResetTowerButton();
    // Magic: raises the level while it is 9 or less.
    void UpdateLevel(int value);
    // Magic: scales level and cost, truncated; the products are clamped into the int range.
    void UpdateLevelAndCost(float cost, float level);

    Ref<EnemyTower> _currentTower;
    int _currentLevel = 0;
    int _currentCost = 0;

private:
    void GetCurrentTower();

    bool _subscribed = false;
};

}  // namespace ps
