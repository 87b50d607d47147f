// BuildingManager: the player's building. It deals towers to the tower cards from a shuffled
// queue of the battle deck, keeps the selected card and the player's towers on the field, shows
// the build grid and the merge highlights, and rebuilds the field's navigation surface.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/bases/bases.h"
#include "combat/towers/tower.h"
#include "match/battle_dressing.h"
#include "platform/core/singleton.h"
#include "platform/nav/nav_surface.h"

namespace ps {

class TowerUIButton;

class BuildingManager final : public Singleton<BuildingManager> {
    PS_COMPONENT(BuildingManager)

    template <class V>
    void Fields(V& v) {
        v("_navMesh", _navMesh);
        v("_grid", _grid);
        v("_towerButton", _towerButton);
        v("_avliableTowers", _avliableTowers);
        v("_towersQueue", _towersQueue);
        v("_currentTower", _currentTower);
        v("_spawnedTower", _spawnedTower);
        v("_spawnedTowerLinks", _spawnedTowerLinks);
        v("_startingTowers", _startingTowers);
        v("_levelVisual", _levelVisual);
        v("_chief", _chief);
    }

    Tower* CurrentTower() const { return _currentTower.Get(); }
    TowerUIButton* CurrentButton() const { return _towerButton.Get(); }
    const std::vector<Ref<Tower>>& SpawnedTowerLinks() const { return _spawnedTowerLinks; }
    // The battle deck after start-up, in list order.
    const std::vector<Ref<Tower>>& AvailableTowers() const { return _avliableTowers; }
    NavSurface* NavMesh() const { return _navMesh.Get(); }
    bool GridShown() const { return _grid && _grid->ActiveSelf(); }

    // Reads the cards' stored progression, keeps the unlocked and chosen ones as the deck (the
    // content's starting deck when none is left) and shuffles the first queue.
    void Awake() override;
    // Takes the chosen arena's surface and builds it.
    void Start() override;

    // The next tower of the deal queue; null only when the deck is empty.
    Tower* GetCurrentTowerAndUpdate();
    // Selects `button` with `currentTower`, or deselects it when it is already selected.
    void PrepareBuildTower(Tower* currentTower, TowerUIButton* button);
    void AddTower(Tower* tower);
    void RemoveTower(Tower* tower);
    // After a build or a merge: highlights and grid hidden, the card reset.
    void BuildTower();
    void SetButtonReset();
    void DeactivateGridFromDifferentButton();
    void UpdateNavmesh();
    void SetNavMesh(NavSurface* surface) { _navMesh = surface; }
    // The player's tower nearest to `position`; ties go to the later one; null with none.
    Tower* GetClosestTower(const glm::vec3& position) const;

    Ref<NavSurface> _navMesh;
    Ref<GameObject> _grid;
    Ref<TowerUIButton> _towerButton;
    std::vector<Ref<Tower>> _avliableTowers;
    std::vector<Ref<Tower>> _towersQueue;
    Ref<Tower> _currentTower;
    int _spawnedTower = 0;
    std::vector<Ref<Tower>> _spawnedTowerLinks;
    // The content's starting deck: the fallback when the stored progression leaves no card.
    std::vector<Ref<Tower>> _startingTowers;
    // The arena whose surface the building rebuilds.
    Ref<LevelVisualChanger> _levelVisual;
    // The chief on the player's wall gestures at each build and merge.
    Ref<ChiefOnWallController> _chief;

private:
    void NarrowToBattleDeck();
    void CreateTowerQueue();
    void SetMergeHighlights(bool shown);
};

}  // namespace ps
