// Small dressings of the battle: a random arena variant per battle, and a random opponent name.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_surface.h"
#include "platform/ui/graphic.h"

namespace ps {

struct EnemyNames;

class LevelVisualChanger final : public Component {
    PS_COMPONENT(LevelVisualChanger)

    template <class V>
    void Fields(V& v) {
        v("_visuals", _visuals);
        v("_navMeshes", _navMeshes);
        v("_currentVisualNumber", _currentVisualNumber);
    }

    void OnEnable() override;

    int CurrentVisualNumber() const { return _currentVisualNumber; }
    // The walkable surface of the chosen variant, which the player's building rebuilds after
    // each placement; null when the variant has none.
    NavSurface* CurrentNavMesh() const;

    std::vector<Ref<GameObject>> _visuals;
    std::vector<Ref<NavSurface>> _navMeshes;  // one per variant, same order

private:
    int _currentVisualNumber = 0;
};

class EnemyNameSetter final : public Component {
    PS_COMPONENT(EnemyNameSetter)

    template <class V>
    void Fields(V& v) {
        v("_nameText", _nameText);
    }

    void Awake() override;

    const EnemyNames* _namesData = nullptr;
    Ref<Text> _nameText;
};

}  // namespace ps
