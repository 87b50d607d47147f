/*
 * Carries a tower of either side from set-up through level-ups to its death. The shared base does
 * the work and leaves base health, level display and cell bookkeeping to the player's and the
 * opponent's classes. A level is turned into a band, and the two together decide the visible
 * stage, health, range, fire zone and upgrades. A new tower is given its cell and then set up at a
 * level; Die and the merges both take it down through PreapareBeforeDestroy, so that step has to
 * suit either route.
 */
#include "combat/towers/tower.h"

#include <algorithm>
#include <string>

#include "combat/towers/building_manager.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/merge_manager.h"
#include "combat/towers/tower_stats.h"
#include "combat/towers/tower_ui_button.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"
#include "platform/trace/trace.h"

namespace ps {

PS_COMPONENT_DEFINE(Tower)
PS_COMPONENT_DEFINE(EnemyTower)

void TowerCanvas::SetLevel(int rarity, int level) {
    // One label per band. A rarity outside the list hides them all.
    for (std::size_t i = 0; i < _rarityLevelTexts.size(); ++i) {
        Text* label = _rarityLevelTexts[i].Get();
        if (!label) continue;
        const bool shown = static_cast<int>(i) == rarity;
        label->GetGameObject()->SetActive(shown);
        if (shown) label->SetText(std::to_string(level));
    }
}

// ---- Set-up and levels ----

// Room for a crowd in range up front: a list that grows mid-fight allocates in the tick.
constexpr std::size_t kEnemiesInRange = 128;

void TowerBase::Awake() {
    if (_towerData) _currentHealth = _towerData->Health;
    _isReadyToShoot = true;
    _enemies.reserve(kEnemiesInRange);
}

void TowerBase::SetupTowerWithParams(int level, bool merge) {
    // The test looks at the level the tower already has, so one at the cap ignores a new set-up. A
    // requested level above the cap is cut down to it on the next line.
    if (_currentLevel > kMaxSetupLevel - 1 || !_towerData) return;
    _currentLevel = std::min(level, kMaxSetupLevel);
    // The order matters: SetupTower puts health and fire rate back to their base values, then the
    // level scales health and the upgrades replace the fire rate. Run last, it would undo an Axe's
    // faster reload.
    SetupTower();
    ActivateWithLevel();
    ActiveUpgradeByType();
    _showTask.Start(ShowAnim(merge ? &_mergeCurve : &_spawnCurve));
}

// SetupTower is not called here, so damage already taken is kept as a share of the new health
// rather than healed.
void TowerBase::AddLevel(int value) {
    if (!_towerData) return;
    _currentLevel += value;
    ShowLevelUp();
    ActivateWithLevel();
    ActiveUpgradeByType();
    _showTask.Start(ShowAnim(&_mergeCurve));
}

// Reads _towerData unchecked; SetupTowerWithParams has tested it.
void TowerBase::SetupTower() {
    if (HealthBase* health = TowerHealth()) health->Setup(BaseHealth());
    _fireRate = _towerData->Firerate;
}

void TowerBase::ActivateWithLevel() {
    const int band = LevelBand(*_towerData, _currentLevel);
    // The stage is switched before ShowAnim starts, so the animation moves the new band's model.
    ShowStage(band);
    ApplyLevelHealth();
    if (_rangeCollider) _rangeCollider->SetRadius(RangeAtLevel(*_towerData, _currentLevel));
    if (FireTrigger* zone = _fireObject.Get()) {
        // Fire damage grows in step with the level: a DamageMultiplier of 0.5 at level 4 doubles
        // the band's tick.
        zone->Init(band, _towerData->DamageMultiplier * static_cast<float>(_currentLevel));
    }
    ShowLevel(band, _currentLevel);
}

// Start health is the level's own (base × the level's factor), never a product of every level
// passed through; current health keeps its share of it.
void TowerBase::ApplyLevelHealth() {
    HealthBase* health = TowerHealth();
    if (!health) return;
    const float target = BaseHealth() * LevelHealthFactor(*_towerData, _currentLevel);
    // A start health of zero cannot be scaled by a ratio, so that case sets the target directly.
    if (health->StartHealth() > 0.0f) {
        // The argument is the relative change. With base 100, a level factor of 1.5 and a start
        // health of 120, the target is 150 and 150 / 120 - 1 gives 0.25.
        health->UpgradeHPWithLevel(target / health->StartHealth() - 1.0f);
    } else {
        health->Setup(target);
    }
}

// The kind's upgrades: the rows of every band up to the level's, in order, so a tower merged
// straight into a high band keeps what the bands below give (a Wok's area damage, an Axe's
// reload) just as one levelled up through them. Switches are only ever turned on.
void TowerBase::ActiveUpgradeByType() {
    const int band = LevelBand(*_towerData, _currentLevel);
    // Rows assign values and never add to them, so running the lower ones again at each level-up
    // changes nothing. For a Wok in band 2, row 1 turns area damage on with the first radius and
    // row 2 then replaces the radius.
    for (int row = 0; row <= band; ++row)
        ApplyUpgradeRow(row);
}

void TowerBase::ApplyUpgradeRow(int band) {
    const TowerData& d = *_towerData;
    switch (d.TowerType) {
        case TowerType::Axe:
            if (band == 1) _fireRate = d.NewFirerate;
            if (band == 2) _secondTarget = true;
            break;
        case TowerType::Plate:
            if (band == 0) {
                _ricoshetCount = d.RicoshetNumberDefault;
                // A default count of zero leaves ricochet off in the lowest band.
                if (_ricoshetCount >= 1) _isRicoshet = true;
            } else {
                if (band == 1 || SecondBandSwitchesRicochet()) _isRicoshet = true;
                // Every band above 1 uses the second count.
                _ricoshetCount = band == 1 ? d.RicoshetNumberFirst : d.RicoshetNumberSecond;
            }
            break;
        case TowerType::Wok:
            if (band == 1) {
                _isAOEDamage = true;
                _aoeRadius = d.AOERadiusFirst;
            }
            if (band == 2) _aoeRadius = d.AOERadiusSecond;
            break;
        case TowerType::Grill:
        case TowerType::Stick:  // its range comes with the level's stats
            break;
    }
}

void TowerBase::ShowStage(int band) {
    if (GameObject* shown = _currentVisual.Get()) shown->SetActive(false);
    // Cleared before the lookup, so a band without a model leaves no stage for ShowAnim to move.
    _currentVisual.Reset();
    const auto at = static_cast<std::size_t>(band);
    if (at >= _visual.size() || !_visual[at]) return;
    _currentVisual = _visual[at];
    _currentVisual->SetActive(true);
    _currentVisual->GetTransform()->SetLocalPosition({0.0f, StageHeight(), 0.0f});
}

float TowerBase::StageHeight() const {
    return _baseOffsetY +
           _towerData->OffsetByOneLevelUpgrade * static_cast<float>(_currentLevel - 1);
}

void TowerBase::ShowLevelUp() {
    if (GameObject* effect = _levelUpVFX.Get()) {
        Instantiate(effect, GetTransform()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// The stage rises along the curve to its level's height.
Task TowerBase::ShowAnim(const AnimationCurve* curve) {
    // With a duration of zero the loop never runs, which avoids dividing by zero, and the stage
    // stays at the height ShowStage gave it.
    const float duration = _timeToShowAnim;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        // Looked up again each frame, because a level-up can swap the stage between frames.
        if (GameObject* stage = _currentVisual.Get()) {
            Transform* transform = stage->GetTransform();
            const glm::vec3 target(0.0f, curve->Evaluate(t / duration) + StageHeight(), 0.0f);
            // The blend starts from where the stage is now, not from a fixed start: halfway
            // through, k is 0.5 and the stage covers half the remaining distance. The last step
            // overshoots or meets the duration, so the clamp gives 1 and the stage lands exactly
            // on the target.
            const float k = std::clamp(t / duration, 0.0f, 1.0f);
            transform->SetLocalPosition(glm::mix(transform->LocalPosition(), target, k));
        }
        co_await NextFrame();
    }
}

void TowerBase::Heal(float percent) {
    if (HealthBase* health = TowerHealth()) health->Heal(percent);
}

// Called on death and for the selected tower of a two-tower merge, but not for a tower whose cell
// is being taken over.
void TowerBase::ResetCell() {
    if (GridCell* cell = _gridCell.Get()) cell->ActiveGridCell();
}

// Die rebuilds the navmesh while the object still exists, so the modifier has to be off by then or
// the dead tower would still count. The overrides also take the tower off their side's list.
void TowerBase::PreapareBeforeDestroy() {
    if (_collider) _collider->SetEnabled(false);
    if (_navMeshModifier) _navMeshModifier->SetEnabled(false);
}

// ---- Death ----

// Listening pairs with being enabled, so a re-enabled tower never hears its death twice.
void TowerBase::OnEnable() {
    HealthBase* health = TowerHealth();
    if (!health || _listening) return;
    health->OnDie.Add(this, &TowerBase::Die);
    _listening = true;
}

void TowerBase::OnDisable() {
    HealthBase* health = TowerHealth();
    if (!health || !_listening) return;
    health->OnDie.Remove(this, &TowerBase::Die);
    _listening = false;
}

void TowerBase::Die() {
    // Written before anything is taken apart, while the record and the last hit can still be read.
    MatchTrace::Write(GetEngine(), "death", [&] {
        const HealthBase* health = TowerHealth();
        return nlohmann::json{{"side", SideName(GetSide())},
                              {"what", _towerData ? _towerData->Name : std::string()},
                              {"by", health ? health->LastHitBy() : std::string()}};
    });
    PreapareBeforeDestroy();
    if (BuildingManager::Instance) BuildingManager::Instance->UpdateNavmesh();
    ResetCell();
    // Stops listening at once. The cleared flag turns a later disable into a no-op.
    OnDisable();
    if (GameObject* effect = _dieVFX.Get()) {
        Instantiate(effect, GetTransform()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    Destroy(GetGameObject());
}

// ---- The player's tower ----

float Tower::BaseHealth() const {
    return PlayerBaseHealth(*_towerData);
}

void Tower::ShowLevel(int band, int level) {
    if (_towerCanvas) _towerCanvas->SetLevel(band, level);
}

void Tower::SetGridCell(GridCell* cell) {
    _gridCell = cell;
    // Joins the list that PreapareBeforeDestroy leaves again, so the two calls must stay paired.
    if (BuildingManager::Instance) BuildingManager::Instance->AddTower(this);
}

void Tower::ShowCanMerge() {
    if (_canMergeVFX) _canMergeVFX->SetActive(true);
}

void Tower::DisableShowCanMerge() {
    if (_canMergeVFX) _canMergeVFX->SetActive(false);
}

void Tower::PreapareBeforeDestroy() {
    TowerBase::PreapareBeforeDestroy();
    if (BuildingManager::Instance) BuildingManager::Instance->RemoveTower(this);
}

void Tower::OnTap() {
    BuildingManager* building = BuildingManager::Instance;
    if (!building || !building->CurrentButton() || !_towerData) return;
    const TowerUIButton* card = building->CurrentButton();
    const Tower* offered = card->CurrentTower();
    // Kinds are compared, not records, so a card can merge into a later stage of its kind. Levels
    // and money are left to MergeFromCard.
    if (!offered || !offered->Data() || offered->Data()->TowerType != _towerData->TowerType) return;
    if (MergeManager::Instance)
        MergeManager::Instance->MergeFromCard(this, GetTransform()->Position());
}

// ---- The opponent's tower ----

float EnemyTower::BaseHealth() const {
    // The card's level shapes the base only; ApplyLevelHealth multiplies the tower's own level
    // factor on top.
    return EnemyBaseHealth(*_towerData, _cardLevel);
}

void EnemyTower::SetGridCell(GridCell* cell) {
    // Only the link is stored; no manager is told here, unlike for the player's tower.
    _gridCell = cell;
}

void EnemyTower::PreapareBeforeDestroy() {
    TowerBase::PreapareBeforeDestroy();
    if (EnemyBuildingManager::Instance) EnemyBuildingManager::Instance->RemoveTower(this);
}

void EnemyTower::ShowLevelUp() {
    // Switches on an effect already in place, where the base class spawns a copy.
    if (_levelUpVFX) _levelUpVFX->SetActive(true);
}

}  // namespace ps
