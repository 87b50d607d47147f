/*
 * Builds the opponent's building side once and leaves it waiting for a level. The manager
 * component is filled first, with the grid cells looked up by name and with its card components,
 * and is then subscribed to the level set-up. When that event fires, the handler turns the level's
 * template ids into towers and hands them on with the card level, which starts the dealing.
 */
#include "combat/towers/enemy_building.h"

#include <string>
#include <vector>

#include "combat/towers/enemy_building_manager.h"
#include "content/battle_settings.h"
#include "content/records.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace ps {

namespace {

// Scene value: the opponent holds two tower cards, as the player does.
constexpr int kEnemyHandSize = 2;

void CollectCells(Scene& scene, const FieldLayout& field, EnemyBuildingManager& building) {
    // Numbers start at 1 and run through all rows, as AddCells names them: 3 rows of 4 columns
    // give EnemyCell1 to EnemyCell12. A name that is not found is skipped.
    for (int n = 1; n <= field.Rows * field.Columns; ++n) {
        GameObject* object = scene.Find("EnemyCell" + std::to_string(n));
        if (auto* cell = object ? object->GetComponent<GridCell>() : nullptr)
            building._gridCells.emplace_back(cell);
    }
}

void SubscribeToLevel(LevelManager& levels, EnemyBuildingManager& building, Scene& templates) {
    // The handler keeps a Ref, so it does nothing once the manager is gone; the template scene is
    // a plain pointer and must outlive the subscription.
    Ref<EnemyBuildingManager> ref(&building);
    Scene* store = &templates;
    levels.OnEnemySetup.Add([ref, store](const LevelConfig& level) {
        if (!ref) return;
        std::vector<EnemyTower*> deck;
        for (const TemplateId& id : level.EnemyTower) {
            GameObject* object = store->Find(id);
            if (auto* tower = object ? object->GetComponent<EnemyTower>() : nullptr)
                deck.push_back(tower);
        }
        ref->SetEnemyTowers(deck, level.CardLevel);
    });
}

}  // namespace

EnemyBuildingManager* AddEnemyBuilding(Scene& scene, GameObject& managers, const FieldLayout& field,
                                       LevelManager& levels) {
    auto* building = managers.AddComponent<EnemyBuildingManager>();
    CollectCells(scene, field, *building);
    GameObject* hand = scene.CreateObject("EnemyTowerHand");
    for (int i = 0; i < kEnemyHandSize; ++i)
        building->_towersInHand.emplace_back(hand->AddComponent<EnemyTowerHand>());
    SubscribeToLevel(levels, *building, scene.GetEngine().Scenes().Templates());
    return building;
}

}  // namespace ps
