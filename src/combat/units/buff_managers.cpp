/*
 * Carries a started or ended buff to the units on the field. The speed path runs from SetSpeedBuff
 * and its timer into UpdateSpeed, which walks the side's spawner list; player units spawned later
 * come in through OnUnitSetup. The player's side keeps its speed marks in _speedFXCopies so that
 * the end of the buff can destroy them, while enrage and fire-rate effects are created and not
 * tracked.
 */
#include "combat/units/buff_managers.h"

#include <algorithm>

#include "combat/units/spawners.h"
#include "combat/units/unit.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/random/random.h"

namespace ps {

// ---- The player's buffs ----

// Each unit gets its speed again; a starting buff marks the units it reaches, an ending one
// takes the marks away, so a unit never carries more than one mark.
void PlayerBuffManager::UpdateSpeed(bool started) {
    if (PlayerBotSpawner* spawner = PlayerBotSpawner::Instance) {
        for (const Ref<BotPlayer>& ref : spawner->SpawnedBotLinks()) {
            BotPlayer* unit = ref.Get();
            if (!unit) continue;
            unit->UpdateSpeed();
            // SetSpeedBuff calls UpdateSpeed before it starts the timer, so SpeedBuffRunning() may
            // still be false here and `started` has to decide.
            if (started) AttachSpeedFX(*unit);
        }
    }
    if (started) return;
    for (const Ref<GameObject>& fx : _speedFXCopies) {
        if (GameObject* object = fx.Get()) Destroy(object);
    }
    _speedFXCopies.clear();
}

void PlayerBuffManager::OnUnitSetup(BotPlayer& unit) {
    if (SpeedBuffRunning()) AttachSpeedFX(unit);
}

void PlayerBuffManager::AttachSpeedFX(BotPlayer& unit) {
    GameObject* original = _speedFX.Get();
    if (!original) return;
    // Dead references go first, because the search below dereferences its entries unchecked.
    std::erase_if(_speedFXCopies, [](const Ref<GameObject>& fx) { return !fx; });
    Transform* at = unit.GetTransform();
    // A mark is a child of its unit's transform, so the parent tells whose it is. A second buff
    // over a running one finds the mark and adds none.
    const bool marked =
        std::any_of(_speedFXCopies.begin(), _speedFXCopies.end(),
                    [at](const Ref<GameObject>& fx) { return fx->GetTransform()->Parent() == at; });
    if (!marked) _speedFXCopies.emplace_back(Instantiate(original, at));
}

void PlayerBuffManager::FirerateBuffStarted() {
    GameObject* original = _firerateFX.Get();
    if (!original || !PlayerBotSpawner::Instance) return;
    for (const Ref<BotPlayer>& ref : PlayerBotSpawner::Instance->SpawnedBotLinks()) {
        if (BotPlayer* unit = ref.Get()) Instantiate(original, unit->GetTransform());
    }
}

void PlayerBuffManager::SetEnrageBuff(const Magic& magic) {
    PlayerBotSpawner* spawner = PlayerBotSpawner::Instance;
    if (!spawner) return;
    const std::vector<Ref<BotPlayer>>& units = spawner->SpawnedBotLinks();
    if (units.empty()) return;
    if (magic.MagicCountType == MagicCountType::All) {
        // Indexing against a fresh size() keeps the loop in bounds should enraging a unit change
        // the list.
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (BotPlayer* unit = units[i].Get()) Enrage(*unit, magic.PowerMultiplier);
        }
        return;
    }
    // Draws with replacement; the list is read again before each one.
    for (int draw = 0; draw < magic.RandomCount && !units.empty(); ++draw) {
        // With 2 units and RandomCount 3, one unit is drawn at least twice and gains the power
        // each time; a draw that meets a dead reference is spent without effect.
        const int index = GetRandom().Range(0, static_cast<int>(units.size()));
        if (BotPlayer* unit = units[static_cast<std::size_t>(index)].Get())
            Enrage(*unit, magic.PowerMultiplier);
    }
}

void PlayerBuffManager::Enrage(BotPlayer& unit, int power) {
    unit.AddPower(power);
    if (GameObject* original = _enrageFX.Get()) Instantiate(original, unit.GetTransform());
}

// ---- The opponent's buffs ----

// The opponent's units show no mark.
void EnemyBuffManager::UpdateSpeed(bool /*started*/) {
    EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    if (!spawner) return;
    for (const Ref<Enemy>& ref : spawner->SpawnedBotLinks()) {
        if (Enemy* unit = ref.Get()) unit->UpdateSpeed();
    }
}

}  // namespace ps
