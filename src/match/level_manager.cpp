#include "match/level_manager.h"

#include <algorithm>
#include <string>

#include "content/records.h"
#include "match/game_loop_manager.h"
#include "match/rank.h"
#include "match/rank_controller.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/trace/trace.h"
#include "platform/ui/graphic.h"

namespace ps {

void LevelManager::Awake() {
    Load();
}

void LevelManager::Start() {
    SetEnemyHand();
    CalculateRank();
    const LevelConfig* level = CurrentLevelConfig();
    if (GameLoopManager::Instance && level) GameLoopManager::Instance->SetLevelConfig(*level);
}

int LevelManager::LevelCount() const {
    return _levelsConfig ? static_cast<int>(_levelsConfig->Levels.size()) : 0;
}

const LevelConfig* LevelManager::CurrentLevelConfig() const {
    if (_currentLevel < 0 || _currentLevel >= LevelCount()) return nullptr;
    return &_levelsConfig->Levels[static_cast<std::size_t>(_currentLevel)];
}

void LevelManager::Load() {
    Store* store = GetEngine().GetStore();
    if (!store) return;
    if (store->HasKey(LevelKey)) {
        _currentLevel = store->GetInt(LevelKey, 0);
    } else {
        _currentLevel = 0;
        store->SetInt(LevelKey, 0);
        store->Flush();
    }
    if (store->HasKey(AllLevels)) _allLevelsEnd = true;

    // A stored index past the table (a newer version with fewer levels) means the player has
    // already beaten every level there is: carry on as after winning the last one. A negative
    // index can only come from a damaged file and starts over.
    const int count = LevelCount();
    if (count > 0 && _currentLevel >= count) {
        _currentLevel = 0;
        _allLevelsEnd = true;
        store->SetInt(AllLevels, 1);
        Save();
    } else if (_currentLevel < 0) {
        _currentLevel = 0;
        Save();
    }
}

void LevelManager::Save() {
    Store* store = GetEngine().GetStore();
    if (!store) return;
    store->SetInt(LevelKey, _currentLevel);
    store->Flush();
    MatchTrace::Write(GetEngine(), "level_stored", {{"level", _currentLevel}});
}

void LevelManager::AddLevel() {
    _currentLevel += 1;
    if (_currentLevel >= LevelCount()) {
        _currentLevel = 0;
        if (Store* store = GetEngine().GetStore()) store->SetInt(AllLevels, 1);
    }
    Save();
}

void LevelManager::SetEnemyHand() {
    const LevelConfig* level = CurrentLevelConfig();
    if (!level) return;
    OnEnemySetup.Invoke(*level);
}

void LevelManager::CalculateRank() {
    const RankPosition pos = ps::CalculateRank(_currentLevel, _levelsForRank);
    // Ranks past the last emblem (a table longer than the emblems) show as the top rank, as
    // beating every level does, so the rank never drops when the last level is won.
    const int rank = _allLevelsEnd ? kTopRank : std::min(pos.rank, kTopRank);
    const std::string label = "LVL " + std::to_string(rank + 1);
    if (_playerRank) _playerRank->SetText(label);
    if (_rankController) {
        _rankController->SetRank(rank);
        _rankController->SetLevel(pos.levelInRank);
    } else if (_enemyRank) {
        _enemyRank->SetText(label);
    }
}

}  // namespace ps
