#include "ai/enemy_tasks_controller.h"

#include <algorithm>

#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_managers.h"
#include "combat/towers/enemy_building_manager.h"
#include "match/game_loop_manager.h"
#include "match/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/random/random.h"
#include "platform/time/task.h"

namespace ps {

namespace {

// Without a loop manager the match counts as still running.
bool MatchEnded() {
    return GameLoopManager::Instance && GameLoopManager::Instance->IsGameEnd();
}

// With no resource manager the balance is 0, so only something that costs nothing can be paid for.
float EnemyBalance() {
    return EnemyResourceManager::Instance ? EnemyResourceManager::Instance->Resource() : 0.0f;
}

template <class Links>
bool AnyLive(const Links& links) {
    return std::any_of(links.begin(), links.end(), [](const auto& ref) { return bool(ref); });
}

// Whether the magic has something to act on now. A magic on the field's units or towers finds
// none when there are none; hand cards, income, buffs (later units read them too) and a heal
// that reaches the base always have one.
bool HasTargets(const Magic& magic) {
    const bool field = magic.DestinationType == DestinationType::Field;
    const EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    const EnemyBuildingManager* building = EnemyBuildingManager::Instance;
    const bool units = spawner && AnyLive(spawner->SpawnedBotLinks());
    const bool towers = building && building->HasTowers();
    switch (magic.MagicType) {
        case MagicType::Level:
            return !field || towers;
        case MagicType::Power:
            return !field || units;
        case MagicType::Heal:
            switch (magic.MagicEntityType) {
                case MagicEntityType::Bot:
                    return units;
                case MagicEntityType::Tower:
                    return towers;
                case MagicEntityType::All:
                case MagicEntityType::None:
                    return true;
            }
            return true;
        case MagicType::LevelAndCost:
        case MagicType::PassiveIncome:
        case MagicType::BuffFirerate:
        case MagicType::BuffSpeed:
        case MagicType::Count:
            return true;
    }
    return true;
}

}  // namespace

// ---- Lifecycle ----

void EnemyTasksController::Start() {
    // TrySpawn refills this vector at each attempt; reserving the hand's size now spares it
    // allocations as long as the hand does not grow.
    if (EnemySpawnManager::Instance)
        _spawnCandidates.reserve(EnemySpawnManager::Instance->EnemiesInHand().size());
    if (!GameLoopManager::Instance) return;
    GameLoopManager::Instance->OnGameStart.Add(this,
                                               &EnemyTasksController::StartMagicCooldownFirst);
    GameLoopManager::Instance->OnGameStart.Add(this, &EnemyTasksController::StartMakeDecisions);
}

void EnemyTasksController::OnDestroy() {
    if (!GameLoopManager::Instance) return;
    GameLoopManager::Instance->OnGameStart.Remove(this,
                                                  &EnemyTasksController::StartMagicCooldownFirst);
    GameLoopManager::Instance->OnGameStart.Remove(this, &EnemyTasksController::StartMakeDecisions);
}

// ---- The decision list ----

void EnemyTasksController::SetEnemyThinkerParameters(float minTime, float maxTime, float mergeValue,
                                                     float buildChance, float spawnChance,
                                                     float magicChance) {
    _timeToDecisionMin = minTime;
    _timeToDecisionMax = maxTime;
    _mergeValue = mergeValue;
    _buildChance = buildChance;
    _spawnChance = spawnChance;
    _magicChance = magicChance;
    _decisions.clear();
    // Room for the larger of the two sources, the opening sequence or a ten-draw refill. Clearing
    // a vector keeps its capacity, so later refills into the emptied list need no new memory.
    _decisions.reserve(std::max(_firstDecisions.size(), std::size_t{kDecisionsPerRefill}));
    AddDecisions();
    // The opening sequence may be empty, and back() on an empty vector is undefined.
    if (!_decisions.empty()) _decisions.back() = BotDecision::Build;
}

void EnemyTasksController::AddDecisions() {
    // The opening sequence is used once in the controller's life. A second level set-up therefore
    // starts from ten random draws, with the last of them replaced by Build.
    if (_isFirstDecisions) {
        _isFirstDecisions = false;
        _decisions.insert(_decisions.end(), _firstDecisions.begin(), _firstDecisions.end());
        return;
    }
    AppendWeightedDecisions(_decisions, GetRandom(), Weights());
}

// ---- The match ----

void EnemyTasksController::StartMagicCooldownFirst() {
    // The flag goes up before the managers are checked. Without them no timer starts, so nothing
    // lowers it and magic decisions keep giving way to substitutes.
    _isMagicTimer = true;
    // An earlier cool-down left running would lower the flag before the new one is over.
    _magicCooldownTask.Stop();
    if (MagicManagersPresent()) _magicCooldownTask.Start(MagicCooldown(FirstMagicCooldown()));
}

// TrySpawn calls this after each unit it sends, so a spawn during a cool-down starts the wait
// again at the global length.
void EnemyTasksController::StartMagicCooldown() {
    _isMagicTimer = true;
    _magicCooldownTask.Stop();
    if (MagicManagersPresent()) _magicCooldownTask.Start(MagicCooldown(GlobalMagicCooldown()));
}

Task EnemyTasksController::MagicCooldown(float seconds) {
    co_await WaitSeconds(seconds);
    _isMagicTimer = false;
}

void EnemyTasksController::StartMakeDecisions() {
    _decisionTask.Start(MakeDecision());
}

Task EnemyTasksController::MakeDecision() {
    for (;;) {
        if (MatchEnded()) co_return;
        // The wait is drawn anew each round, between 8 and 11 seconds with the default values.
        co_await WaitSeconds(GetRandom().Range(_timeToDecisionMin, _timeToDecisionMax));
        // The match may have ended during the wait; a decision then would land after the result.
        if (MatchEnded()) co_return;
        StartLogic();
    }
}

void EnemyTasksController::StartLogic() {
    if (_decisions.empty()) AddDecisions();
    // Only an empty opening sequence without a level set-up leaves nothing to take.
    if (_decisions.empty()) return;
    BotDecision decision = _decisions.back();
    if (decision == BotDecision::Magic) {
        // An empty magic set deals nothing, and a magic with nothing to act on would be money
        // spent on nothing: either way the decision stands aside as under a cool-down.
        const Magic* magic = MagicManagersPresent() ? MagicInHand() : nullptr;
        if (!_isMagicTimer && magic && HasTargets(*magic)) {
            if (TryMagic()) _decisions.pop_back();
            return;
        }
        decision = SubstituteForMagic(_decisions);
    }
    const bool taken = decision == BotDecision::Spawn ? TrySpawn() : TryBuild();
    // On success the last entry goes, even when a substitute stood in for it.
    if (taken) _decisions.pop_back();
}

// ---- Actions ----

void EnemyTasksController::Gesture() {
    if (_chief) _chief->PlayAnimation(BotAnimation::Attack);
}

// Picks at random among the cards the balance covers, pays, then sends the unit. Nothing is spent
// when it returns false.
bool EnemyTasksController::TrySpawn() {
    EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    if (!spawner) return false;
    const float balance = EnemyBalance();
    std::vector<EnemyBotHand*>& candidates = _spawnCandidates;
    candidates.clear();
    for (const Ref<EnemyBotHand>& card : spawner->EnemiesInHand()) {
        // Cards without a unit or without its parameters are left out here, which is why the
        // chosen card's cost can be read below with no further checks.
        const Enemy* enemy = card ? card->CurrentEnemy() : nullptr;
        if (enemy && enemy->Params() && static_cast<float>(enemy->Params()->Cost) <= balance)
            candidates.push_back(card.Get());
    }
    if (candidates.empty()) return false;
    // The index stays inside the list only if the integer Range leaves out its upper bound.
    EnemyBotHand* card = candidates[static_cast<std::size_t>(
        GetRandom().Range(0, static_cast<int>(candidates.size())))];
    if (EnemyResourceManager::Instance)
        EnemyResourceManager::Instance->RemoveResource(
            static_cast<float>(card->CurrentEnemy()->Params()->Cost));
    // The hand comes from the singleton, but the linked spawner, when there is one, sends the
    // unit.
    EnemySpawnManager* player = _spawnManager ? _spawnManager.Get() : spawner;
    player->SpawnEnemyBot(card);
    Gesture();
    StartMagicCooldown();
    return true;
}

bool EnemyTasksController::TryBuild() {
    EnemyBuildingManager* building = EnemyBuildingManager::Instance;
    if (!building) return false;
    const float balance = EnemyBalance();
    // The record's base price decides, not the card's current one.
    const auto& hand = building->TowersInHand();
    const bool affordable = std::any_of(hand.begin(), hand.end(), [balance](const auto& card) {
        const EnemyTower* tower = card ? card->CurrentTower() : nullptr;
        return tower && tower->Data() && static_cast<float>(tower->Data()->Cost) <= balance;
    });
    if (!affordable) return false;
    const bool bought = building->SpawnTower(MergeValue());
    if (bought) Gesture();
    // A decision the balance cannot cover at the price charged waits for the money; one that
    // finds no open cell and no merge goes, so later decisions are not held up behind it.
    return bought || !building->HasOpenCell();
}

bool EnemyTasksController::TryMagic() {
    if (!MagicManagersPresent()) return false;
    // The cost is 0 when the hand holds no magic; StartLogic rules that case out before calling.
    const float cost = MagicCost();
    if (EnemyBalance() < cost) return false;
    if (EnemyResourceManager::Instance) EnemyResourceManager::Instance->RemoveResource(cost);
    CastMagic();
    Gesture();
    return true;
}

// ---- Magic ----
// The opponent times its magic with the player's two cool-down lengths.

const Magic* EnemyTasksController::MagicInHand() const {
    const EnemyMagicManager* magic = EnemyMagicManager::Instance;
    const EnemyMagicHand* card = magic ? magic->MaigcInHand() : nullptr;
    return card ? card->Magic() : nullptr;
}

// Both sides are needed: the cool-down lengths come from the player's manager, the card from the
// opponent's.
bool EnemyTasksController::MagicManagersPresent() const {
    return PlayerMagicManager::Instance && EnemyMagicManager::Instance &&
           EnemyMagicManager::Instance->MaigcInHand();
}

// Reads the instance unchecked, as does the global length below, so callers must test
// MagicManagersPresent first.
float EnemyTasksController::FirstMagicCooldown() const {
    return static_cast<float>(PlayerMagicManager::Instance->CDFirstMagic());
}

float EnemyTasksController::GlobalMagicCooldown() const {
    return static_cast<float>(PlayerMagicManager::Instance->CDGlobal());
}

float EnemyTasksController::MagicCost() const {
    const Magic* magic = MagicInHand();
    return magic ? static_cast<float>(magic->CurrentCost) : 0.0f;
}

// Relies on TryMagic having checked that the manager and its card exist.
void EnemyTasksController::CastMagic() {
    EnemyMagicManager::Instance->MaigcInHand()->Activate();
}

}  // namespace ps
