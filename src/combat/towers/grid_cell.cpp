/*
 * Turns an open build cell into an occupied one and back. Both build paths close the cell, copy a
 * tower onto it and give the copy a link to the cell; TowerBase::ResetCell later follows that link
 * to reopen it. A player's tap goes through the selected card and is paid for, while the
 * opponent's path takes its tower from the caller and spends nothing here. Each ends by rebuilding
 * the navmesh around the new tower.
 */
#include "combat/towers/grid_cell.h"

#include "combat/towers/building_manager.h"
#include "combat/towers/tower_ui_button.h"
#include "match/game_loop_manager.h"
#include "match/resource_manager.h"
#include "match/sounds.h"
#include "match/tutorial_link.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace ps {

namespace {
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

::ps::TowerType GridCell::TowerType() const {
    // An empty cell also answers Axe, so the result alone does not tell whether a tower stands
    // here.
    const EnemyTower* tower = _towerType.Get();
    return tower && tower->Data() ? tower->Data()->TowerType : ::ps::TowerType::Axe;
}

void GridCell::Awake() {
    // References filled in by the scene builder are kept; only the blanks are looked up.
    if (!_render) _render = GetComponent<MeshRenderer>();
    if (!_collider) _collider = GetComponent<Collider>();
}

void GridCell::Close() {
    _isOpen = false;
    if (_render) _render->SetEnabled(false);
    if (_collider) _collider->SetEnabled(false);
}

// The card's current price is tested as it is paid: the balance may have fallen, or magic raised
// the price, since the card was selected. A refusal builds nothing and keeps the card selected.
void GridCell::OnTap() {
    BuildingManager* building = BuildingManager::Instance;
    if (!_isPlayerCell || !_isOpen || !building) return;
    Tower* original = building->CurrentTower();
    TowerUIButton* card = building->CurrentButton();
    if (!original || !card || !tutorial::AllowsPlacement()) return;
    if (!card->Affordable()) {
        card->Punch();
        return;
    }
    // Level and price are read before BuildTower runs, so the tower and the payment both follow
    // the card as it was tested above.
    const int level = card->CurrentLevel();
    const int cost = card->CurrentCost();

    Close();
    GameObject* copy =
        Instantiate(original->GetGameObject(), GetTransform()->Position(), kNoRotation);
    if (auto* tower = copy ? copy->GetComponent<Tower>() : nullptr) {
        // SetGridCell also enters the tower in BuildingManager's list.
        tower->SetGridCell(this);
        tower->SetupTowerWithParams(level, false);
    }
    if (ResourceManager::Instance)
        ResourceManager::Instance->RemoveResource(static_cast<float>(cost));
    sound::Play(sound::kBuild);
    building->BuildTower();
    building->UpdateNavmesh();
    if (GameLoopManager::Instance) GameLoopManager::Instance->SetGameStart();
    tutorial::FinishStep(4);
}

EnemyTower* GridCell::EnemySpawnTower(EnemyTower* towerToSpawn) {
    if (!towerToSpawn) return nullptr;
    Close();
    GameObject* copy =
        Instantiate(towerToSpawn->GetGameObject(), GetTransform()->Position(), kNoRotation);
    EnemyTower* tower = copy ? copy->GetComponent<EnemyTower>() : nullptr;
    if (tower) tower->SetGridCell(this);
    _towerType = tower;
    sound::Play(sound::kBuild);
    if (BuildingManager::Instance) BuildingManager::Instance->UpdateNavmesh();
    return tower;
}

// Reached through ResetCell when a tower dies or is merged away. Dropping the tower reference
// keeps TowerType from reporting the old tower's kind.
void GridCell::ActiveGridCell() {
    if (_collider) _collider->SetEnabled(true);
    if (_render) _render->SetEnabled(true);
    _towerType.Reset();
    _isOpen = true;
}

}  // namespace ps
