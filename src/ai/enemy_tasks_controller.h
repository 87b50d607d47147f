// EnemyTasksController: the opponent's decision maker. Once the match has started it wakes at
// random intervals and takes the decision at the end of its list: build, send a unit card or cast
// the magic card. A decision it cannot pay for stays, so the opponent saves up for it; magic is
// held back by a cool-down, during which the first non-magic decision stands in for it.
#pragma once

#include <vector>

#include "ai/bot_decision.h"
#include "combat/bases/bases.h"
#include "combat/units/spawners.h"
#include "platform/core/singleton.h"

namespace ps {

class EnemyTasksController final : public Singleton<EnemyTasksController> {
    PS_COMPONENT(EnemyTasksController)

    template <class V>
    void Fields(V& v) {
        v("_timeToDecisionMin", _timeToDecisionMin);
        v("_timeToDecisionMax", _timeToDecisionMax);
        v("_mergeValue", _mergeValue);
        v("_spawnManager", _spawnManager);
        v("_decisions", _decisions);
        v("_firstDecisions", _firstDecisions);
        v("_chief", _chief);
        v("_buildChance", _buildChance);
        v("_spawnChance", _spawnChance);
        v("_magicChance", _magicChance);
        v("_isMagicTimer", _isMagicTimer);
        v("_isFirstDecisions", _isFirstDecisions);
    }

    void Start() override;
    void OnDestroy() override;

    // The level's timing, merge threshold and weights; the list starts afresh with its last
    // entry forced to Build, so a match opens with a build.
    void SetEnemyThinkerParameters(float minTime, float maxTime, float mergeValue,
                                   float buildChance, float spawnChance, float magicChance);
    float MergeValue() const { return _mergeValue; }
    bool IsMagicTimer() const { return _isMagicTimer; }
    const std::vector<BotDecision>& Decisions() const { return _decisions; }
    // One wake-up: carries out the last decision, or leaves it for the next when it cannot pay.
    void StartLogic();

    // Scene values, then the level's.
    float _timeToDecisionMin = 8.0f;
    float _timeToDecisionMax = 11.0f;
    float _mergeValue = 0.25f;
    Ref<EnemySpawnManager> _spawnManager;
    std::vector<BotDecision> _decisions;
    std::vector<BotDecision> _firstDecisions;
    Ref<ChiefOnWallController> _chief;
    float _buildChance = 33.3f;
    float _spawnChance = 33.3f;
    float _magicChance = 33.4f;
    bool _isMagicTimer = false;
    bool _isFirstDecisions = true;

private:
    void AddDecisions();
    DecisionWeights Weights() const { return {_buildChance, _spawnChance, _magicChance}; }
    void StartMagicCooldownFirst();
    void StartMakeDecisions();
    void StartMagicCooldown();
    Task MakeDecision();
    Task MagicCooldown(float seconds);
    // Each returns false when it cannot pay, leaving the decision in the list.
    bool TrySpawn();
    bool TryBuild();
    bool TryMagic();
    void Gesture();

    // Without the magic managers (scenes built without magic) magic counts as cooling down.
    bool MagicManagersPresent() const;
    const Magic* MagicInHand() const;
    float FirstMagicCooldown() const;
    float GlobalMagicCooldown() const;
    float MagicCost() const;
    void CastMagic();

    TaskSlot _decisionTask{this};
    TaskSlot _magicCooldownTask{this};
    // The unit cards a spawn can pay for, gathered afresh at each one.
    std::vector<EnemyBotHand*> _spawnCandidates;
};

}  // namespace ps
