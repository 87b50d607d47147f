// What the decision maker adds to the battle scene: the controller with its opening sequence,
// its links to the opponent's spawner and chief, and its share of the level set-up (timing,
// merge threshold and weights), which comes last of the opponent's.
#pragma once

namespace ps {

class ChiefOnWallController;
class EnemySpawnManager;
class EnemyTasksController;
class GameObject;
class LevelManager;

EnemyTasksController* AddEnemyTasks(GameObject& managers, LevelManager& levels,
                                    EnemySpawnManager* spawner, ChiefOnWallController* chief);

}  // namespace ps
