#include "scenes/game_scenes.h"

#include "combat/towers/player_building.h"
#include "content/content.h"
#include "economy/economy_setup.h"
#include "match/game_loop_manager.h"
#include "match/health.h"
#include "match/level_manager.h"
#include "scenes/battle_field.h"
#include "scenes/battle_hud.h"

namespace ps {

namespace {

// Until the bases bring their own behaviour, a fallen base ends the match here.
void EndTheMatchWhenABaseFalls(const BattleBases& bases, GameLoopManager& loop) {
    Ref<GameLoopManager> loopRef(&loop);
    bases.enemy->OnDie.Add([loopRef] {
        if (loopRef) loopRef->Win();
    });
    bases.player->OnDie.Add([loopRef] {
        if (loopRef) loopRef->Lose();
    });
}

}  // namespace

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
    BindResultButtons(results, *match.loop);
    EndTheMatchWhenABaseFalls(bases, *match.loop);
    // The opponent's managers subscribe to the level in this order: income, magic, towers,
    // units, decisions.
    AddPassiveIncomes(managers, content.Battle, *match.levels, hud.economy);
    AddPlayerBuilding(scene, managers, content, field.arena, hud.towers);
}

}  // namespace ps
