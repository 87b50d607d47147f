/*
 * Builds the battle by calling the subsystems' Add functions in an order set by what each needs:
 * the field yields the bases, the HUD yields the views, and the match yields the loop and the
 * level manager that later steps take. Results are handed from one step to the next as local
 * values, so moving a call means checking what it consumes and what consumes it. The match,
 * income, magic, building, unit and enemy steps share one "Managers" object.
 */
#include "scenes/game_scenes.h"

#include "ai/opponent_setup.h"
#include "combat/bases/base_setup.h"
#include "combat/magic/magic_setup.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/enemy_building.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/towers/player_building.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/player_units.h"
#include "content/content.h"
#include "economy/economy_setup.h"
#include "harness/match_recorder.h"
#include "match/game_loop_manager.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "scenes/battle_controls.h"
#include "scenes/battle_field.h"
#include "scenes/battle_hud.h"
#include "scenes/sound_and_settings.h"
#include "scenes/tutorial_layers.h"

namespace ps {

void BuildBattleScene(Scene& scene, Content& content) {
    AddAnalytics(scene);
    const BattleField field = AddBattleField(scene, content);
    const BattleBases& bases = field.bases;

    UiBuilder ui(scene);
    BattleHud hud = AddBattleHud(ui, bases);
    const ResultButtons results = AddResultScreens(ui, hud.match);
    AddFloatingTextLayer(ui);

    GameObject& managers = *scene.CreateObject("Managers");
    const BattleMatch match = AddBattleMatch(managers, content, bases, hud.match);
    // The result buttons are made with the HUD, before the loop exists, so they can be bound only
    // now.
    BindResultButtons(results, *match.loop);
    AudioManager* audio = AddBattleControls(ui, managers, *match.loop);
    const BattleBaseBehaviour baseBehaviour = AddBases(scene, content, bases);
    // The opponent's managers subscribe to the level in this order: income, magic, towers,
    // units, decisions.
    AddPassiveIncomes(managers, content.Battle, *match.levels, hud.economy);
    const BattleMagic magic = AddMagic(scene, managers, content, *match.levels, hud.magic);
    const PlayerBuilding building =
        AddPlayerBuilding(scene, managers, content, field.arena, hud.towers);
    // AddPlayerBuilding is not given the chief, so it is handed over here, once both exist.
    building.building->_chief = baseBehaviour.playerChief;
    EnemyBuildingManager* enemyBuilding =
        AddEnemyBuilding(scene, managers, content.Battle.Field, *match.levels);
    const UnitSides sides{bases.player->GetTransform(), bases.enemy->GetTransform(),
                          baseBehaviour.playerChief};
    const PlayerUnits units =
        AddPlayerUnits(scene, managers, content, *match.levels, sides, hud.units);
    AddOpponentHealthBars(scene.GetEngine().Scenes());
    // The cards, the enemy's hand and the enemy building manager do not exist yet when AddMagic
    // runs, so its targets are connected in this second step.
    ConnectMagicTargets(
        scene, content, magic,
        {baseBehaviour.player, baseBehaviour.enemy, baseBehaviour.playerChief,
         baseBehaviour.enemyChief, building.cards, units.cards, units.enemyHand, enemyBuilding});
    AddEnemyTasks(managers, *match.levels, units.enemy, baseBehaviour.enemyChief);
    AddBattleTutorial(ui, managers);
    managers.AddComponent<MatchRecorder>();
    AddClickSounds(scene, *audio);
}

}  // namespace ps
