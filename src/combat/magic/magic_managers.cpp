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
#include "platform/random/deal_queue.h"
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

// ---- Each side's targets ----

template <>
struct MagicSide<PlayerMagicManager> {
    static const std::vector<Ref<Tower>>& Towers(PlayerMagicManager&) { return PlayerTowers(); }
    static const std::vector<Ref<BotPlayer>>& Units() { return PlayerUnits(); }
    static PlayerBase* Base(const PlayerMagicManager& m) { return m._playerBase.Get(); }
    static PassiveIncomeManager* Income() { return PassiveIncomeManager::Instance; }
    static PlayerBuffManager* Buffs() { return PlayerBuffManager::Instance; }
    // Power on the field is the enrage buff, which draws its own targets.
    static int PowerOnField(const Magic& magic, Random&) {
        if (!PlayerBuffManager::Instance) return 0;
        const std::size_t before = PlayerUnits().size();
        PlayerBuffManager::Instance->SetEnrageBuff(magic);
        return magic.MagicCountType == MagicCountType::All
                   ? static_cast<int>(before)
                   : (before > 0 ? std::max(magic.RandomCount, 0) : 0);
    }
};

template <>
struct MagicSide<EnemyMagicManager> {
    static const std::vector<EnemyTower*>& Towers(EnemyMagicManager& m) { return m.FieldTowers(); }
    static const std::vector<Ref<Enemy>>& Units() { return EnemyUnits(); }
    static EnemyBase* Base(const EnemyMagicManager& m) { return m._enemyBase.Get(); }
    static EnemyPassiveIncomeManager* Income() { return EnemyPassiveIncomeManager::Instance; }
    static EnemyBuffManager* Buffs() { return EnemyBuffManager::Instance; }
    // No enrage on this side: plain power, no effect.
    static int PowerOnField(const Magic& magic, Random& random) {
        return Select(EnemyUnits(), magic, true, random,
                      [&](Enemy& unit) { unit.AddPower(magic.PowerMultiplier); });
    }
};

// ---- The deal ----

template <class Self>
void MagicManagerBody<Self>::CreateMagicQueue(const std::vector<const Magic*>& set) {
    DealQueue(_magicQueue, this->GetRandom()).Refill(set);
}

template <class Self>
void MagicManagerBody<Self>::Deal() {
    const Magic* const* offered = DealQueue(_magicQueue, this->GetRandom()).Offered();
    _currentMagic = offered ? *offered : nullptr;
}

template <class Self>
void MagicManagerBody<Self>::UseMagic(const Magic& magic) {
    const int reached = EvaluateMagic(magic);
    MatchTrace::Write(this->GetEngine(), "magic", [&] {
        return nlohmann::json{{"side", SideName(_side)},
                              {"type", EnumName(magic.MagicType)},
                              {"name", magic.Name},
                              {"targets", reached}};
    });
    OnMagicUsed.Invoke(magic);
    UpdateCurrentMagic(magic);
}

template <class Self>
void MagicManagerBody<Self>::UpdateCurrentMagic(const Magic& magic) {
    const bool refilled = DealQueue(_magicQueue, this->GetRandom()).Take(&magic, MagicSet());
    if (!refilled) Deal();
    OnMagicUpdate.Invoke();
}

template <class Self>
template <class Units, class Towers, class Base>
int MagicManagerBody<Self>::HealTargets(const Magic& magic, const Units& units,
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

template <class Self>
void MagicManagerBody<Self>::ShowHealAt(const Component& target) {
    if (GameObject* original = _healFX.Get())
        Instantiate(original, target.GetTransform()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

template <class Self>
int MagicManagerBody<Self>::EvaluateMagic(const Magic& magic) {
    using Targets = MagicSide<Self>;
    Self& self = static_cast<Self&>(*this);
    Random& random = this->GetRandom();
    const bool field = magic.DestinationType == DestinationType::Field;
    switch (magic.MagicType) {
        case MagicType::Level:
            if (field) {
                return Select(Targets::Towers(self), magic, false, random,
                              [&](auto& tower) { tower.AddLevel(magic.LevelAdd); });
            }
            return Select(self._towersInHand, magic, false, random,
                          [&](auto& card) { card.UpdateLevel(magic.LevelAdd); });
        case MagicType::LevelAndCost:
            return Select(self._towersInHand, magic, false, random, [&](auto& card) {
                card.UpdateLevelAndCost(magic.CoastMultiplier, magic.LevelMultiplier);
            });
        case MagicType::PassiveIncome:
            if (!Targets::Income()) return 0;
            Targets::Income()->AddPassiveIncome(magic.IncomeAdd);
            return 1;
        case MagicType::BuffFirerate:
            if (!Targets::Buffs()) return 0;
            Targets::Buffs()->SetFirerateBuff(magic.FirerateMultiplier, magic.BuffDuration);
            return 1;
        case MagicType::BuffSpeed:
            if (!Targets::Buffs()) return 0;
            Targets::Buffs()->SetSpeedBuff(magic.SpeedMultiplier, magic.BuffDuration);
            return 1;
        case MagicType::Heal:
            return HealTargets(magic, Targets::Units(), Targets::Towers(self), Targets::Base(self));
        case MagicType::Power:
            if (field) return Targets::PowerOnField(magic, random);
            return Select(self._botsInHand, magic, true, random,
                          [&](auto& card) { card.UpdatePower(magic.PowerMultiplier); });
        case MagicType::Count:
            if (field) return 0;
            return Select(self._botsInHand, magic, true, random,
                          [&](auto& card) { card.UpdateCount(magic.CountAdd); });
    }
    return 0;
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

}  // namespace ps
