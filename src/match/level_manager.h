// LevelManager: the index of the level to play next, kept in the store and advanced by wins; at
// the start of a battle it pushes that level into the opponent's managers and the match, and it
// writes the rank labels. One per scene (menu and battle), each reading the store on creation.
#pragma once

#include "match/rank_controller.h"
#include "platform/core/event.h"
#include "platform/core/singleton.h"
#include "platform/ui/graphic.h"

namespace ps {

struct LevelConfig;
struct LevelsConfig;

class LevelManager final : public Singleton<LevelManager> {
    PS_COMPONENT(LevelManager)

    template <class V>
    void Fields(V& v) {
        v("_rankController", _rankController);
        v("_levelsForRank", _levelsForRank);
        v("_playerRank", _playerRank);
        v("_enemyRank", _enemyRank);
    }

    static constexpr const char* LevelKey = "LEVEL_KEY";
    static constexpr const char* AllLevels = "ALL_LEVELS";

    // Raised at the battle's start with the current level: the opponent's managers take their
    // share of it in the order they subscribed (income, magic, towers, units, decisions). They
    // sit above the level in the folder order, so the scene builder subscribes them.
    Event<const LevelConfig&> OnEnemySetup;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override { Save(); }

    int CurrentLevel() const { return _currentLevel; }
    bool AllLevelsEnd() const { return _allLevelsEnd; }
    // The record of the current level; null only when the table is empty.
    const LevelConfig* CurrentLevelConfig() const;
    void AddLevel();

    // Editor-set.
    const LevelsConfig* _levelsConfig = nullptr;
    Ref<RankController> _rankController;  // the menu's rank card; absent in the battle
    int _levelsForRank = 1;
    Ref<Text> _playerRank;
    Ref<Text> _enemyRank;

private:
    int LevelCount() const;
    void Load();
    void Save();
    void SetEnemyHand();
    void CalculateRank();

    int _currentLevel = 0;
    bool _allLevelsEnd = false;
};

}  // namespace ps
