/*
 * Carries a bullet from aiming to its end and settles what it hits. SetTarget gives it a single
 * velocity, and Update ends it by age or by position. Plain bullets hit through OnCollisionEnter
 * and ricochet bullets through OnTriggerEnter; a hit on an opposing unit goes to SetDamage, which
 * hurts that unit or everything in the blast. End sets _ended, which shuts out later updates and
 * hits until ResetForReuse clears it. The two subclasses decide which health is opposing and which
 * roster supplies the next ricochet target.
 */
#include "combat/towers/bullet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "match/sounds.h"
#include "match/unit_roster.h"
#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/time/time.h"

namespace ps {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
// Area damage hurts each health once; a blast wider than this many units is not expected.
constexpr std::size_t kMostAreaVictims = 64;

bool IsBaseOrWall(const GameObject& object) {
    return object.CompareTag("Wall") || object.CompareTag("EnemyBase") ||
           object.CompareTag("PlayerBase");
}

}  // namespace

// A hit of 20 bounces on as 14, and 9.99 gives 699.3 hundredths, rounded to 699, so 6.99.
float BounceDamage(float dmg) {
    const float hundredths = (dmg + dmg * -0.3f) * 100.0f;
    // nearbyint rounds ties to even in the default rounding mode.
    return std::nearbyint(hundredths) / 100.0f;
}

// ---- Aiming and arming ----

void BulletBase::SetTarget(HealthBase* enemy) {
    if (!enemy) return;
    Transform* unit = enemy->GetTransform();
    _target = unit;
    const glm::vec3 aim = unit->Position() + enemy->OffsetForBullet();
    Transform* self = GetTransform();
    // A bullet already at the aiming point has no direction to look in, so it keeps its present
    // facing and flies along that.
    if (glm::distance(aim, self->Position()) > 1e-5f) self->LookAt(aim);
    if (Rigidbody* body = _rb.Get()) body->SetVelocity(self->Forward() * _speed);
}

void BulletBase::SetAOE(float radius) {
    _isAoe = true;
    _aoeRadius = radius;
}

void BulletBase::SetRicoshet(int count, int currentRicoshetCount, BulletBase* bullet) {
    _isRicoshet = true;
    _bulletPrafab = bullet;
    _ricoshetCount = count;
    _currentRicoshetCount = currentRicoshetCount;
    // As a trigger the bullet reports contacts to OnTriggerEnter, the only handler that acts on
    // ricochet bullets.
    if (Collider* collider = _collider.Get()) collider->SetTrigger(true);
}

// ---- Flight ----

void BulletBase::ResetForReuse() {
    // Without this a reused bullet would still count as ended and ignore every update and hit.
    _age = 0.0f;
    _ended = false;
}

void BulletBase::Update() {
    if (_ended) return;
    _age += GetTime().DeltaTime();
    const glm::vec3 at = GetTransform()->Position();
    // The y of the half size is compared with world z: with (10, 20), a bullet at z = -21 is
    // outside. A half size x of 0 turns this check off, as a lifetime of 0 does for the age check.
    const bool outside = _fieldHalfSize.x > 0.0f &&
                         (std::abs(at.x) > _fieldHalfSize.x || std::abs(at.z) > _fieldHalfSize.y);
    if ((_lifetime > 0.0f && _age >= _lifetime) || outside) End();
}

// ---- Hits ----

HealthBase* BulletBase::Victim(const GameObject& object) const {
    if (IsBaseOrWall(object)) return nullptr;
    return OpposingHealth(object);
}

void BulletBase::OnCollisionEnter(const Collision& collision) {
    if (_ended || _isRicoshet || !collision.gameObject) return;
    if (HealthBase* unit = Victim(*collision.gameObject)) {
        SetDamage(*unit);
        _lastTarget = unit;
    }
    // The effect and the end below follow any collision, also one that hurt nobody.
    if (GameObject* effect = _vfxOnHit.Get()) {
        const glm::vec3 at =
            collision.contacts.empty() ? GetTransform()->Position() : collision.contacts[0].point;
        Spawn(effect, at, kNoRotation);
    }
    End();
}

void BulletBase::OnTriggerEnter(Collider& other) {
    // A ricochet bullet stays inert until _canUseBullet is set.
    if (_ended || !_canUseBullet || !_isRicoshet) return;
    const GameObject& object = *other.GetGameObject();
    // A wall or base stops the chain here, with no damage and no further bullet.
    if (IsBaseOrWall(object)) {
        End();
        return;
    }
    HealthBase* unit = OpposingHealth(object);
    // A bounced copy starts where the last unit was hit and may touch it again at once; that unit
    // is passed through.
    if (!unit || unit == _lastTarget.Get()) return;
    // Recorded before the spawn below, which leaves this unit out of its search and hands it to
    // the copy.
    _lastTarget = unit;
    SetDamage(*unit);
    if (GameObject* effect = _vfxOnHit.Get())
        Spawn(effect, GetTransform()->Position(), kNoRotation);
    // With a count of 2, the bullets carrying 0 and 1 each send a copy on and the one carrying 2
    // does not, so a chain makes up to three hits.
    if (_currentRicoshetCount < _ricoshetCount) SpawnRicoshetBullet();
    End();
}

void BulletBase::SetDamage(HealthBase& unit) {
    sound::TowerHit(_towerType);
    if (_isAoe) {
        SetDamageToEnemyAoE(unit);
    } else {
        unit.GetDamage(_dmg, _source);
    }
}

// Everything opposing within the radius takes the full damage, each health once however many
// of its colliders the sphere meets.
void BulletBase::SetDamageToEnemyAoE(HealthBase& unit) {
    PhysicsWorld* world = PhysicsWorld::Of(*this);
    if (!world) return;
    // Brings the physics world up to date with the transforms before the overlap reads positions.
    // The sphere is centred on the unit that was hit, not on the bullet.
    world->SyncTransforms();
    world->OverlapSphere(unit.GetTransform()->Position(), _aoeRadius, _inBlast);
    std::array<HealthBase*, kMostAreaVictims> hurt{};
    std::size_t count = 0;
    for (Collider* collider : _inBlast) {
        HealthBase* health = Victim(*collider->GetGameObject());
        if (!health ||
            std::find(hurt.begin(), hurt.begin() + count, health) != hurt.begin() + count)
            continue;
        if (count < hurt.size()) hurt[count++] = health;
        health->GetDamage(_dmg, _source);
    }
}

// The next bullet of the chain flies from here to the nearest other unit.
void BulletBase::SpawnRicoshetBullet() {
    _currentRicoshetCount += 1;
    if (_currentRicoshetCount > _ricoshetCount) return;
    HealthBase* next = NextTarget(_lastTarget.Get());
    // With no other unit to fly to, the chain ends with this bullet.
    if (!next) return;
    if (next == _lastTarget.Get()) Log::Error("Wrong Target");
    BulletBase* original = _bulletPrafab.Get();
    if (!original) return;
    GameObject* copy = Spawn(original->GetGameObject(), GetTransform()->Position(), kNoRotation);
    auto* bullet = copy ? copy->GetComponent<BulletBase>() : nullptr;
    if (!bullet) return;
    bullet->_lastTarget = _lastTarget;
    bullet->_source = _source;
    bullet->_towerType = _towerType;
    bullet->SetTarget(next);
    // The template is handed on as well, so the copy can spawn its own successor from it.
    bullet->SetRicoshet(_ricoshetCount, _currentRicoshetCount, original);
    bullet->_canUseBullet = true;
    // Only a weakening side overwrites the damage; otherwise the copy keeps what it was spawned
    // with.
    if (BouncesWeaken()) bullet->_dmg = BounceDamage(_dmg);
}

void BulletBase::End() {
    if (_ended) return;
    // Set before the despawn, so a further contact or a second call finds the bullet already
    // ended. The velocity is cleared so that the body does not keep its old speed.
    _ended = true;
    if (Rigidbody* body = _rb.Get()) body->SetVelocity(glm::vec3(0.0f));
    Despawn(GetGameObject());
}

// ---- The two sides ----

HealthBase* BulletSimple::OpposingHealth(const GameObject& object) const {
    return object.GetComponent<EnemyHealth>();
}

HealthBase* BulletSimple::NextTarget(const HealthBase* exclude) const {
    // A missing roster gives no target, which ends the chain in SpawnRicoshetBullet.
    return UnitRoster::EnemySide
               ? UnitRoster::EnemySide->ClosestUnitHealth(*GetTransform(), exclude)
               : nullptr;
}

HealthBase* EnemyBulletSimple::OpposingHealth(const GameObject& object) const {
    return object.GetComponent<PlayerHealth>();
}

HealthBase* EnemyBulletSimple::NextTarget(const HealthBase* exclude) const {
    return UnitRoster::PlayerSide
               ? UnitRoster::PlayerSide->ClosestUnitHealth(*GetTransform(), exclude)
               : nullptr;
}

}  // namespace ps
