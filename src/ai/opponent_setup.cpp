/*
 * Adds the decision maker to the managers object, links it to its spawner and chief, and
 * subscribes it to the enemy set-up event that passes on each level's values.
 */
#include "ai/opponent_setup.h"

#include "ai/enemy_tasks_controller.h"
#include "content/records.h"
#include "match/level_manager.h"
#include "platform/core/game_object.h"

namespace ps {

EnemyTasksController* AddEnemyTasks(GameObject& managers, LevelManager& levels,
                                    EnemySpawnManager* spawner, ChiefOnWallController* chief) {
    auto* tasks = managers.AddComponent<EnemyTasksController>();
    tasks->_spawnManager = spawner;
    tasks->_chief = chief;
    // The opening: a first build (forced by the level set-up), then two unit cards.
    tasks->_firstDecisions = {BotDecision::Spawn, BotDecision::Spawn, BotDecision::Build};
    // The callback holds a Ref instead of the raw pointer, so it does nothing once the controller
    // is gone.
    Ref<EnemyTasksController> ref(tasks);
    levels.OnEnemySetup.Add([ref](const LevelConfig& level) {
        if (!ref) return;
        ref->SetEnemyThinkerParameters(level.MinTimeToDecision, level.MaxTimeToDecision,
                                       level.MergeChange, level.BuildChance, level.SpawnChance,
                                       level.MagicChance);
    });
    return tasks;
}

}  // namespace ps
