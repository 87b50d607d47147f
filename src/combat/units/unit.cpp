/*
 * Runs a unit from set-up to removal: each frame it walks the complete road to the opposing base
 * or besieges a tower, and it ends by touching that base or by dying. Set-up has an order:
 * CalculateSizeStart records the size that SetPararms copies, and SetPower then scales the damage
 * SetPararms worked out. Update chooses between Walk and Besiege, while strikes run in a task that
 * shares _isAttack and _towerToAttack with them. Both endings set _isDie first, so whichever comes
 * first shuts out the other. The two subclasses supply what differs by side.
 */
#include "combat/units/unit.h"

#include <algorithm>

#include "combat/towers/building_manager.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/buff_managers.h"
#include "combat/units/spawners.h"
#include "content/battle_settings.h"
#include "match/dynamic_screen.h"
#include "match/game_loop_manager.h"
#include "match/number_text.h"
#include "match/resource_manager.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/math/det_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/time/time.h"
#include "platform/trace/trace.h"

namespace ps {

namespace {

constexpr float kGrowSeconds = 1.0f;
// Comes on top of Firerate(): at 1.0 s per strike the full cycle is about 1.2 s.
constexpr float kPauseAfterStrike = 0.2f;
constexpr float kDestroyAfterDeath = 1.0f;
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
// glm takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// ---- Set-up ----

void UnitBase::CalculateSizeStart() {
    // The scale must be read before it is zeroed. A second call before the unit has grown would
    // record zero as the size to grow to.
    _needSize = GetTransform()->LocalScale();
    GetTransform()->SetLocalScale(glm::vec3(0.0f));
}

void UnitBase::SetPararms(EnemyWaveParams* param) {
    _path.Clear();
    if (!_params) _params = param;
    // The size at power 1, kept apart because UpdateSizeWithPower overwrites _needSize.
    _startSize = _needSize;
    // Drawn before the record check, so a unit without a record still takes its turn in the
    // spawner's sequence.
    const int priority = NextAvoidancePriority();
    if (!_params) return;
    const EnemyWaveParams& p = *_params;
    const float level = static_cast<float>(CardLevel());
    // Damage 10 with a multiplier of 0.1 at card level 3 gives 10 + 10 * 0.1 * 3 = 13; level 0
    // leaves the record's value. Health below follows the same formula.
    _dmg = p.Damage + p.Damage * p.DamageMultiplierCardLevel * level;
    _firerateBase = p.Firerate;
    _attackRange = p.AttackRange;
    _speedBase = p.Speed;
    if (NavAgent* agent = _agent.Get()) {
        // SetupSpeed rather than Speed: the opponent's unit starts without its side's buff, and
        // UpdateSpeed brings it in later.
        agent->SetSpeed(SetupSpeed());
        agent->SetAvoidancePriority(priority);
    }
    _reward = p.Reward;
    if (HealthBase* health = UnitHealth()) {
        health->Setup(p.Health + p.Health * p.HealthMultiplierCardLevel * level);
    }
}

void UnitBase::SetTarget(Transform* target) {
    // The opponent's unit keeps its old base here. The player's unit goes on to clear its base,
    // and Update then disables its agent.
    if (!target && IgnoresAbsentTarget()) return;
    _enemyBase = target;
    if (!target) return;
    if (NavAgent* agent = _agent.Get()) agent->SetDestination(target->Position());
}

void UnitBase::SetPower(int value) {
    _power = value;
    if (_params) {
        if (HealthBase* health = UnitHealth())
            health->Setup(_params->PowerStep * (_params->Health * static_cast<float>(value)));
        // Multiplies the current damage in place, so the call belongs once after each SetPararms:
        // damage 10 at power 3 and PowerStep 0.5 becomes 15, and a repeat would make it 22.5.
        // Health is worked out from the record and does not compound.
        _dmg = _dmg * static_cast<float>(_power) * _params->PowerStep;
    }
    UpdateSizeWithPower();
    ShowScaleAnim();
}

void UnitBase::AddPower(int value) {
    // Only the power and the size change here; damage and health stay. The added power counts when
    // the unit hits the opposing base.
    _power += value;
    UpdateSizeWithPower();
    ShowScaleAnim();
}

void UnitBase::UpdateSizeWithPower() {
    const float step = _params ? _params->PowerScaleStep : 0.0f;
    // Power 1 adds nothing; a step of 0.1 at power 3 adds 0.2 on each axis. Starting from
    // _startSize keeps repeated calls from piling up.
    const float s = step * static_cast<float>(_power - 1);
    _needSize = _startSize + glm::vec3(s);
}

void UnitBase::ShowScaleAnim() {
    _scaleTask.Start(ScaleAnim(kGrowSeconds));
}

// Each frame closes the fraction t / duration of the gap still left, so growth is not linear: from
// 0 to 1 in frames of 0.25 s the scale runs 0.25, 0.625, 0.906, 1. _needSize is read afresh each
// frame, so a size changed midway is still reached.
Task UnitBase::ScaleAnim(float duration) {
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        Transform* transform = GetTransform();
        const glm::vec3 s = transform->LocalScale();
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        transform->SetLocalScale(s + (_needSize - s) * k);
        co_await NextFrame();
    }
    // Lands exactly on the target, also when the duration is zero and the loop never runs.
    GetTransform()->SetLocalScale(_needSize);
}

void UnitBase::Heal(float percent) {
    if (HealthBase* health = UnitHealth()) health->Heal(percent);
}

void UnitBase::UpdateSpeed() {
    // The agent holds its own speed value, so a changed buff has no effect on walking until this
    // call hands it over.
    if (NavAgent* agent = _agent.Get()) agent->SetSpeed(Speed());
}

// ---- Health ----

// Listening pairs with being enabled, so a re-enabled unit never hears its death twice.
void UnitBase::OnEnable() {
    HealthBase* health = UnitHealth();
    if (!health || _listening) return;
    health->OnDie.Add(this, &UnitBase::Die);
    health->OnDamage.Add(this, &UnitBase::ShowDamage);
    _listening = true;
}

void UnitBase::OnDisable() {
    HealthBase* health = UnitHealth();
    // Removes only what OnEnable added; a unit that had no health when enabled has nothing to take
    // off.
    if (!health || !_listening) return;
    health->OnDie.Remove(this, &UnitBase::Die);
    health->OnDamage.Remove(this, &UnitBase::ShowDamage);
    _listening = false;
}

// ---- Movement and targeting, every frame ----

void UnitBase::Update() {
    // A dying unit stays in the scene until DestroyLater ends, so it must be kept from asking for
    // roads or targets.
    if (_isDie || Frozen()) return;
    NavAgent* agent = _agent.Get();
    Transform* base = _enemyBase.Get();
    if (!base) {
        if (agent) agent->SetEnabled(false);
        return;
    }
    if (!agent) return;
    // 1. A complete road to the base: walk it, whatever the unit was doing.
    if (agent->CalculateCompletePath(base->Position(), _path) &&
        _path.Status() == NavPathStatus::Complete) {
        Walk();
        return;
    }
    // 2. The road is blocked: go for the nearest opposing tower and strike it.
    Besiege();
}

// After the result time stands still: no step, strike or tower changes until the next scene,
// so the road asked for would be the one already held.
bool UnitBase::Frozen() const {
    const GameLoopManager* loop = GameLoopManager::Instance;
    // Both conditions are needed: a zero time scale before the result does not count as frozen,
    // nor does a finished match whose time still runs.
    return loop && loop->IsGameEnd() && GetTime().TimeScale() == 0.0f;
}

void UnitBase::Walk() {
    NavAgent* agent = _agent.Get();
    // Undoes the stop that Besiege sets while a tower is in range.
    agent->SetStopped(false);
    agent->SetPath(_path);
    // Forgetting the tower means that a road blocked again later leads to a fresh choice of the
    // nearest one.
    _towerToAttack.Reset();
    StopAttack();
    Play(BotAnimation::Walk);
}

void UnitBase::Besiege() {
    TowerBase* tower = _towerToAttack.Get();
    // A tower that has fallen is no target: pick the next one this frame rather than stand.
    if (tower && !TowerStands(tower)) {
        _towerToAttack.Reset();
        tower = nullptr;
    }
    if (!tower) {
        // Stops the old strikes before the search, so they end even when no tower is found.
        StopAttack();
        tower = ClosestTower(GetTransform()->Position());
        if (!tower) return;
        TakeTarget(*tower);
        // The range is first checked on the next frame; this one only sets the course.
        return;
    }
    NavAgent* agent = _agent.Get();
    if (InRange(*tower)) {
        agent->SetStopped(true);
        if (!_isAttack) {
            // Set before the task starts, because AttackWithRate loops only while the flag is
            // true.
            _isAttack = true;
            AttackToTower();
        }
        return;
    }
    // Not in range: on the way, or pushed out by the crowd, or stopped at a first target point
    // beyond reach. The last two walk (back) up to the tower itself; the attack loop keeps its
    // rhythm and strikes only within range.
    agent->SetStopped(false);
    // A unit already on its way keeps its destination, so a first target point in front of the
    // tower is not replaced until the unit arrives.
    if (_isAttack || agent->Arrived() || !agent->HasPath())
        agent->SetDestination(tower->GetTransform()->Position());
}

void UnitBase::TakeTarget(TowerBase& tower) {
    // The flag is used up by the first target taken; later ones get `first` as false.
    const bool first = _isFirstTarget;
    _isFirstTarget = false;
    _towerToAttack = &tower;
    NavAgent* agent = _agent.Get();
    agent->SetStopped(false);
    agent->SetDestination(TowerDestination(tower, first));
    Play(BotAnimation::Walk);
}

glm::vec3 UnitBase::TowerDestination(const TowerBase& tower, bool /*first*/) const {
    return tower.GetTransform()->Position();
}

bool UnitBase::InRange(const TowerBase& tower) const {
    // Measured between the two positions in all three axes, and inclusive: range 2 at distance 2
    // is within reach.
    return _attackRange >=
           glm::distance(tower.GetTransform()->Position(), GetTransform()->Position());
}

HealthBase* UnitBase::TowerHealth(const TowerBase& tower) const {
    return tower.GetSide() != _side ? tower.HealthComponent() : nullptr;
}

bool UnitBase::TowerStands(const TowerBase* tower) const {
    // Since TowerHealth gives null for a tower of the unit's own side, such a tower never counts
    // as standing.
    const HealthBase* health = tower ? TowerHealth(*tower) : nullptr;
    return health && !health->IsDie();
}

// ---- Attack ----

void UnitBase::AttackToTower() {
    // The running check keeps a single strike loop per unit, so damage is not dealt at double
    // rate.
    if (!_towerToAttack || _attackTask.IsRunning()) return;
    _attackTask.Start(AttackWithRate());
}

void UnitBase::StopAttack() {
    // Task and flag go together: Besiege starts a new loop only when _isAttack is false.
    _attackTask.Stop();
    _isAttack = false;
}

// The damage lands at the start of a cycle, followed by the Firerate wait and a short idle pause.
// Out of range the waits go on without a strike. The tower and the fire rate are read anew each
// time round, so a lost target or a changed buff takes effect in the next cycle.
Task UnitBase::AttackWithRate() {
    while (_isAttack && !_isDie) {
        TowerBase* tower = _towerToAttack.Get();
        const bool struck = tower && InRange(*tower);
        if (struck) {
            Play(BotAnimation::Attack);
            if (HealthBase* health = TowerHealth(*tower)) health->GetDamage(_dmg, CardName());
        }
        co_await WaitSeconds(Firerate());
        // Leaving here keeps _isAttack true; Update clears it through StopAttack once it finds the
        // tower gone or the road complete.
        if (!AfterStrikeWait(struck)) co_return;
        Play(BotAnimation::Idle);
        co_await WaitSeconds(kPauseAfterStrike);
    }
}

void UnitBase::Play(BotAnimation state) {
    if (AnimationController* controller = _animController.Get()) {
        // Walk calls this every frame, and the check keeps the running animation from being
        // restarted. The Idle between strikes is what lets the next Attack play again.
        if (controller->CurrentState() != state) controller->PlayAnimation(state);
    }
}

// ---- Contact with the opposing base ----

// A dead unit touches nothing, and a unit hits the base once: it is gone from then on.
void UnitBase::OnCollisionEnter(const Collision& collision) {
    if (_isDie || !collision.gameObject || !collision.gameObject->CompareTag(OpposingBaseTag()))
        return;
    // Set before the damage is dealt, so a Die call from here on returns at once: a unit spent on
    // the base pays no reward and releases no others.
    _isDie = true;
    if (HealthBase* health = OpposingBaseHealth(*collision.gameObject)) {
        // The base loses the unit's power, not its strike damage: a unit of power 3 takes 3.
        health->GetDamage(static_cast<float>(_power), CardName());
        if (GameObject* effect = _dieParticle.Get()) {
            const glm::vec3 at = collision.contacts.empty() ? GetTransform()->Position()
                                                            : collision.contacts[0].point;
            Instantiate(effect, at, ContactEffectRotation());
        }
    }
    StopAttack();
    RemoveFromList();
    Destroy(GetGameObject());
}

// ---- Hits and death ----

void UnitBase::ShowDamage(float dmg) {
    if (TintedModel* model = _renderer.Get()) model->Flash(_color, _timeToShowDamage);
    if (!_spawnAfterDMG) return;
    _dmgGet += dmg;
    // Reaching the threshold exactly is enough. With 50 needed, hits of 30 and 40 add up to 70:
    // the second one releases, and the extra 20 is not carried over.
    if (_dmgNeedToSpawn > _dmgGet) return;
    // The excess is dropped: at most one release per hit.
    _dmgGet = 0.0f;
    for (int i = 0; i < _spawnOnDmgCount; ++i)
        Release(_enemyToSpawnAfterDMG.Get());
}

// Dying stops every strike and every step at once.
void UnitBase::Die() {
    if (_isDie) return;
    // Ends Update, contact with the base and the strike loop, and keeps a second death event from
    // paying twice.
    _isDie = true;
    StopAttack();
    // Otherwise a unit killed while growing would go on growing during its death animation.
    _scaleTask.Stop();
    if (NavAgent* agent = _agent.Get()) {
        agent->SetStopped(true);
        agent->SetSpeed(0.0f);
        agent->SetEnabled(false);
    }
    if (Rigidbody* body = _rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
    }
    TraceDeath();
    PayReward();
    // Off the side's list before the releases below and well before the object goes, so the
    // spawner does not keep a dying unit for the extra second.
    RemoveFromList();
    if (_spawnAfterDeath && _spawnAfterDeathCount >= 1) {
        for (int i = 0; i < _spawnAfterDeathCount; ++i)
            Release(_enemyToSpawnAfterDeath.Get());
    }
    if (GameObject* effect = _dieParticle.Get())
        Instantiate(effect, GetTransform()->Position(), kNoRotation);
    if (AnimationController* controller = _animController.Get())
        controller->PlayAnimation(BotAnimation::Die);
    // The object outlives its death by a second, which gives the death animation time to show.
    _dieTask.Start(DestroyLater());
}

// The record of deaths: the side, the card, and the card name of what dealt the last hit.
void UnitBase::TraceDeath() {
    MatchTrace::Write(GetEngine(), "death", [&] {
        const HealthBase* health = UnitHealth();
        return nlohmann::json{{"side", SideName(_side)},
                              {"what", _params ? _params->Name : std::string()},
                              {"by", health ? health->LastHitBy() : std::string()}};
    });
}

Task UnitBase::DestroyLater() {
    co_await WaitSeconds(kDestroyAfterDeath);
    Destroy(GetGameObject());
}

// ---- The player's unit ----

void BotPlayer::ActivateSkin(SkinType skinType) {
    EnemyActivateSkin* skins = _skinController.Get();
    if (!skins) return;
    if (skinType == SkinType::None || skinType == SkinType::Random) {
        skins->ActivateRandomSkin();
    } else {
        skins->ActivateSkin(skinType);
    }
}

float BotPlayer::FirerateMultiplier() const {
    return PlayerBuffManager::Instance ? PlayerBuffManager::Instance->CurrentFirerateMultiplier()
                                       : 1.0f;
}

float BotPlayer::SpeedMultiplier() const {
    return PlayerBuffManager::Instance ? PlayerBuffManager::Instance->CurrentSpeedMultiplier()
                                       : 1.0f;
}

int BotPlayer::NextAvoidancePriority() const {
    // Without a spawner the agent's own priority is handed back, so SetPararms leaves it
    // unchanged.
    if (!PlayerBotSpawner::Instance) return _agent ? _agent->AvoidancePriority() : 0;
    return PlayerBotSpawner::Instance->NextAvoidancePriority();
}

TowerBase* BotPlayer::ClosestTower(const glm::vec3& position) const {
    return PlayerBotSpawner::Instance ? PlayerBotSpawner::Instance->GetClosestEnemyTower(position)
                                      : nullptr;
}

HealthBase* BotPlayer::OpposingBaseHealth(GameObject& base) const {
    // A base without this component gives null: the contact then deals no damage and shows no
    // effect, but the unit is still removed.
    return base.GetComponent<EnemyHealth>();
}

glm::quat BotPlayer::ContactEffectRotation() const {
    return detmath::AngleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

void BotPlayer::RemoveFromList() {
    if (PlayerBotSpawner::Instance) PlayerBotSpawner::Instance->RemoveBot(this);
}

void BotPlayer::PayReward() {
    // A fallen player's unit pays the opponent.
    if (EnemyResourceManager::Instance) EnemyResourceManager::Instance->AddResource(_reward);
}

void BotPlayer::Release(GameObject* original) {
    // The original must carry this side's unit type; an empty or foreign one releases nothing.
    // Both the death and the damage releases come through here.
    BotPlayer* unit = original ? original->GetComponent<BotPlayer>() : nullptr;
    if (unit && PlayerBotSpawner::Instance)
        PlayerBotSpawner::Instance->SpawnBotAfterDeath(unit, GetTransform());
}

// ---- The opponent's unit ----

float Enemy::FirerateMultiplier() const {
    return EnemyBuffManager::Instance ? EnemyBuffManager::Instance->CurrentFirerateMultiplier()
                                      : 1.0f;
}

float Enemy::SpeedMultiplier() const {
    return EnemyBuffManager::Instance ? EnemyBuffManager::Instance->CurrentSpeedMultiplier() : 1.0f;
}

int Enemy::CardLevel() const {
    // Unlike the player's unit, whose level comes from its record, all opponent units share the
    // manager's level. Level 0 leaves the record's values unraised.
    return EnemySpawnManager::Instance ? EnemySpawnManager::Instance->CardLevel() : 0;
}

int Enemy::NextAvoidancePriority() const {
    if (!EnemySpawnManager::Instance) return _agent ? _agent->AvoidancePriority() : 0;
    return EnemySpawnManager::Instance->NextAvoidancePriority();
}

TowerBase* Enemy::ClosestTower(const glm::vec3& position) const {
    return BuildingManager::Instance ? BuildingManager::Instance->GetClosestTower(position)
                                     : nullptr;
}

// The first target is a point in front of the tower (towards the opponent), so the crowd
// gathers before the row instead of walking into it.
glm::vec3 Enemy::TowerDestination(const TowerBase& tower, bool first) const {
    const glm::vec3 at = tower.GetTransform()->Position();
    return first ? at + glm::vec3(0.0f, 0.0f, kOpponentFirstTargetOffset) : at;
}

HealthBase* Enemy::OpposingBaseHealth(GameObject& base) const {
    return base.GetComponent<PlayerHealth>();
}

void Enemy::RemoveFromList() {
    if (EnemySpawnManager::Instance) EnemySpawnManager::Instance->RemoveBot(this);
}

void Enemy::PayReward() {
    if (ResourceManager::Instance) ResourceManager::Instance->AddResource(_reward, true);
    // The resource call is made for any reward, while the floating number is kept for positive
    // ones.
    if (_reward > 0.0f && DynamicScreen::Instance) {
        DynamicScreen::Instance->ShowFloatingText(GetTransform()->Position(), FormatNumber(_reward),
                                                  kGold, true);
    }
}

void Enemy::Release(GameObject* original) {
    Enemy* unit = original ? original->GetComponent<Enemy>() : nullptr;
    if (unit && EnemySpawnManager::Instance)
        EnemySpawnManager::Instance->SpawnEnemyAfterDeath(unit, GetTransform());
}

// The red number of the strike; a tower gone by now ends the loop.
bool Enemy::AfterStrikeWait(bool struck) {
    TowerBase* tower = _towerToAttack.Get();
    if (!tower) return false;
    if (struck && DynamicScreen::Instance) {
        // Shown after the Firerate wait, not at the moment of the hit. The sign is turned, so
        // damage 13 is formatted from -13.
        DynamicScreen::Instance->ShowFloatingText(tower->GetTransform()->Position(),
                                                  FormatNumber(-_dmg), kRed, false);
    }
    return true;
}

}  // namespace ps
