/*
 * Builds the economy's components in code: each is added and then given its fields. The player's
 * rate comes from the battle settings at once, while the opponent's waits for the level's set-up
 * event.
 */
#include "economy/economy_setup.h"

#include "content/battle_settings.h"
#include "content/records.h"
#include "economy/passive_income_manager.h"
#include "economy/resource_shower.h"
#include "match/level_manager.h"
#include "platform/core/game_object.h"

namespace ps {

namespace {

// The income label's hop on each raise: up and back within 0.35 s.
constexpr float kIncomeBounceSeconds = 0.35f;
// Times are fractions of the bounce: the peak of 24 at 0.4 falls 0.14 s into the 0.35 s.
AnimationCurve IncomeBounce() {
    return AnimationCurve({{0.0f, 0.0f, 0.0f, 60.0f}, {0.4f, 24.0f}, {1.0f, 0.0f}});
}

}  // namespace

void AddPassiveIncomes(GameObject& managers, const BattleSettings& battle, LevelManager& levels,
                       const EconomyViews& views) {
    auto* income = managers.AddComponent<PassiveIncomeManager>();
    // Awake copies this into the running rate, so it must be set before Awake runs.
    income->_startPassiveIncome = battle.PlayerStartIncome;
    income->_shower = views.income;
    income->_timeToAnim = kIncomeBounceSeconds;
    income->_animCurve = IncomeBounce();

    auto* enemyIncome = managers.AddComponent<EnemyPassiveIncomeManager>();
    Ref<EnemyPassiveIncomeManager> enemy(enemyIncome);
    // The handler tests its Ref on each call, because the event can outlive the component.
    levels.OnEnemySetup.Add([enemy](const LevelConfig& level) {
        if (enemy) enemy->SetPassiveIncome(level.EnemyStartIncome);
    });

    if (views.balance) {
        views.balance->GetGameObject()->AddComponent<ResourceShower>()->_resourceText =
            views.balance;
    }
}

}  // namespace ps
