/*
 * Pays both sides a passive income while a match runs and shows the player's rate on a label. Each
 * manager subscribes to the game-start event in Start and unsubscribes in OnDestroy; the event
 * launches a coroutine that feeds that side's resource manager until the match ends. The player is
 * paid in tenths of the rate at short intervals, the opponent the full rate after each one-second
 * wait.
 */
#include "economy/passive_income_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "match/game_loop_manager.h"
#include "match/number_text.h"
#include "match/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace ps {

namespace {
bool MatchEnded() {
    // Without a loop manager the match counts as still running.
    return GameLoopManager::Instance && GameLoopManager::Instance->IsGameEnd();
}
}  // namespace

std::string FormatIncome(float rate) {
    return "+" + FormatNumber(rate);
}

std::string FormatBalance(float balance) {
    // Cuts toward zero, so 12.9 shows as "12$"; the integer cast also keeps -0.5 from showing as
    // "-0$".
    return fmt::format("{}$", static_cast<long long>(std::trunc(balance)));
}

void PassiveIncomeManager::Awake() {
    _currentPassiveIncome = _startPassiveIncome;
    if (_shower) _startLocalPos = _shower->GetTransform()->LocalPosition();
}

void PassiveIncomeManager::Start() {
    if (GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameStart.Add(this, &PassiveIncomeManager::StartIncome);
    WriteLabel();
}

void PassiveIncomeManager::OnDestroy() {
    if (GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameStart.Remove(this, &PassiveIncomeManager::StartIncome);
}

// Income() reads the rate at each payment, so a change needs no restart.
void PassiveIncomeManager::AddPassiveIncome(float add) {
    _currentPassiveIncome += add;
    WriteLabel();
    _bounceTask.Start(Bounce());
}

void PassiveIncomeManager::StartIncome() {
    _incomeTask.Start(Income());
}

void PassiveIncomeManager::WriteLabel() {
    if (_shower) _shower->SetText(FormatIncome(_currentPassiveIncome));
}

Task PassiveIncomeManager::Income() {
    float accumulated = 0.0f;
    for (;;) {
        if (MatchEnded()) co_return;
        accumulated += GetTime().DeltaTime();
        // At 0.04 s a frame this passes on the third frame, so a rate of 30 pays 3 every 0.12 s.
        if (accumulated >= 0.1f) {
            if (ResourceManager::Instance)
                ResourceManager::Instance->AddResource(_currentPassiveIncome / 10.0f, false);
            accumulated = 0.0f;  // the overshoot is dropped on purpose
        }
        co_await NextFrame();
    }
}

Task PassiveIncomeManager::Bounce() {
    // A zero duration would also divide by zero below.
    if (!_shower || _timeToAnim <= 0.0f) co_return;
    Transform* label = _shower->GetTransform();
    float t = 0.0f;
    for (;;) {
        t += GetTime().DeltaTime();
        if (t >= _timeToAnim) break;
        const float fraction = std::clamp(t / _timeToAnim, 0.0f, 1.0f);
        const glm::vec3 target =
            _startLocalPos + glm::vec3(0.0f, _animCurve.Evaluate(t / _timeToAnim), 0.0f);
        // The weight grows with time: halfway through, the label covers half its remaining
        // distance to the curve.
        label->SetLocalPosition(glm::mix(label->LocalPosition(), target, fraction));
        co_await NextFrame();
    }
    // The blend can stop short of rest, so the position is set exactly.
    label->SetLocalPosition(_startLocalPos);
}

void EnemyPassiveIncomeManager::Start() {
    if (GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameStart.Add(this, &EnemyPassiveIncomeManager::StartIncome);
}

void EnemyPassiveIncomeManager::OnDestroy() {
    if (GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameStart.Remove(this,
                                                      &EnemyPassiveIncomeManager::StartIncome);
}

void EnemyPassiveIncomeManager::StartIncome() {
    if (MatchEnded()) return;
    _wait.Start(PayEverySecond());
}

Task EnemyPassiveIncomeManager::PayEverySecond() {
    for (;;) {
        // Waiting first puts the opening payment one second after the start.
        co_await WaitSeconds(1.0f);
        if (EnemyResourceManager::Instance)
            EnemyResourceManager::Instance->AddResource(_currentPassiveIncome);
        if (MatchEnded()) co_return;
    }
}

}  // namespace ps
