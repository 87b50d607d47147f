// MergeManager: merges the selected tower card into a standing tower of the same kind; the new
// tower is the card record's next stage at the sum of both levels.
#pragma once

#include <glm/glm.hpp>

#include "combat/towers/tower.h"
#include "platform/core/singleton.h"
#include "platform/render/particle_effect.h"

namespace ps {

class MergeManager final : public Singleton<MergeManager> {
    PS_COMPONENT(MergeManager)

    template <class V>
    void Fields(V& v) {
        v("_selectedTowerData", _selectedTowerData);
        v("_mergeFX", _mergeFX);
    }

    Tower* SelectedTower() const { return _selectedTowerData.Get(); }

    // Refused, with nothing paid and the card still selected, when either level is at its
    // record's MaxMergeLevel.
    void MergeFromCard(Tower* clickedTower, const glm::vec3& position);
    // The merge of two placed towers; no flow of the game offers it.
    void SelectTower(Tower* data);
    void SpawnMergeTower(Tower* clickedTower, const glm::vec3& position);

    Ref<Tower> _selectedTowerData;
    Ref<ParticleEffect> _mergeFX;
};

// The template a card of `data` merges into; null when the record names none.
Tower* NextStageTemplate(const TowerData& data, Scene& templates);

}  // namespace ps
