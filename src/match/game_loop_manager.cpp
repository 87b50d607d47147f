/*
 * Runs the clock of one battle and settles how it ends. SetGameStart shows the timer and goes
 * through UpdateTimer into a single countdown task, which calls UpdateTimer again as the seconds
 * pass. The countdown and the Win and Lose calls all arrive at EndWithWin or EndWithLoss, which
 * raise OnGameEnd, show and pay the reward, then hold the time scale at zero. These paths share
 * _isGameEnd as their guard, and LoadMenu and ReloadScene drop the hold.
 */
#include "match/game_loop_manager.h"

#include "content/records.h"
#include "match/analytics_manager.h"
#include "match/countdown.h"
#include "match/global_resource_manager.h"
#include "match/health.h"
#include "match/level_manager.h"
#include "match/number_text.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/trace/trace.h"
#include "platform/ui/graphic.h"

namespace ps {

void GameLoopManager::Awake() {
    GetTime().SetTargetFrameRate(60);
}

int GameLoopManager::LevelForReport() const {
    return LevelManager::Instance ? LevelManager::Instance->CurrentLevel() : 0;
}

void GameLoopManager::SetGameStart() {
    if (_isGameStart) return;
    _isGameStart = true;
    if (_vs) _vs->SetActive(false);
    UpdateTimer();
    if (_timer) _timer->SetActive(true);
    MatchTrace::Write(GetEngine(), "match_started",
                      {{"level", LevelForReport()}, {"duration", _gameDuration}});
    OnGameStart.Invoke();
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnLevelStarted(LevelForReport());
}

// Runs once at the start and then from inside Timer, where the IsRunning test keeps the task from
// restarting itself. With a duration of 2 the label shows 00:02, 00:01 and 00:00, and the last
// call settles the match.
void GameLoopManager::UpdateTimer() {
    if (_timerText) _timerText->SetText(FormatCountdown(_gameDuration));
    if (_gameDuration < 1) {
        CheckResult();
    } else if (!_countdown.IsRunning()) {
        StartTimer();
    }
}

void GameLoopManager::StartTimer() {
    _countdown.Start(Timer(1.0f));
}

// One task for the whole countdown, re-armed in place each second, so a running match makes no
// new task frame per step.
Task GameLoopManager::Timer(float duration) {
    while (_gameDuration >= 1) {
        co_await WaitSeconds(duration);
        // A base that fell earlier in this tick has already decided the match; the time scale
        // it set does not hold back a wait that is due now.
        if (_isGameEnd) co_return;
        _gameDuration -= 1;
        TraceSecond();
        UpdateTimer();
    }
}

// Compares absolute health, not the fraction left: 40 of 200 beats 30 of 30. Equal health is a
// loss for the player, and a missing base counts as 0.
void GameLoopManager::CheckResult() {
    if (_isGameEnd) return;
    _isGameEnd = true;
    const float player = _player ? _player->Health() : 0.0f;
    const float enemy = _enemy ? _enemy->Health() : 0.0f;
    if (player > enemy) {
        EndWithWin();
    } else {
        EndWithLoss();
    }
}

void GameLoopManager::ShowResult(GameObject* screen, Text* label, float reward) {
    if (label) label->SetText(FormatNumber(reward));
    // The screen goes active before the payment, so a balance label enabled with it is already
    // subscribed when AddResource raises its change event.
    if (screen) screen->SetActive(true);
    if (GlobalResourceManager::Instance) {
        GlobalResourceManager::Instance->AddResource(reward, false);
        MatchTrace::Write(
            GetEngine(), "reward_paid",
            {{"amount", reward}, {"balance", GlobalResourceManager::Instance->Resource()}});
    }
}

// The first result stands: a base falling after the countdown decided, or in the same tick as
// the other base, changes nothing.
void GameLoopManager::Win() {
    if (!_isGameEnd) EndWithWin();
}

void GameLoopManager::Lose() {
    if (!_isGameEnd) EndWithLoss();
}

void GameLoopManager::EndWithWin() {
    // Set before OnGameEnd so that its listeners can already read PlayerWon.
    _playerWon = true;
    OnGameEnd.Invoke();
    _isGameEnd = true;
    MatchTrace::Write(GetEngine(), "result", {{"result", "win"}, {"level", LevelForReport()}});
    ShowResult(_winScreen.Get(), _winRewardText.Get(),
               _currentLevelConfig ? _currentLevelConfig->WinReward : 0.0f);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnLevelCompleted(LevelForReport());
    // Comes after the trace and the analytics call, since both report the level just played
    // through LevelForReport.
    if (LevelManager::Instance) LevelManager::Instance->AddLevel();
    _resultFreeze.Hold(GetScene()->TimeClaims(), 0.0f);
}

void GameLoopManager::EndWithLoss() {
    OnGameEnd.Invoke();
    _isGameEnd = true;
    MatchTrace::Write(GetEngine(), "result", {{"result", "lose"}, {"level", LevelForReport()}});
    ShowResult(_loseScreen.Get(), _loseRewardText.Get(),
               _currentLevelConfig ? _currentLevelConfig->LoseReward : 0.0f);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnLevelFailed(LevelForReport());
    _resultFreeze.Hold(GetScene()->TimeClaims(), 0.0f);
}

void GameLoopManager::LoadMenu() {
    _resultFreeze.Release();
    GetEngine().Scenes().LoadScene(kMenuScene);
}

void GameLoopManager::ReloadScene() {
    _resultFreeze.Release();
    GetEngine().Scenes().LoadScene(kBattleScene);
}

// Timer calls this after the decrement and before UpdateTimer, so the record with 0 left is
// written ahead of the result. A manager or base that is absent leaves its field out.
void GameLoopManager::TraceSecond() {
    MatchTrace::Write(GetEngine(), "second", [&] {
        nlohmann::json fields = {{"left", _gameDuration}};
        if (ResourceManager::Instance)
            fields["player_balance"] = ResourceManager::Instance->Resource();
        if (EnemyResourceManager::Instance)
            fields["enemy_balance"] = EnemyResourceManager::Instance->Resource();
        if (_player) fields["player_health"] = _player->Health();
        if (_enemy) fields["enemy_health"] = _enemy->Health();
        return fields;
    });
}

}  // namespace ps
