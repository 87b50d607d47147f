// GameLoopManager: one battle from the VS banner to the result screen. The match waits until the
// first tower is placed (SetGameStart), then counts down once a second of game time; it ends by
// the countdown (CheckResult) or at once when a base falls (Win / Lose), and only once: the first
// result stands. A result pays the persistent currency, advances the level on a win and freezes
// game time until a result-screen button leaves the scene.
#pragma once

#include "match/health.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/time/time_scale.h"
#include "platform/ui/graphic.h"

namespace ps {

struct LevelConfig;

class GameLoopManager final : public Singleton<GameLoopManager> {
    PS_COMPONENT(GameLoopManager)

    template <class V>
    void Fields(V& v) {
        v("_winScreen", _winScreen);
        v("_loseScreen", _loseScreen);
        v("_winRewardText", _winRewardText);
        v("_loseRewardText", _loseRewardText);
        v("_vs", _vs);
        v("_timer", _timer);
        v("_timerText", _timerText);
        v("_gameDuration", _gameDuration);
        v("_player", _player);
        v("_enemy", _enemy);
    }

    Event<> OnGameStart;
    Event<> OnGameEnd;

    void Awake() override;

    bool IsGameStart() const { return _isGameStart; }
    bool IsGameEnd() const { return _isGameEnd; }
    // Once the match has ended: whether the player won it.
    bool PlayerWon() const { return _playerWon; }
    int GameDuration() const { return _gameDuration; }

    void SetLevelConfig(const LevelConfig& levelConfig) { _currentLevelConfig = &levelConfig; }
    void SetGameStart();
    // Both do nothing once the match has ended.
    void Win();
    void Lose();
    void LoadMenu();
    void ReloadScene();

    // Editor-set wiring.
    Ref<GameObject> _winScreen;
    Ref<GameObject> _loseScreen;
    Ref<Text> _winRewardText;
    Ref<Text> _loseRewardText;
    Ref<GameObject> _vs;
    Ref<GameObject> _timer;
    Ref<Text> _timerText;
    int _gameDuration = 0;
    Ref<PlayerHealth> _player;
    Ref<EnemyHealth> _enemy;

private:
    void StartTimer();
    void UpdateTimer();
    void CheckResult();
    void EndWithWin();
    void EndWithLoss();
    Task Timer(float duration);
    // Pays `reward`, shows it on `label` and `screen`.
    void ShowResult(GameObject* screen, Text* label, float reward);
    void TraceSecond();
    int LevelForReport() const;

    bool _isGameStart = false;
    bool _isGameEnd = false;
    bool _playerWon = false;
    const LevelConfig* _currentLevelConfig = nullptr;
    TaskSlot _countdown{this};
    // Freezes the scene from the result until a result-screen button leaves it.
    TimeScaleClaim _resultFreeze;
};

}  // namespace ps
