#include "harness/match_recorder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ai/enemy_tasks_controller.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/spawners.h"
#include "economy/passive_income_manager.h"
#include "match/game_loop_manager.h"
#include "match/health.h"
#include "match/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/random/random.h"
#include "platform/trace/state_hash.h"
#include "platform/trace/trace.h"

namespace ps {

namespace {

void AddTransform(StateHash& hash, const Transform& t) {
    hash.Add(t.Position());
    hash.Add(t.Rotation());
    hash.Add(t.LocalScale());
}

void AddTower(StateHash& hash, const TowerBase& tower) {
    AddTransform(hash, *tower.GetTransform());
    hash.Add(tower.CurrentLevel());
    hash.Add(tower._currentHealth);
}

void AddUnit(StateHash& hash, const UnitBase& unit) {
    AddTransform(hash, *unit.GetTransform());
    hash.Add(unit.Power());
    hash.Add(unit.IsAttack());
    hash.Add(unit.IsDie());
}

void AddEconomy(StateHash& hash) {
    hash.Add(ResourceManager::Instance ? ResourceManager::Instance->Resource() : -1.0f);
    hash.Add(EnemyResourceManager::Instance ? EnemyResourceManager::Instance->Resource() : -1.0f);
    hash.Add(PassiveIncomeManager::Instance ? PassiveIncomeManager::Instance->CurrentPassiveIncome()
                                            : -1.0f);
    hash.Add(EnemyPassiveIncomeManager::Instance
                 ? EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome()
                 : -1.0f);
}

void AddMatch(StateHash& hash) {
    if (const GameLoopManager* loop = GameLoopManager::Instance) {
        hash.Add(loop->GameDuration());
        hash.Add(loop->IsGameStart());
        hash.Add(loop->IsGameEnd());
    }
    if (const BuildingManager* b = BuildingManager::Instance) hash.Add(b->_spawnedTower);
    if (const EnemyBuildingManager* b = EnemyBuildingManager::Instance) {
        hash.Add(b->_spawnedTower);
        hash.Add(b->_lastUsedTowerHand);
    }
    if (const PlayerBotSpawner* s = PlayerBotSpawner::Instance) hash.Add(s->_spawnedBots);
    if (const EnemySpawnManager* s = EnemySpawnManager::Instance) hash.Add(s->_spawnedEnemies);
    if (const EnemyTasksController* t = EnemyTasksController::Instance) {
        hash.Add(static_cast<int>(t->Decisions().size()));
        hash.Add(t->IsMagicTimer());
    }
}

}  // namespace

std::uint64_t BattleStateHash(Scene& scene) {
    StateHash hash;
    Engine& engine = scene.GetEngine();
    for (std::uint32_t word : engine.GetRandom().State())
        hash.Add(static_cast<std::uint64_t>(word));
    hash.Add(static_cast<float>(engine.GetTime().GameTime()));
    // In creation order, which is the same in every run of a seed and input.
    for (const auto& object : scene.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        if (const auto* tower = object->GetComponent<TowerBase>()) AddTower(hash, *tower);
        if (const auto* unit = object->GetComponent<UnitBase>()) AddUnit(hash, *unit);
        if (const auto* health = object->GetComponent<HealthBase>()) {
            hash.Add(health->Health());
            hash.Add(health->IsDie());
        }
    }
    AddEconomy(hash);
    AddMatch(hash);
    return hash.Value();
}

void MatchRecorder::Update() {
    Engine& engine = GetEngine();
    const MatchTrace* trace = engine.GetSystem<MatchTrace>();
    const int period = trace ? trace->StatePeriod() : 0;
    if (period <= 0 || engine.GetTime().FrameCount() % static_cast<std::uint64_t>(period) != 0)
        return;
    Scene* scene = GetGameObject()->GetScene();
    if (!scene) return;
    StateHash hash;
    hash.Add(BattleStateHash(*scene));
    MatchTrace::Write(engine, "hash", {{"hash", hash.Hex()}});
    WriteUnits();
}

int MatchRecorder::UnitId(UnitBase* unit) {
    for (const auto& [ref, id] : _ids) {
        if (ref.Get() == unit) return id;
    }
    _ids.emplace_back(unit, _nextId);
    return _nextId++;
}

// Each live unit as [id, x, z, attacking]: enough to tell a unit that neither walks nor strikes.
void MatchRecorder::WriteUnits() {
    std::erase_if(_ids, [](const auto& entry) { return !entry.first; });
    nlohmann::json player = nlohmann::json::array();
    nlohmann::json enemy = nlohmann::json::array();
    auto add = [this](nlohmann::json& side, UnitBase* unit) {
        if (!unit || unit->IsDie()) return;
        const glm::vec3 p = unit->GetTransform()->Position();
        side.push_back({UnitId(unit), p.x, p.z, unit->IsAttack() ? 1 : 0});
    };
    if (PlayerBotSpawner* s = PlayerBotSpawner::Instance) {
        for (const Ref<BotPlayer>& u : s->SpawnedBotLinks())
            add(player, u.Get());
    }
    if (EnemySpawnManager* s = EnemySpawnManager::Instance) {
        for (const Ref<Enemy>& u : s->SpawnedBotLinks())
            add(enemy, u.Get());
    }
    int towers[2] = {0, 0};
    if (BuildingManager* b = BuildingManager::Instance) {
        towers[0] = static_cast<int>(std::count_if(b->SpawnedTowerLinks().begin(),
                                                   b->SpawnedTowerLinks().end(),
                                                   [](const auto& t) { return bool(t); }));
    }
    if (EnemyBuildingManager* b = EnemyBuildingManager::Instance) {
        towers[1] = static_cast<int>(std::count_if(b->SpawnedTowerLinks().begin(),
                                                   b->SpawnedTowerLinks().end(),
                                                   [](const auto& t) { return bool(t); }));
    }
    // Bullets are not traced yet: the towers' shots will add theirs here with their ages.
    MatchTrace::Write(GetEngine(), "units",
                      {{"player", player},
                       {"enemy", enemy},
                       {"player_towers", towers[0]},
                       {"enemy_towers", towers[1]}});
}

}  // namespace ps
