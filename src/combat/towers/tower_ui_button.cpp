/*
 * Runs a tower card through its cycle: GetCurrentTower takes a tower from BuildingManager and
 * copies its level and cost, a tap offers it for building, and ResetButton empties the card, whose
 * closing animation then asks for the next tower. Level and cost live on the card, so magic
 * changes them without touching the record. Balance events from ResourceManager drive the
 * affordable look. The dealing code returns early while a tower is held, so the card must be
 * emptied before it can refill.
 */
#include "combat/towers/tower_ui_button.h"

#include <algorithm>
#include <limits>

#include "combat/towers/building_manager.h"
#include "match/resource_manager.h"
#include "match/tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"
#include "platform/tween/shortcuts.h"

namespace ps {

// Truncates toward zero inside the clamp: 4.5 with a low of 1 gives 4, and 0.3 gives 1.
int TruncatedAtLeast(float value, int low) {
    // The largest float below 2^31, so the cast stays defined.
    constexpr float kHigh = 2147483520.0f;
    // Written as a negated comparison because every comparison with NaN is false, so NaN lands on
    // the low bound as well.
    if (!(value >= static_cast<float>(low))) return low;  // NaN too
    return static_cast<int>(std::min(value, kHigh));
}

// ---- The balance ----

// Subscribed while enabled, so a card disabled and enabled again listens once.
void TowerUIButton::OnEnable() {
    // The flag guards against a double subscription, since Start calls this again.
    if (_subscribed || !ResourceManager::Instance) return;
    ResourceManager::Instance->OnResourceValueChange.Add(this, &TowerUIButton::ChangeVisual);
    _subscribed = true;
}

void TowerUIButton::OnDisable() {
    if (!_subscribed) return;
    if (ResourceManager::Instance) {
        ResourceManager::Instance->OnResourceValueChange.Remove(this, &TowerUIButton::ChangeVisual);
    }
    _subscribed = false;
}

void TowerUIButton::Start() {
    OnEnable();  // the bank may have come up after this card
    GetCurrentTower();
}

bool TowerUIButton::Affordable() const {
    // Without a bank the balance counts as 0, so a card with a price above 0 is not affordable.
    const float balance = ResourceManager::Instance ? ResourceManager::Instance->Resource() : 0.0f;
    return balance >= static_cast<float>(_currentCost);
}

void TowerUIButton::ChangeVisual() {
    const bool affordable = Affordable();
    if (_mainImage) _mainImage->SetSprite(affordable ? _defaultSprite : _noMoneySprite);
    if (_starImage) _starImage->SetColor(affordable ? _defaultColor : _noMoneyColor);
    if (_cost) _cost->SetColor(affordable ? glm::vec4(1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    if (_iconMaskNoMoney) _iconMaskNoMoney->SetActive(!affordable);
}

// ---- Dealing ----

void TowerUIButton::GetCurrentTower() {
    // A card that still holds a tower keeps it, so repeated calls do not draw further towers from
    // the deal.
    if (_currentTower || !BuildingManager::Instance) return;
    _currentTower = BuildingManager::Instance->GetCurrentTowerAndUpdate();
    const TowerData* data = _currentTower ? _currentTower->Data() : nullptr;
    if (!data) return;
    _towerLevel = data->StartLevel;
    if (_name) _name->SetText(data->Name);
    if (_icon) _icon->SetSprite(data->Icon);
    _currentLevel = data->StartLevel;
    _currentCost = data->Cost;
    ShowLevelAndCost();
    ChangeVisual();
    _lerpTask.Start(AnimationShow());
}

void TowerUIButton::ShowLevelAndCost() {
    if (_cost) _cost->SetText(std::to_string(_currentCost));
    if (_level) _level->SetText(std::to_string(_currentLevel));
}

// ---- Taps ----

void TowerUIButton::ClickOnButton() {
    BuildingManager* building = BuildingManager::Instance;
    // A tap on the card already selected passes a null tower, which takes the selection back.
    if (building && building->CurrentButton() == this) {
        building->PrepareBuildTower(nullptr, this);
    } else if (building && _currentTower && _currentTower->Data() && Affordable()) {
        building->PrepareBuildTower(_currentTower.Get(), this);
        if (_frame) _frame->SetActive(true);
    }
    Punch();
    if (_towerUIButton) _towerUIButton->DeactivateFrame();
    tutorial::FinishStep(3);
}

void TowerUIButton::Punch() {
    // Ends a punch still running, so quick taps do not stack their scale changes.
    tw::Kill(*GetGameObject());
    tw::PunchScale(*GetTransform(), glm::vec3(0.1f), 0.3f, 2, 1.0f);
}

void TowerUIButton::ResetButton() {
    // Emptied before the closing animation starts, because GetCurrentTower at its end does nothing
    // while a tower is held.
    _currentTower.Reset();
    _currentLevel = 0;
    _lerpTask.Start(AnimationClose());
    DeactivateFrame();
}

void TowerUIButton::DeactivateFrame() {
    if (_frame) _frame->SetActive(false);
}

// ---- Magic ----

void TowerUIButton::UpdateLevel(int value) {
    const TowerData* data = _currentTower ? _currentTower->Data() : nullptr;
    if (!data || _currentLevel >= 10) return;
    // The record's cap wins over the raise: level 4 plus 3 with a cap of 6 gives 6.
    _currentLevel = std::min(_currentLevel + value, data->MaxMergeLevel);
    ShowLevelAndCost();
    _upgTask.Start(UpgradeAnim());
}

void TowerUIButton::UpdateLevelAndCost(float cost, float level) {
    const TowerData* data = _currentTower ? _currentTower->Data() : nullptr;
    if (!data) return;
    // Level 3 scaled by 1.5 is 4.5 and becomes 4; the cap is applied afterwards.
    _currentLevel = TruncatedAtLeast(static_cast<float>(_currentLevel) * level, 1);
    _currentCost = TruncatedAtLeast(static_cast<float>(_currentCost) * cost, 0);
    _currentLevel = std::min(_currentLevel, data->MaxMergeLevel);
    ShowLevelAndCost();
    _upgTask.Start(UpgradeAnim());
}

// ---- Animations ----

Task TowerUIButton::AnimationShow() {
    const float duration = _showAnimationDuration;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        Transform* transform = GetTransform();
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        // Blends from the current scale and not from the starting one, so the card speeds up
        // towards full size. The last step has k at 1 and lands exactly on 1.
        transform->SetLocalScale(glm::mix(transform->LocalScale(), glm::vec3(1.0f), k));
        co_await NextFrame();
    }
}

Task TowerUIButton::AnimationClose() {
    const float duration = _closeAnimationDuration;
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        Transform* transform = GetTransform();
        // The target is a share of the current scale, so the shrinking compounds from frame to
        // frame and depends on the frame rate.
        const glm::vec3 target = transform->LocalScale() * _useCurve.Evaluate(t / duration);
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        transform->SetLocalScale(glm::mix(transform->LocalScale(), target, k));
        co_await NextFrame();
    }
    // Refills only once the card has closed, and the new tower then opens it again.
    GetCurrentTower();
}

Task TowerUIButton::UpgradeAnim() {
    const float duration = _closeAnimationDuration;
    float t = 0.0f;
    // The star is checked again after each frame, since it may be gone by the time the task
    // resumes.
    while (t < duration && _starImage) {
        t += GetTime().DeltaTime();
        Transform* transform = _starImage->GetTransform();
        const float s = _sizeCurve.Evaluate(t / duration);
        const float k = std::clamp(t / duration, 0.0f, 1.0f);
        transform->SetLocalScale(glm::mix(transform->LocalScale(), glm::vec3(s), k));
        co_await NextFrame();
    }
}

}  // namespace ps
