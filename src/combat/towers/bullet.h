// Bullets: BulletSimple from the player's towers, EnemyBulletSimple from the opponent's, over one
// body. A bullet is aimed once and flies straight; a plain one ends on its first collision,
// hurting the opposing unit or structure it hit (never a base), or every one around the hit
// (area damage); a ricochet bullet is a trigger that hurts the first opposing unit it passes
// and sends a weaker copy on to the nearest other unit. Every bullet also ends once it leaves
// the field or outlives its lifetime, so a miss never flies for ever.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/enums.h"
#include "content/side.h"
#include "match/health.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ps {

// A bounce's damage: 70 % of the hit before, rounded to two decimals, ties to even.
float BounceDamage(float dmg);

class BulletBase : public Component {
public:
    Side GetSide() const { return _side; }
    float Damage() const { return _dmg; }
    bool IsAoe() const { return _isAoe; }
    bool IsRicoshet() const { return _isRicoshet; }
    int CurrentRicoshetCount() const { return _currentRicoshetCount; }
    HealthBase* LastTarget() const { return _lastTarget.Get(); }

    // Aims at the unit's position plus its aiming offset and flies there in a straight line.
    void SetTarget(HealthBase* enemy);
    void SetAOE(float radius);
    // Makes this a ricochet bullet: a trigger that bounces `count` times in all.
    void SetRicoshet(int count, int currentRicoshetCount, BulletBase* bullet);
    void SetCanUseBullet() { _canUseBullet = true; }
    void SetLastTarget(HealthBase* target) { _lastTarget = target; }
    void SetDmg(float dmg) { _dmg = dmg; }

    void ResetForReuse() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Scene values (template-set).
    float _dmg = 0.0f;
    float _speed = 0.0f;
    Ref<Transform> _target;
    Ref<Rigidbody> _rb;
    Ref<GameObject> _vfxOnHit;
    Ref<Collider> _collider;
    Ref<HealthBase> _lastTarget;
    Ref<BulletBase> _bulletPrafab;
    int _currentRicoshetCount = 0;
    bool _canUseBullet = false;
    bool _isAoe = false;
    float _aoeRadius = 0.0f;
    bool _isRicoshet = false;
    int _ricoshetCount = 0;
    Ref<GameObject> _ricoshetBullet;
    // Seconds a bullet may fly, and the field's half extents (x, z) beyond which it ends.
    float _lifetime = 0.0f;
    glm::vec2 _fieldHalfSize{0.0f};
    // The card name of the tower that fired, for the record of deaths.
    std::string _source;
    // The firing tower's kind, for the sound of the landing; set with every shot, so off the list.
    TowerType _towerType = TowerType::Axe;

protected:
    explicit BulletBase(Side side) : _side(side) {}

    template <class V>
    void BulletFields(V& v) {
        v("_dmg", _dmg);
        v("_speed", _speed);
        v("_target", _target);
        v("_rb", _rb);
        v("_vfxOnHit", _vfxOnHit);
        v("_collider", _collider);
        v("_lastTarget", _lastTarget);
        v("_bulletPrafab", _bulletPrafab);
        v("_currentRicoshetCount", _currentRicoshetCount);
        v("_canUseBullet", _canUseBullet);
        v("_isAoe", _isAoe);
        v("_aoeRadius", _aoeRadius);
        v("_isRicoshet", _isRicoshet);
        v("_ricoshetCount", _ricoshetCount);
        v("_ricoshetBullet", _ricoshetBullet);
        v("_lifetime", _lifetime);
        v("_fieldHalfSize", _fieldHalfSize);
        v("_source", _source);
    }

    // The opposing side's health on `object`.
    virtual HealthBase* OpposingHealth(const GameObject& object) const = 0;
    // The opposing side's unit nearest to this bullet other than `exclude`.
    virtual HealthBase* NextTarget(const HealthBase* exclude) const = 0;
    // The opponent's bounces keep the template's damage.
    virtual bool BouncesWeaken() const { return true; }

private:
    // The opposing health a hit on `object` may hurt: bases are never hurt by bullets.
    HealthBase* Victim(const GameObject& object) const;
    void SetDamage(HealthBase& unit);
    void SetDamageToEnemyAoE(HealthBase& unit);
    void SpawnRicoshetBullet();
    void End();

    const Side _side;
    float _age = 0.0f;
    bool _ended = false;
    // The blast's colliders, a list kept with its room: area hits come every few shots.
    std::vector<Collider*> _inBlast;
};

class BulletSimple final : public BulletBase {
    PS_COMPONENT(BulletSimple)

    BulletSimple() : BulletBase(Side::Player) {}

    template <class V>
    void Fields(V& v) {
        BulletFields(v);
    }

private:
    HealthBase* OpposingHealth(const GameObject& object) const override;
    HealthBase* NextTarget(const HealthBase* exclude) const override;
};

class EnemyBulletSimple final : public BulletBase {
    PS_COMPONENT(EnemyBulletSimple)

    EnemyBulletSimple() : BulletBase(Side::Opponent) {}

    template <class V>
    void Fields(V& v) {
        BulletFields(v);
    }

private:
    HealthBase* OpposingHealth(const GameObject& object) const override;
    HealthBase* NextTarget(const HealthBase* exclude) const override;
    bool BouncesWeaken() const override { return false; }
};

}  // namespace ps
