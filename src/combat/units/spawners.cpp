/*
 * Takes each side's units from deck to field. A deck is filtered or set, turned into a queue, and
 * dealt one template at a time by GetCurrentBotAndUpdate or GetCurrentEnemyAndUpdate; the spawn
 * methods copy a template, set the copy up and append it to the side's live list. That list feeds
 * the closest-unit searches and the buff managers, and RemoveBot takes units out of it. Each
 * spawner also registers itself in UnitRoster on Awake, so that other code can search a side's
 * units through the roster.
 */
#include "combat/units/spawners.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "combat/towers/enemy_building_manager.h"
#include "combat/units/bot_button.h"
#include "combat/units/buff_managers.h"
#include "match/resource_manager.h"
#include "match/tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/random/deal_queue.h"
#include "platform/random/random.h"
#include "platform/store/store.h"

namespace ps {

namespace {

// Takes out the first entry that refers to `unit` and leaves the others in creation order, on
// which the tie rule of ClosestUnit rests. A live unit that is not in the list changes nothing.
template <class T>
void RemoveFirst(std::vector<Ref<T>>& list, const T* unit) {
    auto at = std::find_if(list.begin(), list.end(),
                           [unit](const Ref<T>& ref) { return ref.Get() == unit; });
    if (at != list.end()) list.erase(at);
}

// With 3 points the draw gives index 0, 1 or 2. An empty list gives null before anything is drawn,
// so the random sequence does not move.
Transform* PickSpawnPoint(const std::vector<Ref<Transform>>& points, Random& random) {
    if (points.empty()) return nullptr;
    return points[static_cast<std::size_t>(random.Range(0, static_cast<int>(points.size())))].Get();
}

template <class U>
U* CopyOf(U* original, const glm::vec3& at, const glm::quat& rotation) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->GetGameObject(), at, rotation);
    return copy ? copy->template GetComponent<U>() : nullptr;
}

}  // namespace

// ---- The player's spawner ----

void PlayerBotSpawner::Awake() {
    UnitRoster::PlayerSide = this;
    // Loading comes before the filter below, which reads IsOpen and IsSelected from the same
    // records.
    if (const Store* store = GetEngine().GetStore()) {
        for (const Ref<BotPlayer>& bot : _avalibleBotTemplates) {
            if (EnemyWaveParams* record = bot ? bot->Params() : nullptr) record->Load(*store);
        }
    }
    std::erase_if(_avalibleBotTemplates, [](const Ref<BotPlayer>& ref) {
        const BotPlayer* bot = ref.Get();
        const EnemyWaveParams* record = bot ? bot->Params() : nullptr;
        return !record || !record->IsOpen || !record->IsSelected;
    });
    // The queue has to wait for the filter, or locked and unchosen cards would be dealt.
    CreateBotQueue();
}

void PlayerBotSpawner::CreateBotQueue() {
    DealQueue(_botTemplates, GetRandom()).Refill(_avalibleBotTemplates);
    _spawnedBots = 0;
}

BotPlayer* PlayerBotSpawner::GetCurrentBotAndUpdate() {
    // An empty deck deals nothing, and keeps the queue as it is.
    if (_avalibleBotTemplates.empty()) return nullptr;
    // DealQueue is a temporary here; what lasts between calls is the order in _botTemplates and
    // the count in _spawnedBots, which is why CreateBotQueue renews both together.
    const Ref<BotPlayer>* next =
        DealQueue(_botTemplates, GetRandom()).Next(_avalibleBotTemplates, _spawnedBots);
    return next ? next->Get() : nullptr;
}

BotPlayer* PlayerBotSpawner::SpawnBot(BotPlayer* botPref, int power) {
    if (!botPref) return nullptr;
    if (ChiefOnWallController* chief = _chief.Get()) chief->PlayAnimation(BotAnimation::Attack);
    Transform* point = PickSpawnPoint(_spawnPositions, GetRandom());
    if (!point) return nullptr;
    BotPlayer* unit = CopyOf(botPref, point->Position(), point->Rotation());
    if (!unit) return nullptr;
    unit->CalculateSizeStart();
    unit->SetPararms(botPref->Params());
    unit->SetTarget(_enemyBase.Get());
    unit->SetPower(power);
    _spawnedBotLinks.emplace_back(unit);
    // A speed buff that is already running was applied before this unit existed, so its mark has
    // to be asked for here.
    if (PlayerBuffManager::Instance) PlayerBuffManager::Instance->OnUnitSetup(*unit);
    // Reached only when a unit was really made; SpawnBotAfterDeath and Spawn do not finish this
    // step.
    tutorial::FinishStep(5);
    return unit;
}

// Puts the unit where `pos` stands, with no spawn point drawn and no chief animation. The caller
// gives no power, so it comes from the unit's record, or is 1 without one.
BotPlayer* PlayerBotSpawner::SpawnBotAfterDeath(BotPlayer* botPref, Transform* pos) {
    if (!botPref || !pos) return nullptr;
    BotPlayer* unit = CopyOf(botPref, pos->Position(), pos->Rotation());
    if (!unit) return nullptr;
    unit->CalculateSizeStart();
    unit->SetPararms(botPref->Params());
    unit->SetTarget(_enemyBase.Get());
    unit->SetPower(unit->Params() ? unit->Params()->Power : 1);
    _spawnedBotLinks.emplace_back(unit);
    if (PlayerBuffManager::Instance) PlayerBuffManager::Instance->OnUnitSetup(*unit);
    return unit;
}

void PlayerBotSpawner::RemoveBot(BotPlayer* bot) {
    RemoveFirst(_spawnedBotLinks, bot);
}

// The towers' bouncing bullets find this side's units through the roster.
void PlayerBotSpawner::OnDestroy() {
    // Another spawner may have registered itself since, and its entry must survive the end of this
    // one.
    if (UnitRoster::PlayerSide == this) UnitRoster::PlayerSide = nullptr;
}

HealthBase* PlayerBotSpawner::ClosestUnitHealth(const Transform& from,
                                                const HealthBase* exclude) const {
    BotPlayer* unit = ClosestUnit(_spawnedBotLinks, from.Position(), exclude);
    return unit ? unit->HealthComponent() : nullptr;
}

BotPlayer* PlayerBotSpawner::GetClosestTarget(const Transform& target,
                                              const PlayerHealth* enemyHealth) const {
    return ClosestUnit(_spawnedBotLinks, target.Position(), enemyHealth);
}

BotPlayer* PlayerBotSpawner::Spawn() {
    if (_defaultParams && ResourceManager::Instance)
        ResourceManager::Instance->RemoveResource(static_cast<float>(_defaultParams->Cost));
    Transform* point = PickSpawnPoint(_spawnPositions, GetRandom());
    // With an empty queue there is no template to send.
    if (!point || _botTemplates.empty()) return nullptr;
    // The pick can fall anywhere in the queue and leaves _spawnedBots as it is, so the cards'
    // dealing order is undisturbed. The unit then runs on _defaultParams, the record whose cost
    // was charged above, and not on its template's own.
    const int pick = GetRandom().Range(0, static_cast<int>(_botTemplates.size()));
    BotPlayer* original = _botTemplates[static_cast<std::size_t>(pick)].Get();
    BotPlayer* unit = CopyOf(original, point->Position(), point->Rotation());
    if (!unit) return nullptr;
    unit->SetPararms(_defaultParams);
    unit->SetTarget(_enemyBase.Get());
    _spawnedBotLinks.emplace_back(unit);
    if (PlayerBuffManager::Instance) PlayerBuffManager::Instance->OnUnitSetup(*unit);
    return unit;
}

EnemyTower* PlayerBotSpawner::GetClosestEnemyTower(const glm::vec3& position) const {
    const EnemyBuildingManager* building = EnemyBuildingManager::Instance;
    return building ? building->GetClosestTower(position) : nullptr;
}

// ---- The opponent's spawner ----

void EnemySpawnManager::SetEnemyBots(const std::vector<Enemy*>& enemyBot, int cardLevel) {
    // The former deck is dropped whole, so a second call starts over with the new cards instead of
    // adding to the old ones.
    _avaliableEnemies.clear();
    _cardLevel = cardLevel;
    for (Enemy* enemy : enemyBot) {
        if (enemy) _avaliableEnemies.emplace_back(enemy);
    }
    CreateBotQueue();
    _isSetup = true;
    // The queue and the flag are ready before the event fires, so a listener can deal at once and
    // sees IsSetup() true.
    OnSetup.Invoke();
}

void EnemySpawnManager::CreateBotQueue() {
    DealQueue(_enemyQueue, GetRandom()).Refill(_avaliableEnemies);
    _spawnedEnemies = 0;
}

Enemy* EnemySpawnManager::GetCurrentEnemyAndUpdate() {
    if (_avaliableEnemies.empty()) return nullptr;
    const Ref<Enemy>* next =
        DealQueue(_enemyQueue, GetRandom()).Next(_avaliableEnemies, _spawnedEnemies);
    return next ? next->Get() : nullptr;
}

// Unlike SpawnBot, this hands over the spawner's _defaultParams whatever the template, and tells
// no buff manager, since the opponent's units show no mark.
Enemy* EnemySpawnManager::SpawnEnemy(Enemy* enemyPref, int power) {
    if (!enemyPref) return nullptr;
    Transform* point = PickSpawnPoint(_spawnPositions, GetRandom());
    if (!point) return nullptr;
    Enemy* unit = CopyOf(enemyPref, point->Position(), point->Rotation());
    if (!unit) return nullptr;
    unit->CalculateSizeStart();
    unit->SetPararms(_defaultParams);
    unit->SetTarget(_playerBase.Get());
    unit->SetPower(power);
    _spawnedEnemiesLinks.emplace_back(unit);
    return unit;
}

Enemy* EnemySpawnManager::SpawnEnemyAfterDeath(Enemy* enemyPref, Transform* pos) {
    if (!enemyPref || !pos) return nullptr;
    Enemy* unit = CopyOf(enemyPref, pos->Position(), pos->Rotation());
    if (!unit) return nullptr;
    unit->CalculateSizeStart();
    unit->SetPararms(_defaultParams);
    unit->SetTarget(_playerBase.Get());
    unit->SetPower(unit->Params() ? unit->Params()->Power : 1);
    _spawnedEnemiesLinks.emplace_back(unit);
    return unit;
}

void EnemySpawnManager::SpawnEnemyBot(EnemyBotHand* button) {
    if (button) button->Spawn();
}

bool EnemySpawnManager::SendFromScript(std::string_view food) {
    std::string id = "enemy_unit.";
    // "Egg" becomes "enemy_unit.egg". The cast to unsigned char is needed because std::tolower is
    // undefined for negative char values.
    for (char c : food)
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GameObject* original = GetEngine().Scenes().Templates().Find(id);
    Enemy* unit = original ? original->GetComponent<Enemy>() : nullptr;
    // The result is also false when the template exists but no unit could be made, for instance
    // with no spawn points.
    return unit && SpawnEnemy(unit, 1);
}

void EnemySpawnManager::RemoveBot(Enemy* enemy) {
    RemoveFirst(_spawnedEnemiesLinks, enemy);
}

void EnemySpawnManager::Awake() {
    UnitRoster::EnemySide = this;
}

void EnemySpawnManager::OnDestroy() {
    if (UnitRoster::EnemySide == this) UnitRoster::EnemySide = nullptr;
}

// `exclude` is compared with each unit's health component, so a caller can leave one unit out of
// the search; null comes back when no other live unit is listed.
HealthBase* EnemySpawnManager::ClosestUnitHealth(const Transform& from,
                                                 const HealthBase* exclude) const {
    Enemy* unit = ClosestUnit(_spawnedEnemiesLinks, from.Position(), exclude);
    return unit ? unit->HealthComponent() : nullptr;
}

Enemy* EnemySpawnManager::GetClosestTarget(const Transform& target,
                                           const EnemyHealth* enemyHealth) const {
    return ClosestUnit(_spawnedEnemiesLinks, target.Position(), enemyHealth);
}

}  // namespace ps
