#include "combat/bases/bases.h"

#include "match/dynamic_screen.h"
#include "match/game_loop_manager.h"
#include "match/number_text.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/random/random.h"
#include "platform/time/time.h"
#include "platform/trace/trace.h"

namespace ps {

namespace {

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kNumberSpread = 5.0f;    // to either side of the player character
constexpr float kNumberForward = 10.0f;  // beyond it, along the field
constexpr float kChiefGestureSeconds = 0.1f;

}  // namespace

// ---- Both bases ----

// Listening pairs with being enabled, so a re-enabled base never hears a hit twice.
void BaseBody::OnEnable() {
    HealthBase* health = BaseHealth();
    if (!health || _listening) return;
    health->OnDie.Add(this, &BaseBody::Die);
    health->OnDamage.Add(this, &BaseBody::ShowDamage);
    _listening = true;
}

void BaseBody::OnDisable() {
    HealthBase* health = BaseHealth();
    if (!health || !_listening) return;
    health->OnDie.Remove(this, &BaseBody::Die);
    health->OnDamage.Remove(this, &BaseBody::ShowDamage);
    _listening = false;
}

void BaseBody::Heal(float percent) {
    if (HealthBase* health = BaseHealth()) health->Heal(percent);
}

void BaseBody::ShowDamage(float /*dmg*/) {
    if (TintedModel* castle = _castle.Get()) castle->Flash(_color, _timeToShowDamage);
}

// The health dies once, and the match's first result stands, so a base ends the match once
// even when its death comes from the physics phase.
void BaseBody::Die() {
    if (_destroyed) return;
    _destroyed = true;
    MatchTrace::Write(GetEngine(), "death", [&] {
        const HealthBase* health = BaseHealth();
        return nlohmann::json{{"side", SideName(_side)},
                              {"what", "base"},
                              {"by", health ? health->LastHitBy() : std::string()}};
    });
    if (GameObject* effect = _explosionParticle.Get()) {
        Instantiate(effect, GetTransform()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    EndMatch();
    Destroy(GetGameObject());
}

// ---- The player's base ----

void PlayerBase::Awake() {
    if (_playerHealth) _playerHealth->Setup(_startHealth);
}

void PlayerBase::EndMatch() {
    if (GameLoopManager::Instance) GameLoopManager::Instance->Lose();
}

// The red number rises beyond the player character; without one, or on the lethal hit, there
// is no number.
void PlayerBase::ShowDamage(float dmg) {
    BaseBody::ShowDamage(dmg);
    const Transform* character = _playerCharacter.Get();
    const PlayerHealth* health = _playerHealth.Get();
    if (!character || !DynamicScreen::Instance || (health && health->Health() <= 0.0f)) return;
    const float r = GetRandom().Range(-kNumberSpread, kNumberSpread);
    const glm::vec3 at = character->Position() + glm::vec3(r, 0.0f, kNumberForward);
    DynamicScreen::Instance->ShowFloatingText(at, FormatNumber(-dmg), kRed, false);
}

// ---- The opponent's base ----

void EnemyBase::Awake() {
    if (_enemyHealth) _enemyHealth->Setup(_startHealth);
}

void EnemyBase::EndMatch() {
    if (GameLoopManager::Instance) GameLoopManager::Instance->Win();
}

// ---- The chief ----

void ChiefOnWallController::PlayAnimation(BotAnimation animType) {
    Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetBool(BotAnimationName(CurrentState()), false);
    _currentState = static_cast<int>(animType);
    animator->SetBool(BotAnimationName(animType), true);
    if (animType != BotAnimation::Idle) _wait.Start(ReturnToIdle());
}

Task ChiefOnWallController::ReturnToIdle() {
    co_await WaitSeconds(kChiefGestureSeconds);
    PlayAnimation(BotAnimation::Idle);
}

}  // namespace ps
