/*
 * Puts the match components on a scene's manager object and wires their fields from the content
 * and from the views and castles passed in. Battle and menu share one helper for the level, so
 * both use the same level table and levels per rank. The level manager and the enemy name setter
 * keep pointers into the content, so it must outlive them.
 */
#include "match/match_setup.h"

#include "content/content.h"
#include "match/battle_dressing.h"
#include "match/game_loop_manager.h"
#include "match/global_resource_manager.h"
#include "match/level_manager.h"
#include "match/match_story.h"
#include "match/resource_manager.h"
#include "platform/core/game_object.h"

namespace ps {

namespace {

LevelManager* AddLevels(GameObject& managers, const Content& content) {
    auto* levels = managers.AddComponent<LevelManager>();
    levels->_levelsConfig = &content.Levels;
    levels->_levelsForRank = content.Levels.LevelsForRank;
    return levels;
}

}  // namespace

BattleMatch AddBattleMatch(GameObject& managers, const Content& content, const BattleBases& bases,
                           const BattleMatchViews& views) {
    const BattleSettings& battle = content.Battle;
    auto* loop = managers.AddComponent<GameLoopManager>();
    loop->_winScreen = views.winScreen;
    loop->_loseScreen = views.loseScreen;
    loop->_winRewardText = views.winReward;
    loop->_loseRewardText = views.loseReward;
    loop->_vs = views.vs;
    loop->_timer = views.timer;
    loop->_timerText = views.timerText;
    loop->_gameDuration = battle.MatchDuration;
    loop->_player = bases.player;
    loop->_enemy = bases.enemy;
    // The timer object starts hidden, whatever state it was handed over in.
    if (views.timer) views.timer->SetActive(false);
    auto* story = managers.AddComponent<MatchStory>();
    story->_player = bases.player;
    story->_enemy = bases.enemy;

    managers.AddComponent<GlobalResourceManager>();
    // Opening balances go straight into the fields, not through AddResource, so they raise no
    // change event.
    managers.AddComponent<ResourceManager>()->_resource = battle.PlayerStartResource;
    managers.AddComponent<EnemyResourceManager>()->_resource = battle.EnemyStartResource;

    LevelManager* levels = AddLevels(managers, content);
    // The rank controller stays unset here, which makes LevelManager write its level label to the
    // enemy's text as well.
    levels->_playerRank = views.playerRank;
    levels->_enemyRank = views.enemyRank;

    if (views.enemyName) {
        // The setter lives on the label's own object, and a battle without that label gets none.
        auto* names = views.enemyName->GetGameObject()->AddComponent<EnemyNameSetter>();
        names->_namesData = &content.EnemyNames;
        names->_nameText = views.enemyName;
    }
    return {loop, levels};
}

LevelManager* AddMenuLevels(GameObject& managers, const Content& content, RankController* rank,
                            Text* playerRank, Text* balance) {
    managers.AddComponent<GlobalResourceManager>()->_resourceText = balance;
    LevelManager* levels = AddLevels(managers, content);
    levels->_rankController = rank;
    levels->_playerRank = playerRank;
    return levels;
}

}  // namespace ps
