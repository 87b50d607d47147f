/*
 * Picks one arena variant at random each time the component is enabled, and gives the opponent
 * label a random name on waking. The index drawn for the visuals also selects the navigation
 * surface, so the two lists must stay in step.
 */
#include "match/battle_dressing.h"

#include "content/records.h"
#include "platform/random/random.h"

namespace ps {

void LevelVisualChanger::OnEnable() {
    if (_visuals.empty()) return;
    const int count = static_cast<int>(_visuals.size());
    _currentVisualNumber = GetRandom().Range(0, count);
    for (const Ref<GameObject>& visual : _visuals) {
        if (visual) visual->SetActive(false);
    }
    if (GameObject* chosen = _visuals[static_cast<std::size_t>(_currentVisualNumber)].Get())
        chosen->SetActive(true);
}

NavSurface* LevelVisualChanger::CurrentNavMesh() const {
    const auto at = static_cast<std::size_t>(_currentVisualNumber);
    // A surface list shorter than the visuals yields null rather than a read past its end.
    return at < _navMeshes.size() ? _navMeshes[at].Get() : nullptr;
}

void EnemyNameSetter::Awake() {
    if (!_namesData || _namesData->Names.empty() || !_nameText) return;
    const int count = static_cast<int>(_namesData->Names.size());
    _nameText->SetText(_namesData->Names[static_cast<std::size_t>(GetRandom().Range(0, count))]);
}

}  // namespace ps
