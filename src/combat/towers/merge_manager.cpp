/*
 * Replaces standing towers with a single copy of the next stage, taken from the template scene.
 * Both merge paths run their checks first, then remove the old towers, then place the new one, so
 * a refusal leaves the field as it was. The tapped tower's cell passes straight to the merged
 * tower and is not reopened in between. The navmesh is rebuilt once the new tower stands.
 */
#include "combat/towers/merge_manager.h"

#include "combat/towers/building_manager.h"
#include "combat/towers/tower_ui_button.h"
#include "match/resource_manager.h"
#include "match/sounds.h"
#include "match/tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace ps {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Each level is tested alone, not the sum: with a MaxMergeLevel of 5, levels 4 and 4 still merge
// and ask for 8, which SetupTowerWithParams then holds to its own cap. A tower without a record
// never counts as being at its maximum.
bool AtMaxMergeLevel(int level, const Tower& tower) {
    return tower.Data() && level >= tower.Data()->MaxMergeLevel;
}

// Puts a copy of `stage` where a merged tower stood, on its cell, at `level`.
Tower* PlaceMergedTower(Tower& stage, const glm::vec3& position, GridCell* cell, int level) {
    GameObject* copy = Instantiate(stage.GetGameObject(), position, kNoRotation);
    Tower* tower = copy ? copy->GetComponent<Tower>() : nullptr;
    if (!tower) return nullptr;
    tower->SetGridCell(cell);
    // The true selects the merge curve for the rise instead of the spawn curve.
    tower->SetupTowerWithParams(level, true);
    return tower;
}

}  // namespace

Tower* NextStageTemplate(const TowerData& data, Scene& templates) {
    GameObject* stage = templates.Find(data.NextStage);
    return stage ? stage->GetComponent<Tower>() : nullptr;
}

// Tower::OnTap has matched the kinds before calling. Money is tested after levels and template, so
// a merge that is impossible anyway does not punch the card.
void MergeManager::MergeFromCard(Tower* clickedTower, const glm::vec3& position) {
    BuildingManager* building = BuildingManager::Instance;
    TowerUIButton* card = building ? building->CurrentButton() : nullptr;
    Tower* offered = card ? card->CurrentTower() : nullptr;
    if (!clickedTower || !offered || !offered->Data()) return;
    _selectedTowerData = offered;
    const int cardLevel = card->CurrentLevel();
    const int towerLevel = clickedTower->CurrentLevel();
    if (AtMaxMergeLevel(cardLevel, *offered) || AtMaxMergeLevel(towerLevel, *clickedTower)) return;
    Tower* stage = NextStageTemplate(*offered->Data(), GetEngine().Scenes().Templates());
    if (!stage) return;
    // Paid at the card's current price, tested now as for a build.
    if (!card->Affordable()) {
        card->Punch();
        return;
    }
    const int cost = card->CurrentCost();

    // The cell is read while the old tower still exists. PreapareBeforeDestroy then switches off
    // its collider and navmesh modifier and takes it off BuildingManager's list before the new
    // tower arrives on the same spot.
    GridCell* cell = clickedTower->Cell();
    clickedTower->PreapareBeforeDestroy();
    Destroy(clickedTower->GetGameObject());
    Tower* merged = PlaceMergedTower(*stage, position, cell, cardLevel + towerLevel);
    if (ResourceManager::Instance)
        ResourceManager::Instance->RemoveResource(static_cast<float>(cost));
    sound::Play(sound::kMerge);
    building->UpdateNavmesh();
    building->BuildTower();
    if (ParticleEffect* effect = _mergeFX.Get(); effect && merged) {
        effect->Play(merged->GetTransform()->Position());
    }
    tutorial::FinishStep(6);
}

void MergeManager::SelectTower(Tower* data) {
    if (BuildingManager::Instance) BuildingManager::Instance->DeactivateGridFromDifferentButton();
    _selectedTowerData = data;
}

// Merging a tower into itself would destroy it twice and free its cell under the merged tower,
// so a tower tapped onto itself is refused.
void MergeManager::SpawnMergeTower(Tower* clickedTower, const glm::vec3& position) {
    Tower* selected = _selectedTowerData.Get();
    if (!selected || !clickedTower || selected == clickedTower || !selected->Data()) return;
    if (AtMaxMergeLevel(selected->CurrentLevel(), *selected) ||
        AtMaxMergeLevel(clickedTower->CurrentLevel(), *clickedTower))
        return;
    Tower* stage = NextStageTemplate(*selected->Data(), GetEngine().Scenes().Templates());
    if (!stage) return;
    // Both levels are added up before either tower is destroyed; levels 2 and 3 give 5.
    const int level = selected->CurrentLevel() + clickedTower->CurrentLevel();
    GridCell* cell = clickedTower->Cell();
    clickedTower->PreapareBeforeDestroy();
    Destroy(clickedTower->GetGameObject());
    // The selected tower leaves its cell empty, so that cell reopens. The tapped tower's cell does
    // not, because the merged tower takes it over.
    selected->ResetCell();
    selected->PreapareBeforeDestroy();
    Destroy(selected->GetGameObject());
    _selectedTowerData.Reset();
    PlaceMergedTower(*stage, position, cell, level);
    if (BuildingManager::Instance) BuildingManager::Instance->UpdateNavmesh();
}

}  // namespace ps
