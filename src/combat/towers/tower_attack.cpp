// The attack cycle of a tower: the opposing units in its range, the prepared attack, the shot
// at the attack clip's event and the reload that always follows, on both sides.
#include <algorithm>

#include "combat/towers/tower.h"
#include "combat/towers/tower_stats.h"
#include "combat/towers/tower_targets.h"
#include "match/combat_layers.h"
#include "match/sounds.h"
#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/random/random.h"
#include "platform/time/time.h"

namespace ps {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

bool Gone(const Ref<HealthBase>& entry) {
    return !entry;
}

}  // namespace

// ---- The active character ----

void TowerBase::UpdateChar(Transform* character, Animator* animator, Transform* gunPosition,
                           BulletBase* bullet) {
    _char = character;
    _gunPosition = gunPosition;
    if (AnimationController* controller = _animationController.Get()) {
        controller->_animator = animator;
        controller->PlayAnimation(BotAnimation::Idle);
    }
    if (bullet && bullet != _bullet.Get()) ReserveShots(*bullet);
    _bullet = bullet;
    if (FireTrigger* zone = _fireObject.Get(); zone && character)
        zone->GetTransform()->SetParent(character, false);
}

// Bullets and hit bursts of one tower in flight at once, at most: copies made with the tower (or
// its new stage), since a copy made mid-fight is a deep copy in the tick.
constexpr int kBulletsInFlight = 3;
constexpr int kHitsInFlight = 6;

void TowerBase::ReserveShots(BulletBase& bullet) {
    Scene* scene = GetScene();
    if (!scene->IsLive()) return;
    scene->Pool().Reserve(bullet.GetGameObject(), kBulletsInFlight);
    scene->Pool().Reserve(bullet._vfxOnHit.Get(), kHitsInFlight);
}

// The character turns to its current target in the horizontal plane.
void TowerBase::Update() {
    Transform* character = _char.Get();
    HealthBase* target = _currentTarget.Get();
    if (!character || !target) return;
    glm::vec3 to = target->GetTransform()->Position() - GetTransform()->Position();
    to.y = 0.0f;
    if (glm::dot(to, to) < 1e-8f) return;
    character->LookAt(character->Position() + (FacesBackward() ? -to : to));
}

// ---- Tracking the range ----

void TowerBase::OnRangeEnter(Collider& other) {
    HealthBase* unit = TargetOf(other);
    if (!unit) return;
    if (!TracksSecondTarget()) {
        _enemies.emplace_back(unit);
        if (!_currentTarget) {
            _currentTarget = unit;
            _isReadyToShoot = true;
            PrepareAttack();
        } else if (_isReadyToShoot) {
            PrepareAttack();
        }
        return;
    }
    if (_enemies.empty()) _isReadyToShoot = true;
    _enemies.emplace_back(unit);
    if (!_currentTarget) {
        _currentTarget = unit;
        _isReadyToShoot = true;
    } else if (_secondTarget && !_currentTargetSecond) {
        _currentTargetSecond = unit;
        _isReadyToShoot = true;
    }
    if (_isReadyToShoot) PrepareAttack();
}

void TowerBase::OnRangeExit(Collider& other) {
    HealthBase* unit = TargetOf(other);
    if (unit) {
        auto it = std::find(_enemies.begin(), _enemies.end(), unit);
        if (it != _enemies.end()) {
            _enemies.erase(it);
            std::erase_if(_enemies, Gone);
            if (_currentTarget.Get() == unit) {
                _currentTarget.Reset();
                _isReadyToShoot = true;
                PrepareAttack();
            } else if (TracksSecondTarget() && _currentTargetSecond.Get() == unit) {
                _currentTargetSecond.Reset();
                _isReadyToShoot = true;
                PrepareAttack();
            }
        }
    }
    if (_enemies.empty()) {
        if (_fireObject) {
            PlayIdle();
            ShowFireZone(false);
        }
        _currentTarget.Reset();
    }
}

// ---- Preparing an attack ----

// A unit entering or a target leaving makes the tower ready, but after a shot it fires again
// only once the reload has run, however many units come in meanwhile.
void TowerBase::PrepareAttack() {
    if (!_isReadyToShoot || _isReloading) return;
    _isReadyToShoot = false;
    DropGoneAndDead(_enemies);
    if (_enemies.empty()) {
        _currentTarget.Reset();
        _isReadyToShoot = true;
        if (_fireObject) {
            ShowFireZone(false);
            PlayIdle();
        }
        RestartReload(_fireRate);
        return;
    }
    if (!Alive(_currentTarget.Get())) {
        DropGoneAndDead(_enemies);
        // A current target that is also the second would draw both bullets to one unit.
        _currentTarget = DrawTarget(_enemies, nullptr, GetRandom());
        if (_currentTarget.Get() == _currentTargetSecond.Get()) _currentTargetSecond.Reset();
    }
    if (_secondTarget && !Alive(_currentTargetSecond.Get())) {
        _currentTargetSecond = DrawTarget(_enemies, _currentTarget.Get(), GetRandom());
    }
    if (_currentTarget || (_secondTarget && _currentTargetSecond)) {
        PlayAnimationFighter();
        return;
    }
    RestartReload(_fireRate);
}

// The clip's event fires the shot. Should it never come (a stage shown mid-clip plays Idle), the
// reload comes all the same once the clip would have ended, so the tower never falls silent.
void TowerBase::PlayAnimationFighter() {
    if (AnimationController* controller = _animationController.Get())
        controller->PlayAnimation(BotAnimation::Attack);
    ShowFireZone(true);
    RestartReload(_fireRate + _attackClipLength);
}

// ---- The shot ----

void TowerBase::Attack() {
    if (_currentTarget && _towerData) sound::TowerShot(_towerData->TowerType);
    if (HealthBase* target = _currentTarget.Get()) Fire(*target);
    if (_secondTarget) {
        HealthBase* second = _currentTargetSecond.Get();
        if (second && second != _currentTarget.Get()) Fire(*second);
    }
    _isReadyToShoot = true;
    _isReloading = true;
    PlayIdle();
    RestartReload(_fireRate);
}

// A tower without a bullet (the Grill) hurts through its fire zone alone.
void TowerBase::Fire(HealthBase& target) {
    BulletBase* original = _bullet.Get();
    if (!original || !_towerData) return;
    const Transform* muzzle = _gunPosition.Get();
    const glm::vec3 at = muzzle ? muzzle->Position() : GetTransform()->Position();
    GameObject* copy = Spawn(original->GetGameObject(), at, kNoRotation);
    auto* bullet = copy ? copy->GetComponent<BulletBase>() : nullptr;
    if (!bullet) return;
    bullet->_source = _towerData->Name;
    bullet->_towerType = _towerData->TowerType;
    bullet->SetTarget(&target);
    if (_isAOEDamage) {
        bullet->SetAOE(_aoeRadius);
    } else if (_isRicoshet) {
        bullet->SetRicoshet(_ricoshetCount, 0, original);
    }
    // From the template's damage, so a pooled copy never compounds an earlier shot's.
    bullet->SetDmg(ShotDamage(*_towerData, original->Damage(), _currentLevel, DamageCardLevel()));
    bullet->SetCanUseBullet();
}

void TowerBase::ShowFireZone(bool shown) {
    if (FireTrigger* zone = _fireObject.Get()) zone->GetGameObject()->SetActive(shown);
}

void TowerBase::PlayIdle() {
    if (AnimationController* controller = _animationController.Get())
        controller->PlayAnimation(BotAnimation::Idle);
}

// ---- The reload ----

void TowerBase::RestartReload(float seconds) {
    _reloadEnds = GetTime().GameTime() + static_cast<double>(seconds);
    _reloadTask.Start(Reload(seconds));
}

Task TowerBase::Reload(float seconds) {
    co_await WaitSeconds(seconds);
    _isReadyToShoot = true;
    _isReloading = false;
    PrepareAttack();
}

// ---- The sides' targets: opposing units only ----

HealthBase* Tower::TargetOf(const Collider& other) const {
    if (other.Layer() != static_cast<int>(CombatLayer::EnemyUnit)) return nullptr;
    return other.GetGameObject()->GetComponent<EnemyHealth>();
}

HealthBase* EnemyTower::TargetOf(const Collider& other) const {
    if (other.Layer() != static_cast<int>(CombatLayer::PlayerUnit)) return nullptr;
    return other.GetGameObject()->GetComponent<PlayerHealth>();
}

// ---- The range, the characters and the clip's event ----

void TowerRange::OnTriggerEnter(Collider& other) {
    if (TowerBase* tower = _tower.Get()) tower->OnRangeEnter(other);
}

void TowerRange::OnTriggerExit(Collider& other) {
    if (TowerBase* tower = _tower.Get()) tower->OnRangeExit(other);
}

void TowerChar::OnEnable() {
    Transform* character = _animator ? _animator->GetTransform() : GetTransform();
    if (Tower* tower = _tower.Get()) {
        tower->UpdateChar(character, _animator.Get(), _gunPosition.Get(), _bullet.Get());
    }
    if (EnemyTower* tower = _towerEnemy.Get()) {
        tower->UpdateChar(character, _animator.Get(), _gunPosition.Get(), _bulletEnemy.Get());
    }
}

void AnimationEventHelper::OnAttack() {
    if (Tower* tower = _tower.Get()) tower->Attack();
    if (EnemyTower* tower = _towerEnemy.Get()) tower->Attack();
}

bool AnimationEventHelper::OnAnimationEvent(std::string_view method) {
    if (method != "OnAttack") return false;
    OnAttack();
    return true;
}

}  // namespace ps
