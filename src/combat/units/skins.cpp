/*
 * Shows one of a model's variants by activating its object; no other variant is hidden, so the
 * variants must start out hidden.
 */
#include "combat/units/skins.h"

#include "platform/random/random.h"

namespace ps {

void EnemyActivateSkin::ActivateSkin(SkinType skin) {
    for (const Ref<Skin>& variant : _skins) {
        if (variant && variant->SkinType == skin) {
            variant->GetGameObject()->SetActive(true);
            return;
        }
    }
}

void EnemyActivateSkin::ActivateRandomSkin() {
    if (_skins.empty()) return;
    // An empty list has already returned, so there is an index to draw. If the drawn link is
    // empty, nothing is shown.
    const int at = GetRandom().Range(0, static_cast<int>(_skins.size()));
    if (Skin* variant = _skins[static_cast<std::size_t>(at)].Get())
        variant->GetGameObject()->SetActive(true);
}

void ActivateRandomTowerSkin::Awake() {
    if (_skins.empty()) return;
    const int at = GetRandom().Range(0, static_cast<int>(_skins.size()));
    if (GameObject* variant = _skins[static_cast<std::size_t>(at)].Get()) variant->SetActive(true);
}

}  // namespace ps
