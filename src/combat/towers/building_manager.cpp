/*
 * Runs the player's side of building. Awake cuts the tower list down to the battle deck and fills
 * the deal queue, Start takes the arena's navigation surface and builds it, and from then on
 * GetCurrentTowerAndUpdate hands out towers. The selection is the pair _currentTower and
 * _towerButton. The merge highlights are found through the kind of _currentTower, so they have to
 * be switched off before that reference changes or clears. The list of standing towers, filled
 * through AddTower and RemoveTower, serves both the highlights and the nearest-tower search.
 */
#include "combat/towers/building_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "combat/towers/tower_ui_button.h"
#include "match/tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/random/deal_queue.h"
#include "platform/store/store.h"

namespace ps {

namespace {

bool InBattleDeck(const Ref<Tower>& tower) {
    const TowerData* data = tower ? tower->Data() : nullptr;
    return data && data->IsOpen && data->IsSelected;
}

}  // namespace

// ---- Start-up ----

void BuildingManager::Awake() {
    NarrowToBattleDeck();
    CreateTowerQueue();
}

void BuildingManager::NarrowToBattleDeck() {
    // Loading comes before the filter below, which reads the unlocked and selected flags. Without
    // a store the flags stay as the tower data already holds them.
    if (const Store* store = GetEngine().GetStore()) {
        for (const Ref<Tower>& tower : _avliableTowers) {
            if (TowerData* data = tower ? tower->Data() : nullptr) data->Load(*store);
        }
    }
    // Empty references go too, because InBattleDeck is false for them.
    std::erase_if(_avliableTowers, [](const Ref<Tower>& t) { return !InBattleDeck(t); });
    if (!_avliableTowers.empty() || _startingTowers.empty()) return;
    // A damaged save can leave every card locked or deselected; the battle still needs a deck,
    // and the stored progression stays as it is.
    Log::Warning(
        "no tower card is both unlocked and chosen in the saved progress; the battle uses the "
        "starting deck");
    _avliableTowers = _startingTowers;
}

void BuildingManager::Start() {
    // A surface that is already set takes precedence over the arena's.
    if (!_navMesh && _levelVisual) SetNavMesh(_levelVisual->CurrentNavMesh());
    UpdateNavmesh();
}

// ---- Dealing ----

void BuildingManager::CreateTowerQueue() {
    DealQueue(_towersQueue, GetRandom()).Refill(_avliableTowers);
    // The position counts into the queue, so it returns to 0 whenever the queue is refilled.
    _spawnedTower = 0;
}

Tower* BuildingManager::GetCurrentTowerAndUpdate() {
    DealQueue deal(_towersQueue, GetRandom());
    // The tutorial up to its merge deals the deck's first tower every time; the queue is built
    // when due but does not advance.
    if (tutorial::DealsFirstTower() && !_avliableTowers.empty()) {
        // An empty queue at position 0 also counts as used up (0 >= 0) and is filled here.
        if (_spawnedTower >= static_cast<int>(_towersQueue.size())) {
            deal.Refill(_avliableTowers);
            _spawnedTower = 0;
        }
        return _avliableTowers[0].Get();
    }
    const Ref<Tower>* next = deal.Next(_avliableTowers, _spawnedTower);
    return next ? next->Get() : nullptr;
}

// ---- Selection ----

void BuildingManager::SetMergeHighlights(bool shown) {
    // With nothing selected there is no kind to match, so the call in PrepareBuildTower that
    // clears old highlights has no effect on a first selection.
    const Tower* current = _currentTower.Get();
    if (!current || !current->Data()) return;
    for (const Ref<Tower>& tower : _spawnedTowerLinks) {
        if (!tower || !tower->Data() || tower->Data()->TowerType != current->Data()->TowerType)
            continue;
        if (shown) {
            tower->ShowCanMerge();
        } else {
            tower->DisableShowCanMerge();
        }
    }
}

void BuildingManager::PrepareBuildTower(Tower* currentTower, TowerUIButton* button) {
    const bool differs = !(_towerButton == button);
    // Runs while _currentTower is still the old selection; after the assignment below, the old
    // kind's towers would keep their highlight.
    SetMergeHighlights(false);
    if (differs) {
        _currentTower = currentTower;
        _towerButton = button;
        if (_grid) _grid->SetActive(true);
        SetMergeHighlights(true);
    } else {
        _currentTower.Reset();
        if (_grid) _grid->SetActive(false);
        _towerButton.Reset();
    }
}

void BuildingManager::BuildTower() {
    if (ChiefOnWallController* chief = _chief.Get()) chief->PlayAnimation(BotAnimation::Attack);
    // Has to precede SetButtonReset, which clears the tower the highlights are matched against.
    SetMergeHighlights(false);
    if (_grid) _grid->SetActive(false);
    SetButtonReset();
}

void BuildingManager::SetButtonReset() {
    _currentTower.Reset();
    if (TowerUIButton* button = _towerButton.Get()) {
        // The reference is cleared before the card is told, so anything ResetButton calls back
        // into already sees no selection.
        _towerButton.Reset();
        button->ResetButton();
    }
}

// Drops the selection without calling ResetButton on the card, unlike SetButtonReset.
void BuildingManager::DeactivateGridFromDifferentButton() {
    SetMergeHighlights(false);
    if (_grid) _grid->SetActive(false);
    _currentTower.Reset();
    _towerButton.Reset();
}

// ---- The towers on the field ----

void BuildingManager::AddTower(Tower* tower) {
    _spawnedTowerLinks.emplace_back(tower);
}

void BuildingManager::RemoveTower(Tower* tower) {
    const auto it = std::find(_spawnedTowerLinks.begin(), _spawnedTowerLinks.end(), tower);
    // Takes out the first match only; a tower that is not in the list changes nothing.
    if (it != _spawnedTowerLinks.end()) _spawnedTowerLinks.erase(it);
}

void BuildingManager::UpdateNavmesh() {
    if (NavSurface* surface = _navMesh.Get()) surface->BuildNavMesh();
}

// A best distance of 0 is a real one (a unit standing on a tower's centre), so "none yet" is
// kept apart from it.
Tower* BuildingManager::GetClosestTower(const glm::vec3& position) const {
    Tower* closest = nullptr;
    std::optional<float> best;
    for (const Ref<Tower>& ref : _spawnedTowerLinks) {
        Tower* tower = ref.Get();
        if (!tower) continue;
        const float d = glm::distance(position, tower->GetTransform()->Position());
        // With distances 5, 3 and 3 the third tower wins, since an equal distance replaces the
        // best so far.
        if (!best || *best >= d) {
            closest = tower;
            best = d;
        }
    }
    return closest;
}

}  // namespace ps
