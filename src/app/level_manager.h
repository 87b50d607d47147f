// LevelManager: the index of the level to play next, kept in the store and advanced by wins; at
// the start of a battle it pushes that level into the opponent's managers and the match, and it
// writes the rank labels. One per scene (menu and battle), each reading the store on creation.
#pragma once

#include "app/rank_controller.h"
#include "economy/passive_income_manager.h"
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
        v("_enemyPassiveIncomeManager", _enemyPassiveIncomeManager);
    }

    static constexpr const char* LevelKey = "LEVEL_KEY";
    static constexpr const char* AllLevels = "ALL_LEVELS";

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override { Save(); }

    int CurrentLevel() const { return _currentLevel; }
    bool AllLevelsEnd() const { return _allLevelsEnd; }
    // The record of the current level; null only when the table is empty.
    const LevelConfig* CurrentLevelConfig() const;
    void AddLevel();

    // Scene wiring (the builders set what the editor would).
    void SetLevelsConfig(const LevelsConfig* levels) { _levelsConfig = levels; }
    void SetLevelsForRank(int levels) { _levelsForRank = levels; }
    void SetRankController(RankController* c) { _rankController = c; }
    void SetRankLabels(Text* player, Text* enemy) {
        _playerRank = player;
        _enemyRank = enemy;
    }
    void SetEnemyPassiveIncomeManager(EnemyPassiveIncomeManager* m) {
        _enemyPassiveIncomeManager = m;
    }

private:
    int LevelCount() const;
    void Load();
    void Save();
    void SetEnemyHand();
    void CalculateRank();

    int _currentLevel = 0;
    bool _allLevelsEnd = false;
    const LevelsConfig* _levelsConfig = nullptr;
    Ref<RankController> _rankController;
    int _levelsForRank = 1;
    Ref<Text> _playerRank;
    Ref<Text> _enemyRank;
    Ref<EnemyPassiveIncomeManager> _enemyPassiveIncomeManager;
};

}  // namespace ps
