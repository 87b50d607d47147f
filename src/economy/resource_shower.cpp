/*
 * Keeps the balance label in step with ResourceManager. One event rewrites the text, the other
 * punches the label; Start adds both handlers and OnDestroy removes the same pair.
 */
#include "economy/resource_shower.h"

#include "economy/passive_income_manager.h"
#include "match/resource_manager.h"
#include "platform/core/transform.h"
#include "platform/tween/shortcuts.h"

namespace ps {

void ResourceShower::Start() {
    if (ResourceManager* bank = ResourceManager::Instance) {
        bank->OnResourceValueChange.Add(this, &ResourceShower::UpdateResource);
        bank->OnAddMoneyFromEnemy.Add(this, &ResourceShower::ShowAnim);
        _subscribed = true;
    }
    UpdateResource();
}

void ResourceShower::OnDestroy() {
    ResourceManager* bank = ResourceManager::Instance;
    if (!_subscribed || !bank) return;
    bank->OnResourceValueChange.Remove(this, &ResourceShower::UpdateResource);
    bank->OnAddMoneyFromEnemy.Remove(this, &ResourceShower::ShowAnim);
}

void ResourceShower::UpdateResource() {
    if (_resourceText && ResourceManager::Instance)
        _resourceText->SetText(FormatBalance(ResourceManager::Instance->Resource()));
}

void ResourceShower::ShowAnim() {
    if (!_resourceText) return;
    Transform& label = *_resourceText->GetTransform();
    tw::Kill(label);
    // A punch cut short can leave the label off its normal size; going back to 1 keeps quick
    // rewards from building on each other.
    label.SetLocalScale(glm::vec3(1.0f));
    // The stored tween belongs to one label's transform, so it is replayed only for that one; a
    // different label gets a new tween.
    if (_punch && _punched.Get() == &label) {
        Tweens(GetEngine()).Replay(_punch);
    } else {
        _punch = tw::PunchScale(label, glm::vec3(0.2f), 0.3f, 2, 1.0f);
        _punched = &label;
    }
}

}  // namespace ps
