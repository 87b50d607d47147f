/*
 * Applies damage and healing to an entity and announces the results. Both GetDamage forms turn
 * away hits on the dead, note who dealt the blow and pass it to Hit, which updates health, records
 * the hit and raises the events.
 */
#include "match/health.h"

#include <algorithm>

#include "match/dynamic_screen.h"
#include "match/match_story.h"
#include "match/number_text.h"
#include "platform/core/transform.h"

namespace ps {

void HealthBase::Setup(float health) {
    _startHealth = health;
    _currentHealth = health;
}

void HealthBase::UpgradeHPWithLevel(float value) {
    _startHealth += _startHealth * value;
    _currentHealth += _currentHealth * value;
}

void HealthBase::GetDamage(float dmg) {
    if (_isDie) return;
    // Keeps an unnamed hit from being credited to the previous named one.
    _lastHitBy.clear();
    Hit(dmg);
}

void HealthBase::GetDamage(float dmg, std::string_view by) {
    if (_isDie) return;
    _lastHitBy.assign(by);
    Hit(dmg);
}

void HealthBase::Hit(float dmg) {
    const float before = _currentHealth;
    _currentHealth = AfterHit(_currentHealth - dmg);
    if (MatchStory::Instance) {
        // Counts only health really removed: a hit of 50 on 30 health records 30, while OnDamage
        // still carries 50.
        const float dealt = std::max(before, 0.0f) - std::max(_currentHealth, 0.0f);
        MatchStory::Instance->RecordHit(*this, _lastHitBy, dealt);
    }
    OnDamage.Invoke(dmg);
    OnHealthChangePercent.Invoke(_currentHealth / _startHealth);
    if (_currentHealth <= 0.0f) {
        // Set before OnDie, so damage dealt by a listener is ignored and death is announced once.
        _isDie = true;
        OnDie.Invoke();
    }
    if (!_isDie) OnSurvivedHit(dmg);
}

void HealthBase::Heal(float percentFromStart) {
    _currentHealth = std::min(_currentHealth + _startHealth * percentFromStart, _startHealth);
    OnHealthChangePercent.Invoke(_currentHealth / _startHealth);
}

void EnemyHealth::OnSurvivedHit(float dmg) {
    if (!DynamicScreen::Instance) return;
    DynamicScreen::Instance->ShowFloatingText(GetTransform()->Position(), FormatNumber(dmg),
                                              glm::vec4(1.0f), false);
}

}  // namespace ps
