/*
 * Puts health on screen by listening to the change events of health components. The bar over an
 * entity turns with the camera each frame and plays one sequence per change: fill, wait, fade. The
 * base labels keep no value of their own; both events they hear lead to a fresh read of the health
 * component.
 */
#include "combat/health/health_display.h"

#include <algorithm>

#include <fmt/format.h>

#include "match/health.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace ps {

std::string FormatHealth(float current, float start) {
    return fmt::format("{}/{}", current, start);
}

// ---- EnemyHealthBar ----

void EnemyHealthBar::OnEnable() {
    // The flag keeps a second enable from adding the handler twice, since disabling leaves it
    // attached and only OnDestroy removes it.
    if (_subscribed || !_enemyHealth) return;
    _enemyHealth->OnHealthChangePercent.Add(this, &EnemyHealthBar::UpdateVisual);
    _subscribed = true;
}

void EnemyHealthBar::OnDestroy() {
    if (_subscribed && _enemyHealth)
        _enemyHealth->OnHealthChangePercent.Remove(this, &EnemyHealthBar::UpdateVisual);
}

void EnemyHealthBar::Update() {
    const Camera* camera = Camera::Main(*GetScene());
    Transform* visual = _visual ? _visual->GetTransform() : nullptr;
    if (!camera || !visual) return;
    // The direction runs from the camera to the bar, and the bar looks at a point further along
    // it, so it faces away from the camera. The length test keeps a zero vector out of normalize.
    const glm::vec3 away = visual->Position() - camera->GetTransform()->Position();
    if (glm::length(away) < 0.00001f) return;
    visual->LookAt(visual->Position() + glm::normalize(away));
}

void EnemyHealthBar::UpdateVisual(float value) {
    // A full value of 1 skips this block, so a hidden bar stays hidden and a fading one is not
    // made opaque again.
    if (value < 1.0f) {
        if (_visual) _visual->SetActive(true);
        if (_alphaController) _alphaController->SetAlpha(1.0f);
    }
    _sequence.Start(Fill(value));
}

Task EnemyHealthBar::Fill(float value) {
    for (float t = 0.0f;;) {
        if (t >= _lerpDuration) break;
        t += GetTime().DeltaTime();
        if (_barFill) {
            // Each step starts from the fill as it is now, not as it was at the beginning, so the
            // motion speeds up: at k 0.5 half of the remaining gap closes, and at k 1 the fill
            // lands on value.
            const float k = std::clamp(t / _lerpDuration, 0.0f, 1.0f);
            const float fill = _barFill->FillAmount();
            _barFill->SetFillAmount(fill + (value - fill) * k);
        }
        co_await NextFrame();
    }
    co_await WaitSeconds(_waitBeforeOffDuration);
    co_await Fade();
}

Task EnemyHealthBar::Fade() {
    for (float t = 0.0f;;) {
        if (t >= _lerpAlphaDuration) break;
        t += GetTime().DeltaTime();
        if (_alphaController) {
            const float k = std::clamp(t / _lerpAlphaDuration, 0.0f, 1.0f);
            const float alpha = _alphaController->Alpha();
            _alphaController->SetAlpha(alpha + (0.0f - alpha) * k);
        }
        co_await NextFrame();
    }
    // Also covers a fade duration of 0, where the loop never sets the alpha.
    if (_alphaController) _alphaController->SetAlpha(0.0f);
}

// ---- Base labels ----

void BaseHealthShower::Start() {
    HealthBase* health = Source();
    if (_image) _image->SetFillAmount(1.0f);
    if (health) {
        if (_health) _health->SetText(FormatHealth(health->Health(), health->StartHealth()));
        health->OnDamage.Add(this, &BaseHealthShower::OnDamage);
        health->OnHealthChangePercent.Add(this, &BaseHealthShower::OnPercent);
        // Remembers the component actually subscribed to, so OnDestroy detaches from that one
        // whatever Source() returns by then.
        _subscribedTo = health;
    }
    WriteLevel();
}

void BaseHealthShower::OnDestroy() {
    if (HealthBase* health = _subscribedTo.Get()) {
        health->OnDamage.Remove(this, &BaseHealthShower::OnDamage);
        health->OnHealthChangePercent.Remove(this, &BaseHealthShower::OnPercent);
    }
}

void BaseHealthShower::Refresh() {
    HealthBase* health = Source();
    if (!health) return;
    if (_health) _health->SetText(FormatHealth(health->Health(), health->StartHealth()));
    // A health of 350 out of 500 gives a fill of 0.7.
    if (_image) _image->SetFillAmount(health->Health() / health->StartHealth());
}

HealthBase* PlayerHealthShower::Source() const {
    return _enemyHealth.Get();
}

HealthBase* EnemyHealthShower::Source() const {
    return _enemyHealth.Get();
}

void EnemyHealthShower::WriteLevel() {
    if (_leveltext && LevelManager::Instance)
        _leveltext->SetText(fmt::format("LVL {}", LevelManager::Instance->CurrentLevel()));
}

}  // namespace ps
