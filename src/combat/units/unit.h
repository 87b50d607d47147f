// Units on the field: BotPlayer walks from the player's spawn points to the opponent's base,
// Enemy the other way, over one shared body. A unit is set up from its card record at a card
// level and a power, grows in over a second, walks the road on the navigation surface while it
// is complete, besieges the nearest opposing tower while it is blocked, hits the opposing base
// by its power, and on death pays its reward to the other side.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "combat/bases/bot_animation.h"
#include "combat/bases/tinted_model.h"
#include "combat/towers/tower.h"
#include "combat/units/skins.h"
#include "content/records.h"
#include "match/health.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_path.h"
#include "platform/physics/rigidbody.h"

namespace ps {

class UnitBase : public Component {
public:
    Side GetSide() const { return _side; }
    EnemyWaveParams* Params() const { return _params; }
    int Power() const { return _power; }
    float Damage() const { return _dmg; }
    float AttackRange() const { return _attackRange; }
    float Reward() const { return _reward; }
    bool IsAttack() const { return _isAttack; }
    bool IsDie() const { return _isDie; }
    TowerBase* TowerToAttack() const { return _towerToAttack.Get(); }
    const glm::vec3& NeedSize() const { return _needSize; }
    HealthBase* HealthComponent() const { return UnitHealth(); }
    // Seconds between strikes and walking speed, with the side's buffs.
    float Firerate() const { return _firerateBase * FirerateMultiplier(); }
    float Speed() const { return _speedBase * SpeedMultiplier(); }

    // The template's scale becomes the size to grow to; the unit starts from nothing.
    void CalculateSizeStart();
    // Set-up from the record (the template's own record, when it has one, prevails).
    void SetPararms(EnemyWaveParams* param);
    void SetTarget(Transform* target);
    // Power, health, damage and size from the power; the unit grows to its size over 1 s.
    void SetPower(int value);
    void AddPower(int value);
    void Heal(float percent);
    void UpdateSpeed();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Scene values (template-set).
    Ref<NavAgent> _agent;
    Ref<Rigidbody> _rb;
    Ref<GameObject> _dieParticle;
    Ref<AnimationController> _animController;
    Ref<Transform> _enemyBase;
    Ref<TowerBase> _towerToAttack;
    float _timeToShowDamage = 0.0f;
    glm::vec4 _color{1.0f, 0.0f, 0.0f, 1.0f};
    Ref<TintedModel> _renderer;
    Ref<EnemyActivateSkin> _skinController;
    float _firerateBase = 0.0f;
    float _dmg = 0.0f;
    float _speedBase = 0.0f;
    float _attackRange = 0.0f;
    float _reward = 0.0f;
    int _power = 0;
    EnemyWaveParams* _params = nullptr;
    glm::vec3 _startSize{1.0f};
    bool _isAttack = false;
    glm::vec3 _needSize{1.0f};
    bool _spawnAfterDeath = false;
    int _spawnAfterDeathCount = 0;
    Ref<GameObject> _enemyToSpawnAfterDeath;
    bool _spawnAfterDMG = false;
    float _dmgNeedToSpawn = 0.0f;
    float _dmgGet = 0.0f;
    int _spawnOnDmgCount = 0;
    Ref<GameObject> _enemyToSpawnAfterDMG;
    bool _isDie = false;
    bool _isFirstTarget = true;

protected:
    explicit UnitBase(Side side) : _side(side) {}

    template <class V>
    void UnitFields(V& v) {
        v("_agent", _agent);
        v("_rb", _rb);
        v("_dieParticle", _dieParticle);
        v("_animController", _animController);
        v("_enemyBase", _enemyBase);
        v("_towerToAttack", _towerToAttack);
        v("_timeToShowDamage", _timeToShowDamage);
        v("_color", _color);
        v("_renderer", _renderer);
        v("_skinController", _skinController);
        v("_firerateBase", _firerateBase);
        v("_dmg", _dmg);
        v("_speedBase", _speedBase);
        v("_attackRange", _attackRange);
        v("_reward", _reward);
        v("_power", _power);
        v("_params", _params);
        v("_startSize", _startSize);
        v("_isAttack", _isAttack);
        v("_needSize", _needSize);
        v("_spawnAfterDeath", _spawnAfterDeath);
        v("_spawnAfterDeathCount", _spawnAfterDeathCount);
        v("_enemyToSpawnAfterDeath", _enemyToSpawnAfterDeath);
        v("_spawnAfterDMG", _spawnAfterDMG);
        v("_dmgNeedToSpawn", _dmgNeedToSpawn);
        v("_dmgGet", _dmgGet);
        v("_spawnOnDmgCount", _spawnOnDmgCount);
        v("_enemyToSpawnAfterDMG", _enemyToSpawnAfterDMG);
        v("_isDie", _isDie);
        v("_isFirstTarget", _isFirstTarget);
    }

    // What the two sides do differently.
    virtual HealthBase* UnitHealth() const = 0;
    virtual int CardLevel() const = 0;
    virtual float FirerateMultiplier() const { return 1.0f; }
    virtual float SpeedMultiplier() const { return 1.0f; }
    // The agent's speed at set-up.
    virtual float SetupSpeed() const { return Speed(); }
    virtual int NextAvoidancePriority() const = 0;
    // The opponent's unit keeps its base when handed none.
    virtual bool IgnoresAbsentTarget() const { return false; }
    virtual TowerBase* ClosestTower(const glm::vec3& position) const = 0;
    virtual glm::vec3 TowerDestination(const TowerBase& tower, bool first) const;
    virtual const char* OpposingBaseTag() const = 0;
    virtual HealthBase* OpposingBaseHealth(GameObject& base) const = 0;
    virtual glm::quat ContactEffectRotation() const = 0;
    virtual void RemoveFromList() = 0;
    virtual void PayReward() = 0;
    virtual void Release(GameObject* original) = 0;
    // After the wait that follows a strike (`struck`: one landed); false ends the attack loop.
    virtual bool AfterStrikeWait(bool /*struck*/) { return true; }

private:
    bool Frozen() const;
    void Walk();
    void Besiege();
    void TakeTarget(TowerBase& tower);
    bool InRange(const TowerBase& tower) const;
    bool TowerStands(const TowerBase* tower) const;
    // The health of an opposing tower; none for a tower of this unit's own side.
    HealthBase* TowerHealth(const TowerBase& tower) const;
    void AttackToTower();
    void StopAttack();
    void Play(BotAnimation state);
    void UpdateSizeWithPower();
    void ShowScaleAnim();
    void ShowDamage(float dmg);
    void Die();
    void TraceDeath();
    std::string_view CardName() const { return _params ? std::string_view(_params->Name) : ""; }
    Task AttackWithRate();
    Task ScaleAnim(float duration);
    Task DestroyLater();

    const Side _side;
    NavPath _path;
    TaskSlot _dieTask{this};
    TaskSlot _attackTask{this};
    TaskSlot _scaleTask{this};
    bool _listening = false;
};

class BotPlayer final : public UnitBase {
    PS_COMPONENT(BotPlayer)

    BotPlayer() : UnitBase(Side::Player) {}

    template <class V>
    void Fields(V& v) {
        v("_playerHealth", _playerHealth);
        UnitFields(v);
    }

    PlayerHealth* GetPlayerHealth() const { return _playerHealth.Get(); }
    // None or Random: a variant drawn at random; else the variant of that type.
    void ActivateSkin(SkinType skinType);

    Ref<PlayerHealth> _playerHealth;

private:
    HealthBase* UnitHealth() const override { return _playerHealth.Get(); }
    int CardLevel() const override { return _params ? _params->UpgradeNumber : 0; }
    float FirerateMultiplier() const override;
    float SpeedMultiplier() const override;
    int NextAvoidancePriority() const override;
    TowerBase* ClosestTower(const glm::vec3& position) const override;
    const char* OpposingBaseTag() const override { return "EnemyBase"; }
    HealthBase* OpposingBaseHealth(GameObject& base) const override;
    glm::quat ContactEffectRotation() const override;
    void RemoveFromList() override;
    void PayReward() override;
    void Release(GameObject* original) override;
};

class Enemy final : public UnitBase {
    PS_COMPONENT(Enemy)

    Enemy() : UnitBase(Side::Opponent) {}

    template <class V>
    void Fields(V& v) {
        v("_enemyHealth", _enemyHealth);
        UnitFields(v);
    }

    EnemyHealth* GetEnemyHealth() const { return _enemyHealth.Get(); }

    Ref<EnemyHealth> _enemyHealth;

private:
    HealthBase* UnitHealth() const override { return _enemyHealth.Get(); }
    int CardLevel() const override;
    float FirerateMultiplier() const override;
    float SpeedMultiplier() const override;
    // An opponent unit walks at its record's speed until the next speed refresh.
    float SetupSpeed() const override { return _speedBase; }
    bool IgnoresAbsentTarget() const override { return true; }
    int NextAvoidancePriority() const override;
    TowerBase* ClosestTower(const glm::vec3& position) const override;
    glm::vec3 TowerDestination(const TowerBase& tower, bool first) const override;
    const char* OpposingBaseTag() const override { return "PlayerBase"; }
    HealthBase* OpposingBaseHealth(GameObject& base) const override;
    glm::quat ContactEffectRotation() const override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
    void RemoveFromList() override;
    void PayReward() override;
    void Release(GameObject* original) override;
    bool AfterStrikeWait(bool struck) override;
};

}  // namespace ps
