// What the match state adds to a scene: the battle's lifecycle, banks, persistent currency and
// level on the scene's manager object, and the menu's level and currency. The screens and labels
// they write are made by the scene's HUD builders and handed in.
#pragma once

namespace ps {

struct Content;
class EnemyHealth;
class GameLoopManager;
class GameObject;
class LevelManager;
class LevelVisualChanger;
class PlayerHealth;
class RankController;
class Text;

struct BattleMatchViews {
    GameObject* winScreen = nullptr;
    GameObject* loseScreen = nullptr;
    Text* winReward = nullptr;
    Text* loseReward = nullptr;
    GameObject* vs = nullptr;
    GameObject* timer = nullptr;
    Text* timerText = nullptr;
    Text* playerRank = nullptr;
    Text* enemyRank = nullptr;
    Text* enemyName = nullptr;
};

struct BattleBases {
    PlayerHealth* player = nullptr;
    EnemyHealth* enemy = nullptr;
};

struct BattleMatch {
    GameLoopManager* loop = nullptr;
    LevelManager* levels = nullptr;
};

BattleMatch AddBattleMatch(GameObject& managers, const Content& content, const BattleBases& bases,
                           const BattleMatchViews& views);

// The menu's level (for the rank card and label) and persistent currency.
LevelManager* AddMenuLevels(GameObject& managers, const Content& content, RankController* rank,
                            Text* playerRank, Text* balance);

}  // namespace ps
