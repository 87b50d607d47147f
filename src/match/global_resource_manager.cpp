/*
 * Keeps the currency balance in memory, mirrors it to the store and shows it on labels.
 * AddResource and TryGetResource change the balance, refresh the manager's own label, raise the
 * change event and then save. GlobalResourceShower listens to that event to keep a further label
 * in step.
 */
#include "match/global_resource_manager.h"

#include "match/number_text.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/graphic.h"

namespace ps {

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

std::string FormatGlobal(float balance) {
    return FormatNumber(balance);
}

void GlobalResourceManager::Awake() {
    Load();
    ShowValues();
}

void GlobalResourceManager::Load() {
    const Store* store = GetEngine().GetStore();
    // Without a store the balance starts at 0 and Save does nothing, so it lasts only as long as
    // this manager.
    _resource = store ? store->GetFloat(GlobalResourceKey, 0.0f) : 0.0f;
}

void GlobalResourceManager::Save() {
    Store* store = GetEngine().GetStore();
    if (!store) return;
    store->SetFloat(GlobalResourceKey, _resource);
    store->Flush();
}

void GlobalResourceManager::ShowValues() {
    if (_resourceText) _resourceText->SetText(FormatGlobal(_resource));
}

void GlobalResourceManager::AddResource(float value, bool fromMonster) {
    _resource += value;
    ShowValues();
    // Raised after the balance has changed, so listeners that read Resource get the new value.
    OnResourceValueChange.Invoke();
    if (fromMonster) OnAddMoneyFromEnemy.Invoke();
    Save();
}

bool GlobalResourceManager::TryGetResource(float value) {
    if (value > _resource) {
        PlayRefused();
        return false;
    }
    _resource -= value;
    ShowValues();
    PlayPaid();
    OnResourceValueChange.Invoke();
    Save();
    return true;
}

void GlobalResourceManager::PlayRefused() {
    if (!_resourceText) return;
    Text& label = *_resourceText;
    Transform& frame = *label.GetTransform();
    // Running tweens are stopped and the pose and colour reset first; otherwise quick repeated
    // refusals would start from a half-tilted, half-red label.
    tw::Kill(frame);
    frame.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    tw::Kill(label);
    label.SetColor(kWhite);
    tw::ShakeRotation(frame, 0.4f, 10.0f, 10, 90.0f, true, ShakeMode::Full);
    // Two loops of 0.2 s go to red and back to white, lasting as long as the 0.4 s shake.
    tw::Color(label, kRed, 0.2f)->SetLoops(2, LoopType::Yoyo);
}

void GlobalResourceManager::PlayPaid() {
    if (!_resourceText) return;
    Transform& frame = *_resourceText->GetTransform();
    tw::Kill(frame);
    frame.SetLocalScale(glm::vec3(1.0f));
    tw::PunchScale(frame, glm::vec3(0.1f), 0.3f, 2, 1.0f);
}

void GlobalResourceShower::OnEnable() {
    // Remembers the manager subscribed to, so OnDisable unsubscribes from that same one even if
    // Instance has changed by then.
    _source = GlobalResourceManager::Instance;
    if (_source) _source->OnResourceValueChange.Add(this, &GlobalResourceShower::UpdateVisual);
    UpdateVisual();
}

void GlobalResourceShower::OnDisable() {
    if (_source) _source->OnResourceValueChange.Remove(this, &GlobalResourceShower::UpdateVisual);
    _source.Reset();
}

void GlobalResourceShower::UpdateVisual() {
    if (_resourceText && GlobalResourceManager::Instance)
        _resourceText->SetText(FormatGlobal(GlobalResourceManager::Instance->Resource()));
}

}  // namespace ps
