// GridCell: one build cell of either side. A player cell builds the selected tower card's tower
// when tapped; an opponent cell is built on by the opponent's building code and remembers the
// tower standing on it.
#pragma once

#include "combat/towers/tower.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace ps {

class GridCell final : public Component {
    PS_COMPONENT(GridCell)

    template <class V>
    void Fields(V& v) {
        v("_render", _render);
        v("_collider", _collider);
        v("_towerType", _towerType);
        v("_isOpen", _isOpen);
        v("_isPlayerCell", _isPlayerCell);
    }

    bool IsOpen() const { return _isOpen; }
    // The kind of the opponent tower on this cell; only meaningful while one stands here.
    ::ps::TowerType TowerType() const;

    void Awake() override;
    // A player cell builds the selected card's tower; a tap with no card selected does nothing.
    void OnTap() override;
    // Closes the cell and puts a copy of `towerToSpawn` on it; the caller sets it up.
    EnemyTower* EnemySpawnTower(EnemyTower* towerToSpawn);
    // Reopens the cell: tile shown, collider on, no tower.
    void ActiveGridCell();

    Ref<MeshRenderer> _render;
    Ref<Collider> _collider;
    Ref<EnemyTower> _towerType;
    bool _isOpen = true;
    // Player taps reach only the player's cells.
    bool _isPlayerCell = true;

private:
    void Close();
};

}  // namespace ps
