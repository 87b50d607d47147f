// Cosmetic variants of a model: Skin marks one variant of a unit model with its SkinType,
// EnemyActivateSkin shows one of a unit's variants, ActivateRandomTowerSkin shows a random one of
// a tower model's variants when it is created. Templates keep every variant hidden.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ps {

enum class SkinType {
    None = 0,
    Random = 1,
    Cheese = 2,
    Cucumber = 3,
    Egg = 4,
    Grape = 5,
    Sausage = 6,
    Steak = 7,
    Tomato = 8,
};

class Skin final : public Component {
    PS_COMPONENT(Skin)

    template <class V>
    void Fields(V& v) {
        v("SkinType", SkinType);
    }

    ::ps::SkinType SkinType = ::ps::SkinType::None;
};

class EnemyActivateSkin final : public Component {
    PS_COMPONENT(EnemyActivateSkin)

    template <class V>
    void Fields(V& v) {
        v("_skins", _skins);
    }

    // Shows the first variant of `skin`; nothing when none carries it.
    void ActivateSkin(SkinType skin);
    void ActivateRandomSkin();

    std::vector<Ref<Skin>> _skins;
};

class ActivateRandomTowerSkin final : public Component {
    PS_COMPONENT(ActivateRandomTowerSkin)

    template <class V>
    void Fields(V& v) {
        v("_skins", _skins);
    }

    void Awake() override;

    std::vector<Ref<GameObject>> _skins;
};

}  // namespace ps
