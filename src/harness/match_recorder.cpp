/*
 * Reduces a running battle to numbers that two runs can be compared by. BattleStateHashParts walks
 * the scene's active objects and then the managers, feeding each area into its own hash, and
 * Combined folds those into one. MatchRecorder does this every set number of frames while a trace
 * is present, and writes the hash followed by a list of live units and tower counts. Adding,
 * removing or reordering a hashed value can change the results, so hashes recorded before such a
 * change no longer compare.
 */
#include "harness/match_recorder.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "ai/enemy_tasks_controller.h"
#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_managers.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/bullet.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/buff_managers.h"
#include "combat/units/spawners.h"
#include "economy/passive_income_manager.h"
#include "match/game_loop_manager.h"
#include "match/health.h"
#include "match/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/trace/state_hash.h"
#include "platform/trace/trace.h"

namespace ps {

namespace {

// Indices into the array of part hashes, which is sized by BattleStateParts::kNames. A new part
// needs its name there at the same position, or its index falls outside the array or under the
// wrong name.
enum Part {
    kRandom,
    kClock,
    kTowers,
    kUnits,
    kBases,
    kBullets,
    kEconomy,
    kMatch,
    kHands,
    kDeals,
    kMagic
};

// What a reference points at, by its object's place in the scene's creation order among the
// objects a reference can point at (the same in every run of a seed and input); -1 for none.
// Only those count, so a bar or a label added to the scene's look leaves every index alone.
class ObjectIndex {
public:
    // Inactive objects are numbered too, so switching one off does not shift the rest. In a scene
    // of label, tower, label, unit, the tower gets 0 and the unit 1.
    explicit ObjectIndex(Scene& scene) {
        int i = 0;
        for (const auto& object : scene.Objects()) {
            if (object->GetComponent<HealthBase>() || object->GetComponent<TowerBase>())
                _index.emplace(object.get(), i++);
        }
    }
    // -2 marks a reference to an object that was not numbered, which keeps it apart from -1, no
    // reference at all.
    int Of(const Component* component) const {
        if (!component) return -1;
        const auto it = _index.find(component->GetGameObject());
        return it == _index.end() ? -2 : it->second;
    }

private:
    // Keyed by raw pointers, so an index is good only while the scene's objects stay as they were;
    // a new one is built for each hash.
    std::unordered_map<const GameObject*, int> _index;
};

void AddTransform(StateHash& hash, const Transform& t) {
    hash.Add(t.Position());
    hash.Add(t.Rotation());
    hash.Add(t.LocalScale());
}

// Adds what the tower is doing, not only where it stands, so two runs whose towers aim at
// different targets differ before a shot lands.
void AddTower(StateHash& hash, const TowerBase& tower, const ObjectIndex& index) {
    AddTransform(hash, *tower.GetTransform());
    hash.Add(tower.CurrentLevel());
    hash.Add(tower._currentHealth);
    hash.Add(tower.FireRate());
    hash.Add(tower.IsReadyToShoot());
    hash.Add(tower.IsReloading());
    // The end time counts only during a reload, so a value left over from an earlier one cannot
    // make equal states look different.
    if (tower.IsReloading()) hash.Add(tower.ReloadEnds());
    hash.Add(index.Of(tower.CurrentTarget()));
    hash.Add(index.Of(tower.CurrentTargetSecond()));
    // The length goes in ahead of the list, so an enemy more or less shows as such and does not
    // blur into the values that follow. The order of the enemies counts too.
    hash.Add(static_cast<int>(tower.Enemies().size()));
    for (const Ref<HealthBase>& enemy : tower.Enemies())
        hash.Add(index.Of(enemy.Get()));
}

// Health is not added here; BattleStateHashParts adds it to the same part right afterwards.
void AddUnit(StateHash& hash, const UnitBase& unit, const ObjectIndex& index) {
    AddTransform(hash, *unit.GetTransform());
    hash.Add(unit.Power());
    hash.Add(unit.IsAttack());
    hash.Add(unit.IsDie());
    hash.Add(unit.Damage());
    hash.Add(unit.Firerate());
    hash.Add(unit.Speed());
    hash.Add(index.Of(unit.TowerToAttack()));
}

void AddBullet(StateHash& hash, const BulletBase& bullet, const ObjectIndex& index) {
    AddTransform(hash, *bullet.GetTransform());
    // A bullet without a rigidbody adds no velocity at all, not a zero one.
    if (const Rigidbody* body = bullet._rb.Get()) hash.Add(body->Velocity());
    hash.Add(bullet.Damage());
    hash.Add(bullet.CurrentRicoshetCount());
    hash.Add(index.Of(bullet.LastTarget()));
    hash.Add(bullet._lifetime);
}

// -1 stands for an absent manager, which keeps it apart from a manager whose balance or income is
// 0.
void AddEconomy(StateHash& hash) {
    hash.Add(ResourceManager::Instance ? ResourceManager::Instance->Resource() : -1.0f);
    hash.Add(EnemyResourceManager::Instance ? EnemyResourceManager::Instance->Resource() : -1.0f);
    hash.Add(PassiveIncomeManager::Instance ? PassiveIncomeManager::Instance->CurrentPassiveIncome()
                                            : -1.0f);
    hash.Add(EnemyPassiveIncomeManager::Instance
                 ? EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome()
                 : -1.0f);
}

// Unlike the economy, an absent manager adds nothing here, so the number of values depends on
// which managers exist.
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
}

// A queue of two whose second entry is empty adds 2, the first object's name and "-". Empty
// entries keep their place, so the same names in different slots give different input.
template <class T>
void AddNames(StateHash& hash, const std::vector<Ref<T>>& queue) {
    hash.Add(static_cast<int>(queue.size()));
    for (const Ref<T>& entry : queue)
        hash.Add(entry ? entry->GetGameObject()->Name() : std::string_view("-"));
}

// Works like AddNames, but on plain record pointers, and ends with the magic now in use, or "-"
// for none.
void AddMagicNames(StateHash& hash, const std::vector<const Magic*>& queue, const Magic* current) {
    hash.Add(static_cast<int>(queue.size()));
    for (const Magic* magic : queue)
        hash.Add(magic ? std::string_view(magic->Name) : std::string_view("-"));
    hash.Add(current ? std::string_view(current->Name) : std::string_view("-"));
}

// Each card slot adds the same number of values whether it is filled or not, with "-" and -1 as
// fillers, so an empty slot does not shift the slots after it.
void AddHands(StateHash& hash) {
    if (const PlayerMagicManager* m = PlayerMagicManager::Instance) {
        for (const Ref<TowerUIButton>& card : m->_towersInHand) {
            const Tower* tower = card ? card->CurrentTower() : nullptr;
            hash.Add(tower && tower->Data() ? std::string_view(tower->Data()->Name) : "-");
            hash.Add(card ? card->CurrentLevel() : -1);
            hash.Add(card ? card->CurrentCost() : -1);
        }
        for (const Ref<BotButton>& card : m->_botsInHand) {
            const BotPlayer* bot = card ? card->CurrentBot() : nullptr;
            hash.Add(bot && bot->Params() ? std::string_view(bot->Params()->Name) : "-");
        }
    }
    if (const EnemyBuildingManager* b = EnemyBuildingManager::Instance) {
        for (const Ref<EnemyTowerHand>& card : b->TowersInHand()) {
            const EnemyTower* tower = card ? card->CurrentTower() : nullptr;
            hash.Add(tower && tower->Data() ? std::string_view(tower->Data()->Name) : "-");
            hash.Add(card ? card->CurrentLevel() : -1);
            hash.Add(card ? card->CurrentCost() : -1);
        }
    }
    if (const EnemySpawnManager* s = EnemySpawnManager::Instance) {
        for (const Ref<EnemyBotHand>& card : s->EnemiesInHand()) {
            const Enemy* enemy = card ? card->CurrentEnemy() : nullptr;
            hash.Add(enemy && enemy->Params() ? std::string_view(enemy->Params()->Name) : "-");
            hash.Add(card ? card->CurrentCount() : -1);
            hash.Add(card ? card->CurrentPower() : -1);
        }
    }
}

// Covers what is still to come: the queues behind the hands and the opponent's pending decisions.
// Two runs with equal hands but a different next card already differ here.
void AddDeals(StateHash& hash) {
    if (const BuildingManager* b = BuildingManager::Instance) AddNames(hash, b->_towersQueue);
    if (const EnemyBuildingManager* b = EnemyBuildingManager::Instance)
        AddNames(hash, b->_towersQueue);
    if (const PlayerBotSpawner* s = PlayerBotSpawner::Instance) AddNames(hash, s->_botTemplates);
    if (const EnemySpawnManager* s = EnemySpawnManager::Instance) AddNames(hash, s->_enemyQueue);
    if (const EnemyTasksController* t = EnemyTasksController::Instance) {
        hash.Add(static_cast<int>(t->Decisions().size()));
        for (BotDecision d : t->Decisions())
            hash.Add(static_cast<int>(d));
    }
}

// A template, so both sides' buff managers are read by the same code through their matching method
// names. A null manager adds nothing.
template <class Buffs>
void AddBuffs(StateHash& hash, const Buffs* buffs) {
    if (!buffs) return;
    hash.Add(buffs->CurrentFirerateMultiplier());
    hash.Add(buffs->CurrentSpeedMultiplier());
    hash.Add(buffs->FirerateBuffRunning());
    hash.Add(buffs->SpeedBuffRunning());
}

void AddMagic(StateHash& hash, Scene& scene) {
    if (const PlayerMagicManager* m = PlayerMagicManager::Instance)
        AddMagicNames(hash, m->MagicQueue(), m->CurrentMagic());
    if (const EnemyMagicManager* m = EnemyMagicManager::Instance)
        AddMagicNames(hash, m->MagicQueue(), m->CurrentMagic());
    // Found by object name; a scene without the card skips these values and still hashes both
    // sides' queues.
    if (const GameObject* object = scene.Find("MagicCard")) {
        if (const auto* card = object->GetComponent<MagicButton>()) {
            hash.Add(static_cast<int>(card->CurrentState()));
            hash.Add(card->TimerInSeconds());
            hash.Add(card->_lastCD);
        }
    }
    if (const EnemyTasksController* t = EnemyTasksController::Instance) hash.Add(t->IsMagicTimer());
    AddBuffs(hash, PlayerBuffManager::Instance);
    AddBuffs(hash, EnemyBuffManager::Instance);
}

}  // namespace

// Folds the parts in array order. Keeping them apart until here lets a comparison name the area
// where two runs part, which the single number cannot show.
std::uint64_t BattleStateParts::Combined() const {
    StateHash hash;
    for (std::uint64_t value : values)
        hash.Add(value);
    return hash.Value();
}

BattleStateParts BattleStateHashParts(Scene& scene) {
    std::array<StateHash, BattleStateParts::kNames.size()> parts;
    Engine& engine = scene.GetEngine();
    // The generator's state shows an extra or missing draw at once, even when nothing visible has
    // changed yet.
    for (std::uint32_t word : engine.GetRandom().State())
        parts[kRandom].Add(static_cast<std::uint64_t>(word));
    parts[kClock].Add(static_cast<float>(engine.GetTime().GameTime()));
    // Built before the walk, because a tower can point at a unit that comes later in the scene.
    const ObjectIndex index(scene);
    // In creation order, which is the same in every run of a seed and input.
    for (const auto& object : scene.Objects()) {
        // Inactive objects add no values, though they still hold a place in the index.
        if (!object->ActiveInHierarchy()) continue;
        if (const auto* tower = object->GetComponent<TowerBase>()) {
            AddTower(parts[kTowers], *tower, index);
        } else if (const auto* unit = object->GetComponent<UnitBase>()) {
            AddUnit(parts[kUnits], *unit, index);
        } else if (const auto* bullet = object->GetComponent<BulletBase>()) {
            AddBullet(parts[kBullets], *bullet, index);
        }
        if (const auto* health = object->GetComponent<HealthBase>()) {
            // Health follows its owner: a unit's goes to the units, a tower's to the towers, and
            // whatever else has health counts as a base. The test is separate from the chain
            // above, so a tower or unit adds both its own state and its health.
            StateHash& to = object->GetComponent<UnitBase>()    ? parts[kUnits]
                            : object->GetComponent<TowerBase>() ? parts[kTowers]
                                                                : parts[kBases];
            to.Add(health->Health());
            to.Add(health->IsDie());
        }
    }
    AddEconomy(parts[kEconomy]);
    AddMatch(parts[kMatch]);
    AddHands(parts[kHands]);
    AddDeals(parts[kDeals]);
    AddMagic(parts[kMagic], scene);
    BattleStateParts out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out.values[i] = parts[i].Value();
    return out;
}

std::uint64_t BattleStateHash(Scene& scene) {
    return BattleStateHashParts(scene).Combined();
}

// Does nothing without a trace, so an ordinary run pays only for this test each frame.
void MatchRecorder::Update() {
    Engine& engine = GetEngine();
    const MatchTrace* trace = engine.GetSystem<MatchTrace>();
    const int period = trace ? trace->StatePeriod() : 0;
    // The period is tested first, since the remainder by zero is undefined and a negative period
    // would turn huge in the cast. With a period of 30, frames 0, 30 and 60 are written.
    if (period <= 0 || engine.GetTime().FrameCount() % static_cast<std::uint64_t>(period) != 0)
        return;
    Scene* scene = GetGameObject()->GetScene();
    if (!scene) return;
    // The combined value passes through a fresh hash to get its Hex text, so compare traced text
    // only with text made the same way.
    StateHash hash;
    hash.Add(BattleStateHash(*scene));
    MatchTrace::Write(engine, "hash", {{"hash", hash.Hex()}});
    WriteUnits();
}

// Gives a unit the same number for as long as it lives. The caller must rule out null, which would
// match any entry whose unit is gone.
int MatchRecorder::UnitId(UnitBase* unit) {
    for (const auto& [ref, id] : _ids) {
        if (ref.Get() == unit) return id;
    }
    _ids.emplace_back(unit, _nextId);
    // Returns the number just stored and moves on; numbers are not reused after a unit disappears,
    // so one id in a trace stays one unit.
    return _nextId++;
}

// Each live unit as [id, x, z, attacking]: enough to tell a unit that neither walks nor strikes.
void MatchRecorder::WriteUnits() {
    // Clears entries whose unit no longer exists before any lookup, which also keeps the linear
    // search in UnitId short.
    std::erase_if(_ids, [](const auto& entry) { return !entry.first; });
    nlohmann::json player = nlohmann::json::array();
    nlohmann::json enemy = nlohmann::json::array();
    auto add = [this](nlohmann::json& side, UnitBase* unit) {
        // A dying unit can still be in the spawner's list; it is left out and is given no new id.
        if (!unit || unit->IsDie()) return;
        const glm::vec3 p = unit->GetTransform()->Position();
        // Four plain numbers in braces become one nested array, so a unit with id 7 that is
        // attacking at x 1.5, z -3 is written as [7, 1.5, -3.0, 1].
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
    // Index 0 is the player and 1 the opponent; a side without a building manager stays at 0.
    int towers[2] = {0, 0};
    if (BuildingManager* b = BuildingManager::Instance) {
        // Counts only references that still point at a tower, so the size of the list alone would
        // be too high once an entry has gone empty.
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
