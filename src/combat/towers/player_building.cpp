/*
 * Assembles the tower-building side of a battle scene in code and links its pieces through their
 * public fields. Tower templates are added first, because CollectTemplates looks them up to fill
 * the building manager's lists. The cells of both sides come next, then the managers, then the
 * cards bound to the HUD's faces. The pieces the caller needs come back in one PlayerBuilding,
 * whose pointers refer to objects held by the scene.
 */
#include "combat/towers/player_building.h"

#include <string>

#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/merge_manager.h"
#include "combat/towers/tower_templates.h"
#include "combat/towers/tower_ui_button.h"
#include "content/content.h"
#include "content/palette.h"
#include "match/combat_layers.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/controls.h"

namespace ps {

namespace {

// Scene values of the cells and cards.
constexpr float kCellShare = 0.9f;  // of the cell size: the tap target and its tile
constexpr float kCellThickness = 0.2f;
constexpr float kTileHeight = 0.16f;                  // just over the printed cell of the counter
const glm::vec4 kOpenCell{1.0f, 0.93f, 0.55f, 1.0f};  // a warm glow over the teal print
// The star's size curve starts at this scale and settles at 1.
constexpr float kStarPop = 1.5f;

// Columns are centred on x = 0. With 4 columns and a cell size of 2 they sit at -3, -1, 1 and 3.
float ColumnX(const FieldLayout& field, int column) {
    return (static_cast<float>(column) - 0.5f * static_cast<float>(field.Columns - 1)) *
           field.CellSize;
}

GridCell* AddCell(Scene& scene, Transform* grid, const std::string& name, glm::vec3 at,
                  const FieldLayout& field, MeshCache* meshes, bool player) {
    GameObject* object = scene.CreateObject(name, grid);
    object->GetTransform()->SetPosition(at);
    // A cell size of 2 gives a 1.8 tile, which leaves a gap of 0.2 between neighbours, so a tap
    // there hits neither cell.
    const float size = field.CellSize * kCellShare;
    auto* collider = object->AddComponent<Collider>();
    collider->SetShape(ColliderShape::Box);
    collider->SetSize({size, kCellThickness, size});
    // Bullets that fly low stop on it; units walk over it without meeting it.
    SetCombatLayer(*collider, CombatLayer::Field);
    auto* cell = object->AddComponent<GridCell>();
    cell->_collider = collider;
    // Opponent cells, and player cells when there is no mesh cache, get no tile. GridCell tests
    // _render before using it, so they still open and close.
    if (player && meshes) {
        auto* tile = object->AddComponent<MeshRenderer>();
        tile->SetMesh(meshes->RoundedBox({size, 0.04f, size}, 0.15f));
        tile->SetColor(kOpenCell);
        cell->_render = tile;
    }
    cell->_isPlayerCell = player;
    return cell;
}

// One side's cells, row by row from its base, left to right on screen.
GameObject* AddCells(Scene& scene, const FieldLayout& field, MeshCache* meshes, bool player) {
    const char* prefix = player ? "PlayerCell" : "EnemyCell";
    GameObject* grid = scene.CreateObject(player ? "PlayerGrid" : "EnemyGrid");
    // The two sides mirror each other across z = 0 and share their x positions. With FirstRowZ at
    // -8 and a cell size of 2, the player's rows lie at -8, -6 and so on, the opponent's at 8, 6
    // and so on.
    const float mirror = player ? 1.0f : -1.0f;
    int number = 1;
    for (int row = 0; row < field.Rows; ++row) {
        const float z = mirror * (field.FirstRowZ + field.CellSize * static_cast<float>(row));
        for (int column = 0; column < field.Columns; ++column) {
            // The number runs on across rows: with 4 columns, the first cell of the second row is
            // number 5. Scripts find cells by these names, so the loop order matters.
            AddCell(scene, grid->GetTransform(), prefix + std::to_string(number++),
                    {ColumnX(field, column), kTileHeight, z}, field, meshes, player);
        }
    }
    return grid;
}

// Both lists follow the order of content.Towers. A record whose template is not found is left out
// of both, even when StartingTowers names it. If several template entries match one record, the
// last one wins.
void CollectTemplates(const Content& content, SceneManager& scenes, BuildingManager& building) {
    for (const TowerData& data : content.Towers) {
        GameObject* object = nullptr;
        for (const TemplateInfo& info : GameTemplates()) {
            if (info.Kind == TemplateKind::PlayerTower && info.Record == data.Name)
                object = scenes.Templates().Find(info.Id);
        }
        Tower* tower = object ? object->GetComponent<Tower>() : nullptr;
        if (!tower) continue;
        building._avliableTowers.emplace_back(tower);
        for (const std::string& name : content.StartingTowers) {
            if (name == data.Name) building._startingTowers.emplace_back(tower);
        }
    }
}

// Needs a face with a button, which the caller checks. The component sits on the button's own
// object and receives its clicks.
TowerUIButton* AddCard(const TowerCardViews& face, const TowerHandViews& hand) {
    auto* card = face.button->GetGameObject()->AddComponent<TowerUIButton>();
    card->_name = face.name;
    card->_cost = face.cost;
    card->_level = face.level;
    card->_icon = face.icon;
    card->_frame = face.frame;
    card->_mainImage = face.mainImage;
    card->_starImage = face.starImage;
    card->_iconMaskNoMoney = face.noMoneyMask;
    card->_defaultSprite = hand.defaultSprite;
    card->_noMoneySprite = hand.noMoneySprite;
    card->_defaultColor = hand.defaultColor;
    card->_noMoneyColor = hand.noMoneyColor;
    card->_closeAnimationDuration = kCardCloseSeconds;
    card->_showAnimationDuration = kCardShowSeconds;
    // This curve falls from 1 to 0 over its unit span.
    card->_useCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    card->_sizeCurve = AnimationCurve::EaseInOut(0.0f, kStarPop, 1.0f, 1.0f);
    face.button->AddListener(card, &TowerUIButton::ClickOnButton);
    // The frame starts hidden, as no card is selected yet.
    if (face.frame) face.frame->SetActive(false);
    return card;
}

}  // namespace

PlayerBuilding AddPlayerBuilding(Scene& scene, GameObject& managers, Content& content,
                                 LevelVisualChanger* arena, const TowerHandViews& hand) {
    Engine& engine = scene.GetEngine();
    AddTowerTemplates(engine, content);
    auto* render = engine.GetSystem<RenderSystem>();
    // Without a render system the cache is null and the cells are built without tiles; their
    // colliders and logic stay the same.
    MeshCache* meshes = render ? &render->Meshes() : nullptr;

    PlayerBuilding result;
    result.grid = AddCells(scene, content.Battle.Field, meshes, true);
    // Only the player's grid is hidden at the start. BuildingManager receives it below as _grid,
    // while the opponent's grid stays active.
    result.grid->SetActive(false);
    AddCells(scene, content.Battle.Field, meshes, false);

    auto* building = managers.AddComponent<BuildingManager>();
    building->_grid = result.grid;
    building->_levelVisual = arena;
    CollectTemplates(content, engine.Scenes(), *building);
    result.building = building;

    auto* merge = managers.AddComponent<MergeManager>();
    // The effect gets an object of its own, and MergeFromCard plays it at the merged tower's
    // position.
    merge->_mergeFX = scene.CreateObject("MergeFX")->AddComponent<ParticleEffect>();
    merge->_mergeFX->_colorStart = palette::kGold;
    result.merge = merge;

    for (const TowerCardViews& face : hand.cards) {
        // A face without a button is skipped, so result.cards can be shorter than hand.cards and
        // its indices need not match.
        if (face.button) result.cards.push_back(AddCard(face, hand));
    }
    // Tapping one card clears the other's frame.
    const std::size_t n = result.cards.size();
    // The links form a ring: two cards point at each other, three go 0 to 1, 1 to 2, 2 to 0. A
    // lone card gets no link, since it would point at itself.
    for (std::size_t i = 0; n > 1 && i < n; ++i) {
        result.cards[i]->_towerUIButton = result.cards[(i + 1) % n];
    }
    return result;
}

}  // namespace ps
