// What the opponent's building adds to the battle scene: its manager over the opponent's cells
// (made with the player's, so this comes after AddPlayerBuilding), its tower cards, and its share
// of the level set-up (the level's tower deck and card level).
#pragma once

namespace ps {

class EnemyBuildingManager;
class GameObject;
class LevelManager;
class Scene;
struct FieldLayout;

EnemyBuildingManager* AddEnemyBuilding(Scene& scene, GameObject& managers, const FieldLayout& field,
                                       LevelManager& levels);

}  // namespace ps
