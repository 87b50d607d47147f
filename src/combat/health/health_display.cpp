/*
 * Shows health in two ways, both driven by events of the health components. A hit reaches
 * EnemyHealthBar::UpdateVisual, which makes the bar visible, turns it to the camera and starts a
 * task that eases the fill, waits and fades the bar out; a further change restarts that task from
 * whatever fill is showing. AddEnemyHealthBar builds the bar's objects in code and links them. The
 * base labels redraw from the health component that Source names, so the subclasses supply just
 * the source and the level text.
 */
#include "combat/health/health_display.h"

#include <algorithm>

#include <fmt/format.h>

#include "match/health.h"
#include "match/level_manager.h"
#include "match/number_text.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

std::string FormatHealth(float current, float start) {
    // A fallen base shows 0, not the overkill below it.
    return FormatNumber(std::max(current, 0.0f)) + "/" + FormatNumber(start);
}

// ---- EnemyHealthBar ----

void EnemyHealthBar::OnEnable() {
    // OnEnable can run more than once, so the flag keeps the handler from being added twice. With
    // no health linked yet the flag stays false and a later enable can still subscribe.
    if (_subscribed || !_enemyHealth) return;
    _enemyHealth->OnHealthChangePercent.Add(this, &EnemyHealthBar::UpdateVisual);
    _subscribed = true;
}

void EnemyHealthBar::OnDestroy() {
    if (_subscribed && _enemyHealth)
        _enemyHealth->OnHealthChangePercent.Remove(this, &EnemyHealthBar::UpdateVisual);
}

void EnemyHealthBar::Update() {
    // A hidden or faded bar is not drawn, so it need not face the camera (turning every bar of a
    // busy field costs more than the rest of their frame); a hit turns it before it shows.
    if (!_visual || !_visual->ActiveInHierarchy()) return;
    if (_alphaController && _alphaController->Alpha() <= 0.0f) return;
    FaceCamera();
}

void EnemyHealthBar::FaceCamera() {
    const Camera* camera = Camera::Main(*GetScene());
    Transform* visual = _visual ? _visual->GetTransform() : nullptr;
    if (!camera || !visual) return;
    // LookAt is given a point on the far side of the bar from the camera, so the bar is aimed away
    // from the viewer.
    const glm::vec3 away = visual->Position() - camera->GetTransform()->Position();
    // With the camera at the bar's own position there is no direction to normalize, so the old
    // rotation stays.
    if (glm::length(away) < 0.00001f) return;
    visual->LookAt(visual->Position() + glm::normalize(away));
}

void EnemyHealthBar::UpdateVisual(float value) {
    // A value of 1 or more does not bring up a hidden bar, though the fill still moves to it, and
    // a bar already showing runs through the wait and fade.
    if (value < 1.0f) {
        if (_visual) _visual->SetActive(true);
        if (_alphaController) _alphaController->SetAlpha(1.0f);
        FaceCamera();
    }
    _sequence.Start(Fill(value));
}

Task EnemyHealthBar::Fill(float value) {
    for (float t = 0.0f;;) {
        if (t >= _lerpDuration) break;
        t += GetTime().DeltaTime();
        if (_barFill) {
            const float k = std::clamp(t / _lerpDuration, 0.0f, 1.0f);
            const float fill = _barFill->FillAmount();
            // Each step starts from the current fill, so the bar moves faster than linear and
            // lands on `value` when k is 1. From 1.0 to 0.5 over 0.2 s in frames of 0.05 s it
            // passes 0.875, 0.6875 and 0.546875, then reaches 0.5.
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
    if (_alphaController) _alphaController->SetAlpha(0.0f);
}

namespace {
// The bar over opponents: 160 × 24 canvas units at 0.015 world units each, about as wide as a
// food, a dark track under a red fill.
constexpr glm::vec2 kEnemyBarSize{160.0f, 24.0f};
// 160 × 0.015 makes the bar 2.4 world units wide, and 24 × 0.015 makes it 0.36 high.
constexpr float kEnemyBarUnitsPerCanvasUnit = 0.015f;
constexpr glm::vec4 kEnemyBarTrack{0.1f, 0.08f, 0.08f, 0.85f};
constexpr glm::vec4 kEnemyBarFill{0.95f, 0.2f, 0.15f, 1.0f};
constexpr float kEnemyBarInset = 3.0f;
}  // namespace

EnemyHealthBar* AddEnemyHealthBar(GameObject& root, EnemyHealth& health, float height) {
    Scene& scene = *root.GetScene();
    GameObject* visual = scene.CreateObject("HealthBar", root.GetTransform());
    visual->GetTransform()->SetLocalPosition({0.0f, height, 0.0f});
    auto* canvas = visual->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    canvas->worldUnitsPerCanvasUnit = kEnemyBarUnitsPerCanvasUnit;
    visual->AddComponent<RectTransform>()->SetSizeDelta(kEnemyBarSize);
    auto* group = visual->AddComponent<CanvasGroup>();

    GameObject* track = scene.CreateObject("HealthBarTrack", visual->GetTransform());
    track->AddComponent<RectTransform>()->Stretch();
    auto* trackImage = track->AddComponent<Image>();
    trackImage->SetColor(kEnemyBarTrack);
    trackImage->raycastTarget = false;
    GameObject* fill = scene.CreateObject("HealthBarFill", track->GetTransform());
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->Stretch();
    // The rect is stretched to its parent, so a negative size delta shrinks it: 3 units a side
    // leave 154 × 18 inside the 160 × 24 track.
    fillRect->SetSizeDelta({-2.0f * kEnemyBarInset, -2.0f * kEnemyBarInset});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->SetColor(kEnemyBarFill);
    fillImage->fillMethod = FillMethod::Horizontal;
    fillImage->fillOrigin = FillOrigin::Left;
    fillImage->raycastTarget = false;
    visual->SetActive(false);

    auto* bar = root.AddComponent<EnemyHealthBar>();
    bar->_visual = visual;
    bar->_barFill = fillImage;
    bar->_enemyHealth = &health;
    bar->_alphaController = group;
    return bar;
}

// ---- Base labels ----

void BaseHealthShower::Start() {
    HealthBase* health = Source();
    if (_image) _image->SetFillAmount(1.0f);
    if (health) {
        if (_health) _health->SetText(FormatHealth(health->Health(), health->StartHealth()));
        health->OnDamage.Add(this, &BaseHealthShower::OnDamage);
        health->OnHealthChangePercent.Add(this, &BaseHealthShower::OnPercent);
        // The component subscribed to is kept, so OnDestroy removes the handlers from that one
        // even if Source would by then return another.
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
