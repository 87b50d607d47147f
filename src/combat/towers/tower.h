// Towers on the field, one per build cell: Tower on the player's side, EnemyTower on the
// opponent's, over one shared body: a tower's set-up from its card record at a level, its
// level-ups, heals and death, and its attack cycle (tower_attack.cpp): the units in its range,
// the prepared attack, the shot at the attack clip's event, and the reload.
#pragma once

#include <vector>

#include "combat/bases/bot_animation.h"
#include "combat/towers/bullet.h"
#include "combat/towers/fire_trigger.h"
#include "content/records.h"
#include "content/side.h"
#include "match/health.h"
#include "platform/anim/animation_curve.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_modifier.h"
#include "platform/physics/collider.h"
#include "platform/time/task.h"
#include "platform/ui/graphic.h"

namespace ps {

// Named by reference only: the field walks that need it are in tower.cpp.
class GridCell;

// The small level label over a player tower: one label per level band.
class TowerCanvas final : public Component {
    PS_COMPONENT(TowerCanvas)

    template <class V>
    void Fields(V& v) {
        v("_rarityLevelTexts", _rarityLevelTexts);
    }

    // Shows only the label of band `rarity`, with `level` on it.
    void SetLevel(int rarity, int level);

    std::vector<Ref<Text>> _rarityLevelTexts;
};

class TowerBase : public Component {
public:
    Side GetSide() const { return _side; }
    // The tower's own health, of its side's kind.
    HealthBase* HealthComponent() const { return TowerHealth(); }
    TowerData* Data() const { return _towerData; }
    GridCell* Cell() const { return _gridCell.Get(); }
    int CurrentLevel() const { return _currentLevel; }
    GameObject* CurrentVisual() const { return _currentVisual.Get(); }
    float FireRate() const { return _fireRate; }
    float RangeRadius() const { return _rangeCollider ? _rangeCollider->Radius() : 0.0f; }
    int RicoshetCount() const { return _ricoshetCount; }
    bool IsRicoshet() const { return _isRicoshet; }
    bool IsAOEDamage() const { return _isAOEDamage; }
    float AoeRadius() const { return _aoeRadius; }
    bool SecondTarget() const { return _secondTarget; }
    HealthBase* CurrentTarget() const { return _currentTarget.Get(); }
    HealthBase* CurrentTargetSecond() const { return _currentTargetSecond.Get(); }
    bool IsReadyToShoot() const { return _isReadyToShoot; }
    bool IsReloading() const { return _isReloading; }
    // The game time the running reload ends at; meaningless while not reloading.
    double ReloadEnds() const { return _reloadEnds; }
    const std::vector<Ref<HealthBase>>& Enemies() const { return _enemies; }

    // Sets the tower up at `level` (at most kMaxSetupLevel); a tower already above 9 ignores it.
    // `merge` picks the merge animation over the spawn one.
    void SetupTowerWithParams(int level, bool merge);
    // Raises the level by `value` (no cap) and works the level's stats out afresh from the
    // record, keeping the share of health the tower had.
    void AddLevel(int value);
    // Adds `percent` (a fraction) of start health, capped at start health.
    void Heal(float percent);
    void ResetCell();
    // Collider and modifier volume off, and out of its side's list: before every destruction.
    virtual void PreapareBeforeDestroy();

    // The attack cycle.
    // Makes a stage's character the active one: its animator, muzzle and bullet.
    void UpdateChar(Transform* character, Animator* animator, Transform* gunPosition,
                    BulletBase* bullet);
    // Copies of the bullet and its hit burst made ahead, for a bullet new to this tower.
    void ReserveShots(BulletBase& bullet);
    // The shot, at the attack clip's event: a bullet at each target, then the reload.
    void Attack();
    // The range trigger's contacts, handed on by its TowerRange.
    void OnRangeEnter(Collider& other);
    void OnRangeExit(Collider& other);

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Scene values (template-set).
    TowerData* _towerData = nullptr;
    float _currentHealth = 0.0f;
    Ref<GameObject> _levelUpVFX;
    Ref<GameObject> _dieVFX;
    Ref<GridCell> _gridCell;
    Ref<Collider> _collider;
    float _fireRate = 0.0f;
    Ref<NavModifier> _navMeshModifier;
    Ref<Collider> _rangeCollider;
    std::vector<Ref<GameObject>> _visual;  // the three stages
    int _currentLevel = 0;
    Ref<GameObject> _currentVisual;
    float _baseOffsetY = 0.0f;
    int _ricoshetCount = 0;
    bool _isRicoshet = false;
    bool _isAOEDamage = false;
    float _aoeRadius = 0.0f;
    bool _secondTarget = false;
    float _timeToShowAnim = 0.0f;
    AnimationCurve _spawnCurve;
    AnimationCurve _mergeCurve;
    Ref<Transform> _gunPosition;
    Ref<BulletBase> _bullet;
    Ref<AnimationController> _animationController;
    Ref<Transform> _char;
    Ref<HealthBase> _currentTarget;
    Ref<HealthBase> _currentTargetSecond;
    std::vector<Ref<HealthBase>> _enemies;
    Ref<FireTrigger> _fireObject;
    bool _isReadyToShoot = false;
    // From a shot until its reload has run: units entering meanwhile wait for it.
    bool _isReloading = false;
    // The longest an attack clip runs before its event: past it the reload comes regardless.
    float _attackClipLength = 0.0f;

protected:
    explicit TowerBase(Side side) : _side(side) {}

    template <class V>
    void TowerFields(V& v) {
        v("_towerData", _towerData);
        v("_currentHealth", _currentHealth);
        v("_levelUpVFX", _levelUpVFX);
        v("_dieVFX", _dieVFX);
        v("_gridCell", _gridCell);
        v("_collider", _collider);
        v("_fireRate", _fireRate);
        v("_navMeshModifier", _navMeshModifier);
        v("_rangeCollider", _rangeCollider);
        v("_visual", _visual);
        v("_currentLevel", _currentLevel);
        v("_currentVisual", _currentVisual);
        v("_baseOffsetY", _baseOffsetY);
        v("_ricoshetCount", _ricoshetCount);
        v("_isRicoshet", _isRicoshet);
        v("_isAOEDamage", _isAOEDamage);
        v("_aoeRadius", _aoeRadius);
        v("_secondTarget", _secondTarget);
        v("_timeToShowAnim", _timeToShowAnim);
        v("_spawnCurve", _spawnCurve);
        v("_mergeCurve", _mergeCurve);
        v("_gunPosition", _gunPosition);
        v("_bullet", _bullet);
        v("_animationController", _animationController);
        v("_char", _char);
        v("_currentTarget", _currentTarget);
        v("_currentTargetSecond", _currentTargetSecond);
        v("_enemies", _enemies);
        v("_fireObject", _fireObject);
        v("_isReadyToShoot", _isReadyToShoot);
        v("_isReloading", _isReloading);
        v("_attackClipLength", _attackClipLength);
    }

    virtual HealthBase* TowerHealth() const = 0;
    // Level-1 health before the level's factor.
    virtual float BaseHealth() const = 0;
    virtual void ShowLevel(int /*band*/, int /*level*/) {}
    virtual void ShowLevelUp();
    // The opponent's plates keep their ricochet switch in the second band.
    virtual bool SecondBandSwitchesRicochet() const { return true; }
    // The opposing unit's health behind a collider entering the range, or null.
    virtual HealthBase* TargetOf(const Collider& other) const = 0;
    // The card level the shot's damage grows with.
    virtual int DamageCardLevel() const = 0;
    // The player's towers take a second target on entry and let a leaving one go at once; the
    // opponent's only track their current target so.
    virtual bool TracksSecondTarget() const { return true; }
    // The opponent's characters face their side's -z at rest (their models turned half round),
    // so they turn their back axis to the target.
    virtual bool FacesBackward() const { return false; }

private:
    void SetupTower();
    void ActivateWithLevel();
    void ApplyLevelHealth();
    void ActiveUpgradeByType();
    void ApplyUpgradeRow(int band);
    void ShowStage(int band);
    float StageHeight() const;
    Task ShowAnim(const AnimationCurve* curve);
    void Die();
    void PrepareAttack();
    void PlayAnimationFighter();
    void Fire(HealthBase& target);
    void ShowFireZone(bool shown);
    void PlayIdle();
    void RestartReload(float seconds);
    Task Reload(float seconds);

    const Side _side;
    TaskSlot _showTask{this};
    TaskSlot _reloadTask{this};
    double _reloadEnds = 0.0;
    bool _listening = false;
};

class Tower final : public TowerBase {
    PS_COMPONENT_DECLARE(Tower)

    Tower() : TowerBase(Side::Player) {}

    template <class V>
    void Fields(V& v) {
        v("_playerHealth", _playerHealth);
        TowerFields(v);
        v("_canMergeVFX", _canMergeVFX);
        v("_towerCanvas", _towerCanvas);
    }

    PlayerHealth* GetPlayerHealth() const { return _playerHealth.Get(); }
    // Stores the cell and joins the player's list of towers.
    void SetGridCell(GridCell* cell);
    void ShowCanMerge();
    void DisableShowCanMerge();
    bool ShowsCanMerge() const { return _canMergeVFX && _canMergeVFX->ActiveSelf(); }
    void PreapareBeforeDestroy() override;
    // With a card of this tower's kind selected, merges the card into this tower.
    void OnTap() override;

    Ref<PlayerHealth> _playerHealth;
    Ref<GameObject> _canMergeVFX;
    Ref<TowerCanvas> _towerCanvas;

private:
    HealthBase* TowerHealth() const override { return _playerHealth.Get(); }
    float BaseHealth() const override;
    void ShowLevel(int band, int level) override;
    HealthBase* TargetOf(const Collider& other) const override;
    int DamageCardLevel() const override { return _towerData ? _towerData->UpgradeNumber : 0; }
};

class EnemyTower final : public TowerBase {
    PS_COMPONENT_DECLARE(EnemyTower)

    EnemyTower() : TowerBase(Side::Opponent) {}

    template <class V>
    void Fields(V& v) {
        v("_enemyHealth", _enemyHealth);
        TowerFields(v);
        v("_cardLevel", _cardLevel);
    }

    EnemyHealth* GetEnemyHealth() const { return _enemyHealth.Get(); }
    void SetCardLevel(int level) { _cardLevel = level; }
    // Stores the cell only: the opponent's building lists its towers itself.
    void SetGridCell(GridCell* cell);
    void PreapareBeforeDestroy() override;

    Ref<EnemyHealth> _enemyHealth;
    int _cardLevel = 0;

private:
    HealthBase* TowerHealth() const override { return _enemyHealth.Get(); }
    float BaseHealth() const override;
    // Its level-up effect is a part of the tower, shown rather than copied.
    void ShowLevelUp() override;
    bool SecondBandSwitchesRicochet() const override { return false; }
    HealthBase* TargetOf(const Collider& other) const override;
    int DamageCardLevel() const override { return _cardLevel; }
    bool TracksSecondTarget() const override { return false; }
    bool FacesBackward() const override { return true; }
};

// Hands the range trigger's contacts (on its own child object) to the tower.
class TowerRange final : public Component {
    PS_COMPONENT(TowerRange)

    template <class V>
    void Fields(V& v) {
        v("_tower", _tower);
    }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Ref<TowerBase> _tower;
};

// The character on one visual stage: when shown, it makes itself the tower's active character.
class TowerChar final : public Component {
    PS_COMPONENT(TowerChar)

    template <class V>
    void Fields(V& v) {
        v("_tower", _tower);
        v("_towerEnemy", _towerEnemy);
        v("_animator", _animator);
        v("_gunPosition", _gunPosition);
        v("_bullet", _bullet);
        v("_bulletEnemy", _bulletEnemy);
    }

    void OnEnable() override;

    Ref<Tower> _tower;
    Ref<EnemyTower> _towerEnemy;
    Ref<Animator> _animator;
    Ref<Transform> _gunPosition;
    Ref<BulletSimple> _bullet;
    Ref<EnemyBulletSimple> _bulletEnemy;
};

// Next to a character's animator: the attack clip's "OnAttack" event fires the tower.
class AnimationEventHelper final : public Component, public AnimationEventReceiver {
    PS_COMPONENT(AnimationEventHelper)

    template <class V>
    void Fields(V& v) {
        v("_tower", _tower);
        v("_towerEnemy", _towerEnemy);
    }

    void OnAttack();
    bool OnAnimationEvent(std::string_view method) override;

    Ref<Tower> _tower;
    Ref<EnemyTower> _towerEnemy;
};

}  // namespace ps
