/*
 * Keeps a balance that lasts between runs, in the store under GlobalResourceKey, and shows it on
 * labels. A change updates the balance in memory, then the label, then the listeners, and is
 * written to the store last. GlobalResourceShower is one such listener and reads the balance back
 * through the singleton.
 */
#include "economy/global_resource_manager.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"

namespace ps {

std::string FormatGlobal(float balance) {
    return fmt::format("{}", balance);
}

void GlobalResourceManager::Awake() {
    Load();
}

void GlobalResourceManager::Load() {
    const Store* store = GetEngine().GetStore();
    // Without a store, or on a first run with no saved key, the balance starts at 0.
    _resource = store ? store->GetFloat(GlobalResourceKey, 0.0f) : 0.0f;
}

void GlobalResourceManager::Save() {
    Store* store = GetEngine().GetStore();
    if (!store) return;
    store->SetFloat(GlobalResourceKey, _resource);
    // Flushed on each change, so a payment does not wait for a later save.
    store->Flush();
}

void GlobalResourceManager::ShowValues() {
    if (_resourceText) _resourceText->SetText(FormatGlobal(_resource));
}

void GlobalResourceManager::AddResource(float value, bool fromMonster) {
    _resource += value;
    ShowValues();
    OnResourceValueChange.Invoke();
    if (fromMonster) OnAddMoneyFromEnemy.Invoke();
    Save();
}

bool GlobalResourceManager::TryGetResource(float value) {
    // A price equal to the balance is accepted: 50 from 50 leaves 0. A refusal changes neither the
    // balance nor the store and raises no event.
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

void GlobalResourceManager::PlayRefused() {}
void GlobalResourceManager::PlayPaid() {}

void GlobalResourceShower::Start() {
    if (GlobalResourceManager::Instance) {
        GlobalResourceManager::Instance->OnResourceValueChange.Add(
            this, &GlobalResourceShower::UpdateVisual);
        _subscribed = true;
    }
    // The event reports changes only, so the first value has to be written here.
    UpdateVisual();
}

void GlobalResourceShower::OnDestroy() {
    if (_subscribed && GlobalResourceManager::Instance)
        GlobalResourceManager::Instance->OnResourceValueChange.Remove(
            this, &GlobalResourceShower::UpdateVisual);
}

void GlobalResourceShower::UpdateVisual() {
    if (_resourceText && GlobalResourceManager::Instance)
        _resourceText->SetText(FormatGlobal(GlobalResourceManager::Instance->Resource()));
}

}  // namespace ps
