#include "combat/magic/magic_managers.h"

#include <algorithm>

#include "combat/bases/bases.h"
#include "combat/magic/magic_cards.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "combat/units/buff_managers.h"
#include "combat/units/spawners.h"
#include "economy/passive_income_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/random/random.h"
#include "platform/trace/trace.h"

namespace ps {

namespace {

// What a list entry names: a live reference's target or a pointer.
template <class T>
T* Target(const Ref<T>& ref) {
    return ref.Get();
}
template <class T>
T* Target(T* pointer) {
    return pointer;
}

// How a selection reaches a list: `All` each element in list order; `Random` RandomCount draws
// with replacement, the list's size read again before each; `None` nothing, or draws where the
// magic type reads it as Random. Returns how many times `apply` ran.
template <class List, class Apply>
int Select(List& list, const Magic& magic, bool noneDraws, Random& random, Apply apply) {
    int reached = 0;
    if (magic.MagicCountType == MagicCountType::All) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (auto* target = Target(list[i])) {
                apply(*target);
                ++reached;
            }
        }
        return reached;
    }
    if (magic.MagicCountType == MagicCountType::None && !noneDraws) return 0;
    for (int draw = 0; draw < magic.RandomCount && !list.empty(); ++draw) {
        const int index = random.Range(0, static_cast<int>(list.size()));
        if (auto* target = Target(list[static_cast<std::size_t>(index)])) {
            apply(*target);
            ++reached;
        }
    }
    return reached;
}

const std::vector<Ref<BotPlayer>>& PlayerUnits() {
    static const std::vector<Ref<BotPlayer>> kNone;
    return PlayerBotSpawner::Instance ? PlayerBotSpawner::Instance->SpawnedBotLinks() : kNone;
}

const std::vector<Ref<Enemy>>& EnemyUnits() {
    static const std::vector<Ref<Enemy>> kNone;
    return EnemySpawnManager::Instance ? EnemySpawnManager::Instance->SpawnedBotLinks() : kNone;
}

const std::vector<Ref<Tower>>& PlayerTowers() {
    static const std::vector<Ref<Tower>> kNone;
    return BuildingManager::Instance ? BuildingManager::Instance->SpawnedTowerLinks() : kNone;
}

}  // namespace

// ---- The deal ----

template <class Side>
void MagicManagerBody<Side>::CreateMagicQueue(const std::vector<const Magic*>& set) {
    _magicQueue.clear();
    for (const Magic* magic : set) {
        if (magic) _magicQueue.push_back(magic);
    }
    ShuffleFrontToBack(_magicQueue, this->GetRandom());
}

template <class Side>
void MagicManagerBody<Side>::UseMagic(const Magic& magic) {
    const int reached = EvaluateMagic(magic);
    MatchTrace::Write(this->GetEngine(), "magic", [&] {
        return nlohmann::json{{"side", SideName()},
                              {"type", EnumName(magic.MagicType)},
                              {"name", magic.Name},
                              {"targets", reached}};
    });
    OnMagicUsed.Invoke(magic);
    UpdateCurrentMagic(magic);
}

template <class Side>
void MagicManagerBody<Side>::UpdateCurrentMagic(const Magic& magic) {
    auto at = std::find(_magicQueue.begin(), _magicQueue.end(), &magic);
    if (at != _magicQueue.end()) _magicQueue.erase(at);
    if (_magicQueue.empty()) {
        CreateMagicQueue(MagicSet());
    } else {
        Deal();
    }
    OnMagicUpdate.Invoke();
}

template <class Side>
template <class Units, class Towers, class Base>
int MagicManagerBody<Side>::HealTargets(const Magic& magic, const Units& units,
                                        const Towers& towers, Base* base) {
    const MagicEntityType who = magic.MagicEntityType;
    int reached = 0;
    auto heal = [&](auto& target) {
        target.Heal(magic.HealMultiplier);
        ShowHealAt(target);
        ++reached;
    };
    if (who == MagicEntityType::Bot || who == MagicEntityType::All) {
        for (const auto& unit : units) {
            if (auto* u = Target(unit)) heal(*u);
        }
    }
    if (who == MagicEntityType::Tower || who == MagicEntityType::All) {
        for (const auto& tower : towers) {
            if (auto* t = Target(tower)) heal(*t);
        }
    }
    if (who == MagicEntityType::All && base) heal(*base);
    return reached;
}

template <class Side>
void MagicManagerBody<Side>::ShowHealAt(const Component& target) {
    if (GameObject* original = _healFX.Get())
        Instantiate(original, target.GetTransform()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

template class MagicManagerBody<PlayerMagicManager>;
template class MagicManagerBody<EnemyMagicManager>;

// ---- The player's magic ----

void PlayerMagicManager::Awake() {
    CreateMagicQueue(_magicPlayerHave);
    Deal();
}

void PlayerMagicManager::UseCurrentMagic(const Magic& magic) {
    if (ChiefOnWallController* chief = _chief.Get()) chief->PlayAnimation(BotAnimation::Attack);
    UseMagic(magic);
}

void PlayerMagicManager::SkipCurrentMagic(const Magic& magic) {
    UpdateCurrentMagic(magic);
}

int PlayerMagicManager::EvaluateMagic(const Magic& magic) {
    Random& random = GetRandom();
    const bool field = magic.DestinationType == DestinationType::Field;
    switch (magic.MagicType) {
        case MagicType::Level:
            if (field) {
                return Select(PlayerTowers(), magic, false, random,
                              [&](Tower& t) { t.AddLevel(magic.LevelAdd); });
            }
            return Select(_towersInHand, magic, false, random,
                          [&](TowerUIButton& card) { card.UpdateLevel(magic.LevelAdd); });
        case MagicType::LevelAndCost:
            return Select(_towersInHand, magic, false, random, [&](TowerUIButton& card) {
                card.UpdateLevelAndCost(magic.CoastMultiplier, magic.LevelMultiplier);
            });
        case MagicType::PassiveIncome:
            if (!PassiveIncomeManager::Instance) return 0;
            PassiveIncomeManager::Instance->AddPassiveIncome(magic.IncomeAdd);
            return 1;
        case MagicType::BuffFirerate:
            if (!PlayerBuffManager::Instance) return 0;
            PlayerBuffManager::Instance->SetFirerateBuff(magic.FirerateMultiplier,
                                                         magic.BuffDuration);
            return 1;
        case MagicType::BuffSpeed:
            if (!PlayerBuffManager::Instance) return 0;
            PlayerBuffManager::Instance->SetSpeedBuff(magic.SpeedMultiplier, magic.BuffDuration);
            return 1;
        case MagicType::Heal:
            return HealTargets(magic, PlayerUnits(), PlayerTowers(), _playerBase.Get());
        case MagicType::Power:
            if (field) {
                if (!PlayerBuffManager::Instance) return 0;
                const std::size_t before = PlayerUnits().size();
                PlayerBuffManager::Instance->SetEnrageBuff(magic);
                return magic.MagicCountType == MagicCountType::All
                           ? static_cast<int>(before)
                           : (before > 0 ? std::max(magic.RandomCount, 0) : 0);
            }
            return Select(_botsInHand, magic, true, random,
                          [&](BotButton& card) { card.UpdatePower(magic.PowerMultiplier); });
        case MagicType::Count:
            if (field) return 0;
            return Select(_botsInHand, magic, true, random,
                          [&](BotButton& card) { card.UpdateCount(magic.CountAdd); });
    }
    return 0;
}

// ---- The opponent's magic ----

void EnemyMagicManager::SetEnemyMagic(const std::vector<const Magic*>& enemyMagic) {
    _magicAIHave.assign(enemyMagic.begin(), enemyMagic.end());
    CreateMagicQueue(_magicAIHave);
    Deal();
    OnMagicUpdate.Invoke();
}

void EnemyMagicManager::UseCurrentMagic(const Magic& magic) {
    UseMagic(magic);
}

const std::vector<EnemyTower*>& EnemyMagicManager::FieldTowers() {
    _fieldTowers.clear();
    _fieldTowers.reserve(_enemyCells.size());
    for (const Ref<GridCell>& ref : _enemyCells) {
        const GridCell* cell = ref.Get();
        if (EnemyTower* tower = cell ? cell->_towerType.Get() : nullptr)
            _fieldTowers.push_back(tower);
    }
    return _fieldTowers;
}

int EnemyMagicManager::EvaluateMagic(const Magic& magic) {
    Random& random = GetRandom();
    const bool field = magic.DestinationType == DestinationType::Field;
    switch (magic.MagicType) {
        case MagicType::Level:
            if (field) {
                const std::vector<EnemyTower*>& towers = FieldTowers();
                return Select(towers, magic, false, random,
                              [&](EnemyTower& t) { t.AddLevel(magic.LevelAdd); });
            }
            return Select(_towersInHand, magic, false, random,
                          [&](EnemyTowerHand& card) { card.UpdateLevel(magic.LevelAdd); });
        case MagicType::LevelAndCost:
            return Select(_towersInHand, magic, false, random, [&](EnemyTowerHand& card) {
                card.UpdateLevelAndCost(magic.CoastMultiplier, magic.LevelMultiplier);
            });
        case MagicType::PassiveIncome:
            if (!EnemyPassiveIncomeManager::Instance) return 0;
            EnemyPassiveIncomeManager::Instance->AddPassiveIncome(magic.IncomeAdd);
            return 1;
        case MagicType::BuffFirerate:
            if (!EnemyBuffManager::Instance) return 0;
            EnemyBuffManager::Instance->SetFirerateBuff(magic.FirerateMultiplier,
                                                        magic.BuffDuration);
            return 1;
        case MagicType::BuffSpeed:
            if (!EnemyBuffManager::Instance) return 0;
            EnemyBuffManager::Instance->SetSpeedBuff(magic.SpeedMultiplier, magic.BuffDuration);
            return 1;
        case MagicType::Heal:
            return HealTargets(magic, EnemyUnits(), FieldTowers(), _enemyBase.Get());
        case MagicType::Power:
            // No enrage on this side: plain power, no effect.
            if (field) {
                return Select(EnemyUnits(), magic, true, random,
                              [&](Enemy& unit) { unit.AddPower(magic.PowerMultiplier); });
            }
            return Select(_botsInHand, magic, true, random,
                          [&](EnemyBotHand& card) { card.UpdatePower(magic.PowerMultiplier); });
        case MagicType::Count:
            if (field) return 0;
            return Select(_botsInHand, magic, true, random,
                          [&](EnemyBotHand& card) { card.UpdateCount(magic.CountAdd); });
    }
    return 0;
}

}  // namespace ps
