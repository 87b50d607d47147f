/*
 * Builds and merges the opponent's towers. SetEnemyTowers installs a deck, fills the deal queue
 * and raises OnSetup, on which each subscribed EnemyTowerHand without a tower draws one. Each call
 * of SpawnTower is then one decision: merge a card into a standing tower, or fall through to
 * Build, which places a card on a random open cell. A spent card draws its replacement from the
 * same queue, so the deck must be installed before cards can hold anything. Prices are checked and
 * paid against EnemyResourceManager, and towers join the list of standing ones once they are set
 * up.
 */
#include "combat/towers/enemy_building_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "combat/towers/tower_ui_button.h"
#include "match/resource_manager.h"
#include "match/sounds.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/random/deal_queue.h"
#include "platform/random/random.h"

namespace ps {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

float EnemyBalance() {
    // Without a resource manager the balance is 0, so anything with a price above 0 is refused.
    return EnemyResourceManager::Instance ? EnemyResourceManager::Instance->Resource() : 0.0f;
}

void EnemyPay(float price) {
    // Does not check the balance itself; both callers compare it with the price first.
    if (EnemyResourceManager::Instance) EnemyResourceManager::Instance->RemoveResource(price);
}

}  // namespace

// ---- The deck ----

void EnemyBuildingManager::SetEnemyTowers(const std::vector<EnemyTower*>& enemyTowers,
                                          int cardLevel) {
    // The new deck replaces the old one instead of adding to it.
    _avaliableTowers.clear();
    _cardLevel = cardLevel;
    for (EnemyTower* tower : enemyTowers) {
        if (!tower) continue;
        _avaliableTowers.emplace_back(tower);
        tower->SetCardLevel(cardLevel);
    }
    // The queue and the flag are ready before the event goes out, because the cards draw from the
    // queue inside their handlers.
    CreateTowerQueue();
    _isSetup = true;
    OnSetup.Invoke();
}

void EnemyBuildingManager::CreateTowerQueue() {
    DealQueue(_towersQueue, GetRandom()).Refill(_avaliableTowers);
    // The position belongs to the queue just filled, so it starts again from 0.
    _spawnedTower = 0;
}

EnemyTower* EnemyBuildingManager::GetCurrentTowerAndUpdate() {
    const Ref<EnemyTower>* next =
        DealQueue(_towersQueue, GetRandom()).Next(_avaliableTowers, _spawnedTower);
    return next ? next->Get() : nullptr;
}

// ---- The field's towers ----

void EnemyBuildingManager::AddTower(EnemyTower* tower) {
    if (tower) _spawnedTowersLinks.emplace_back(tower);
}

void EnemyBuildingManager::RemoveTower(EnemyTower* tower) {
    // Removes the first match only; an unknown tower leaves the list as it is.
    auto it = std::find_if(_spawnedTowersLinks.begin(), _spawnedTowersLinks.end(),
                           [tower](const Ref<EnemyTower>& t) { return t.Get() == tower; });
    if (it != _spawnedTowersLinks.end()) _spawnedTowersLinks.erase(it);
}

bool EnemyBuildingManager::HasTowers() const {
    // Empty references may remain in the list, so its size alone does not tell whether a tower
    // stands.
    return std::any_of(_spawnedTowersLinks.begin(), _spawnedTowersLinks.end(),
                       [](const Ref<EnemyTower>& t) { return static_cast<bool>(t); });
}

EnemyTower* EnemyBuildingManager::GetClosestTower(const glm::vec3& position) const {
    // A distance of 0 is a real one (a unit on a tower's centre): "none yet" is kept apart.
    EnemyTower* best = nullptr;
    std::optional<float> bestDistance;
    for (const Ref<EnemyTower>& ref : _spawnedTowersLinks) {
        EnemyTower* tower = ref.Get();
        if (!tower) continue;
        const float d = glm::distance(position, tower->GetTransform()->Position());
        // Only a strictly smaller distance replaces the best: with 5, 3 and 3 the second tower is
        // returned.
        if (!bestDistance || *bestDistance > d) {
            best = tower;
            bestDistance = d;
        }
    }
    return best;
}

// ---- Building ----

EnemyTowerHand* EnemyBuildingManager::HandAt(int index) const {
    // An index outside the hand gives null, so callers test the card and not the index.
    if (index < 0 || index >= static_cast<int>(_towersInHand.size())) return nullptr;
    return _towersInHand[static_cast<std::size_t>(index)].Get();
}

bool EnemyBuildingManager::HasOpenCell() const {
    return std::any_of(_gridCells.begin(), _gridCells.end(),
                       [](const Ref<GridCell>& cell) { return cell && cell->IsOpen(); });
}

bool EnemyBuildingManager::SpawnTower(float mergeValue) {
    const int hands = static_cast<int>(_towersInHand.size());
    if (hands == 0) return false;
    Random& random = GetRandom();
    // With a mergeValue of 0.7, a draw of 0.8 tries a merge and 0.5 goes straight to Build, so a
    // higher value means fewer merges. With no towers standing, no number is drawn.
    if (HasTowers() && random.Value() >= mergeValue) {
        // The drawn card stays the build card when nothing can take it.
        _lastUsedTowerHand = random.Range(0, hands);
        EnemyTowerHand* card = HandAt(_lastUsedTowerHand);
        EnemyTower* target = card ? PickMergeCandidate(*card) : nullptr;
        // The standing tower's price, and only when the balance covers it.
        const float price = target ? static_cast<float>(target->Data()->Cost) : 0.0f;
        // The target is tested as well as the price, because a missing target leaves the price at
        // 0, which a balance of 0 would cover.
        if (target && EnemyBalance() >= price) {
            EnemyPay(price);
            SpawnMergeTower(target, *card);
            return true;
        }
    }
    // Reached when no merge was tried or none could be made.
    return Build();
}

EnemyTower* EnemyBuildingManager::PickMergeCandidate(const EnemyTowerHand& card) {
    const EnemyTower* offered = card.CurrentTower();
    if (!offered || !offered->Data()) return nullptr;
    std::vector<EnemyTower*>& candidates = _mergeCandidates;
    candidates.clear();
    // Sized by the capacity of the tower list, so the scratch list only has to grow after that
    // list has grown.
    candidates.reserve(_spawnedTowersLinks.capacity());
    for (const Ref<EnemyTower>& ref : _spawnedTowersLinks) {
        EnemyTower* tower = ref.Get();
        const TowerData* data = tower ? tower->Data() : nullptr;
        // A tower qualifies when it is of the card's kind and still below its merge limit: with a
        // limit of 5, level 4 qualifies and level 5 does not.
        if (data && data->TowerType == offered->Data()->TowerType &&
            tower->CurrentLevel() < data->MaxMergeLevel)
            candidates.push_back(tower);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(
        GetRandom().Range(0, static_cast<int>(candidates.size())))];
}

void EnemyBuildingManager::SpawnMergeTower(EnemyTower* tower, EnemyTowerHand& card) {
    // The levels add up: a standing tower of level 2 and a card of level 1 make a tower of level
    // 3. Level, position, cell and next stage are all read before the old tower is destroyed and
    // the card reset.
    const int level = tower->CurrentLevel() + card.CurrentLevel();
    const glm::vec3 position = tower->GetTransform()->Position();
    GridCell* cell = tower->Cell();
    GameObject* stage = GetEngine().Scenes().Templates().Find(tower->Data()->NextStageEnemy);
    tower->PreapareBeforeDestroy();
    Destroy(tower->GetGameObject());
    // Clears the card's level and draws its next tower, so it must follow the sum above.
    card.ResetTowerButton();

    // The merged tower is a new object made from the next stage's template at the old tower's
    // position.
    GameObject* copy = stage ? Instantiate(stage, position, kNoRotation) : nullptr;
    EnemyTower* merged = copy ? copy->GetComponent<EnemyTower>() : nullptr;
    if (!merged) {
        // Without a next stage the cell would stay closed under nothing.
        if (cell) cell->ActiveGridCell();
        return;
    }
    merged->SetGridCell(cell);
    // The cell names the standing tower, and the merged tower is of this level's card level
    // even when its template was never in a deck (it would carry an older level's value).
    if (cell) cell->_towerType = merged;
    merged->SetCardLevel(_cardLevel);
    merged->SetupTowerWithParams(level, true);
    // Listed only now, with its cell, card level and level in place, so later merges and searches
    // can find it.
    AddTower(merged);
    sound::Play(sound::kMerge);
}

bool EnemyBuildingManager::Build() {
    std::vector<GridCell*>& open = _openCells;
    open.clear();
    open.reserve(_gridCells.size());
    for (const Ref<GridCell>& ref : _gridCells) {
        if (ref && ref->IsOpen()) open.push_back(ref.Get());
    }
    // With no open cell nothing is drawn, paid or changed.
    if (open.empty()) return false;
    GridCell* cell =
        open[static_cast<std::size_t>(GetRandom().Range(0, static_cast<int>(open.size())))];
    const int hands = static_cast<int>(_towersInHand.size());
    // Kept in range whatever the hand's size: a one-card hand keeps building with its card.
    _lastUsedTowerHand = ((_lastUsedTowerHand % hands) + hands) % hands;
    EnemyTowerHand* card = HandAt(_lastUsedTowerHand);
    // On failure the index stays, so the next build tries the same card again, for instance once
    // the balance has grown.
    if (!card || !card->SpawnTower(cell)) return false;
    // Successful builds go round the hand: 0, 1, 2, then 0 again with three cards.
    _lastUsedTowerHand = (_lastUsedTowerHand + 1) % hands;
    return true;
}

// ---- The opponent's tower cards ----

void EnemyTowerHand::Start() {
    EnemyBuildingManager* building = EnemyBuildingManager::Instance;
    if (!building) return;
    // Subscribing and then checking IsSetup covers both orders of start-up: a deck installed later
    // arrives through the event, and one already there is drawn from at once.
    building->OnSetup.Add(this, &EnemyTowerHand::GetCurrentTower);
    _subscribed = true;
    if (building->IsSetup()) GetCurrentTower();
}

void EnemyTowerHand::OnDestroy() {
    // The manager may already be gone when the card is destroyed, so its instance is tested first.
    if (_subscribed && EnemyBuildingManager::Instance)
        EnemyBuildingManager::Instance->OnSetup.Remove(this, &EnemyTowerHand::GetCurrentTower);
}

void EnemyTowerHand::GetCurrentTower() {
    // A card that still holds a tower keeps it, so a repeated OnSetup does not use up another
    // place in the queue.
    if (_currentTower || !EnemyBuildingManager::Instance) return;
    EnemyTower* tower = EnemyBuildingManager::Instance->GetCurrentTowerAndUpdate();
    // With nothing to deal the card stays empty, and the next OnSetup or reset tries again.
    if (!tower || !tower->Data()) return;
    _currentTower = tower;
    _currentLevel = tower->Data()->StartLevel;
    _currentCost = tower->Data()->Cost;
}

void EnemyTowerHand::ResetTowerButton() {
    // Emptied first, because GetCurrentTower returns early while a tower is held. If the draw
    // gives nothing, level and cost stay 0.
    _currentTower.Reset();
    _currentLevel = 0;
    _currentCost = 0;
    GetCurrentTower();
}

bool EnemyTowerHand::SpawnTower(GridCell* cell) {
    // The cell, the card and the balance are all checked before any money is taken, so a refused
    // build costs nothing.
    if (!cell || !cell->IsOpen() || !_currentTower) return false;
    const auto price = static_cast<float>(_currentCost);
    if (EnemyBalance() < price) return false;
    EnemyPay(price);
    EnemyTower* tower = cell->EnemySpawnTower(_currentTower.Get());
    if (tower) {
        tower->SetGridCell(cell);
        // Uses the card's level, which magic may have changed since the deal, so the card is reset
        // only afterwards.
        tower->SetupTowerWithParams(_currentLevel, false);
        if (EnemyBuildingManager::Instance) EnemyBuildingManager::Instance->AddTower(tower);
    }
    ResetTowerButton();
    return tower != nullptr;
}

void EnemyTowerHand::UpdateLevel(int value) {
    // The limit is tested before adding, not after: level 9 raised by 3 becomes 12, while level 10
    // stays.
    if (_currentLevel <= 9) _currentLevel += value;
}

void EnemyTowerHand::UpdateLevelAndCost(float cost, float level) {
    // Cost comes first in the parameters although level is scaled first. A level of 3 times 1.5 is
    // 4.5 and becomes 4; a cost of 25 times 0.5 is 12.5 and becomes 12.
    _currentLevel = TruncatedAtLeast(static_cast<float>(_currentLevel) * level, 0);
    _currentCost = TruncatedAtLeast(static_cast<float>(_currentCost) * cost, 0);
}

}  // namespace ps
