/*
 * Deals magics to either side from a queue and carries out their effects. UseMagic is the path of
 * a cast: EvaluateMagic applies the effect and counts what it reached, then come the sound, the
 * trace, the OnMagicUsed event and the queue step in UpdateCurrentMagic; a skip takes that last
 * step alone. The shared body asks MagicSide<Self> for the towers, units, base, income and buffs
 * of its side, so those specializations hold what differs between the sides, including how a
 * change is shown. Watched is the helper that applies a change and gives a cue if a number moved.
 */
#include "combat/magic/magic_managers.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "combat/bases/bases.h"
#include "combat/magic/magic_cards.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "combat/units/buff_managers.h"
#include "combat/units/spawners.h"
#include "economy/passive_income_manager.h"
#include "match/sounds.h"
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
        // The list is walked by index and its size read on each pass, so no iterator is held while
        // `apply` runs. Empty references are passed over and not counted.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (auto* target = Target(list[i])) {
                apply(*target);
                ++reached;
            }
        }
        return reached;
    }
    if (magic.MagicCountType == MagicCountType::None && !noneDraws) return 0;
    // A count of 0 or less draws nothing. Draws may repeat: with 3 targets and RandomCount 2 the
    // same one can be changed twice and counts as 2 reached. An empty reference uses up its draw.
    for (int draw = 0; draw < magic.RandomCount && !list.empty(); ++draw) {
        // The size is passed as the upper bound, which relies on Range leaving that bound out.
        const int index = random.Range(0, static_cast<int>(list.size()));
        if (auto* target = Target(list[static_cast<std::size_t>(index)])) {
            apply(*target);
            ++reached;
        }
    }
    return reached;
}

// What magic can change on a target, to cue a change only where there was one.
std::pair<int, int> Face(const TowerBase& tower) {
    return {tower.CurrentLevel(), 0};
}
std::pair<int, int> Face(const UnitBase& unit) {
    return {unit.Power(), 0};
}
std::pair<int, int> Face(const TowerUIButton& card) {
    return {card.CurrentLevel(), card.CurrentCost()};
}
std::pair<int, int> Face(const EnemyTowerHand& card) {
    return {card.CurrentLevel(), card.CurrentCost()};
}
std::pair<int, int> Face(const BotButton& card) {
    return {card.CurrentPower(), card.CurrentCount()};
}
std::pair<int, int> Face(const EnemyBotHand& card) {
    return {card.CurrentPower(), card.CurrentCount()};
}

const std::vector<Ref<BotPlayer>>& PlayerUnits() {
    // The result is a reference, so the empty list has to outlive the call; a static one does, for
    // the time when there is no spawner.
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
    // A card in the hand flares in the colour of what changed; so does the income.
    static void CardChanged(PlayerMagicManager& m, const Component& card, MagicCue cue) {
        if (auto* pulse = card.GetGameObject()->GetComponent<MagicPulse>())
            pulse->Play(m.CueColor(cue));
    }
    static void IncomeChanged(PlayerMagicManager& m) {
        if (MagicPulse* pulse = m._incomePulse.Get()) pulse->Play(m.CueColor(MagicCue::Income));
    }
    // Power on the field is the enrage buff, which draws its own targets and shows its bursts.
    static int PowerOnField(PlayerMagicManager&, const Magic& magic, Random&) {
        if (!PlayerBuffManager::Instance) return 0;
        // The size is read before the buff is applied, and the returned count is worked out from
        // it rather than reported by the buff. With 5 units, All gives 5 and a RandomCount of 3
        // gives 3; with no units the result is 0.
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
    static void CardChanged(EnemyMagicManager& m, const Component&, MagicCue cue) {
        // The card itself is not used: the cue goes to the chief, once a cast.
        m.ShowAtChief(cue);
    }
    static void IncomeChanged(EnemyMagicManager& m) { m.ShowAtChief(MagicCue::Income); }
    // No enrage on this side: plain power, with a burst on each unit it reached.
    static int PowerOnField(EnemyMagicManager& m, const Magic& magic, Random& random) {
        // `true` lets a magic with count type None draw as Random would, unlike the level magics,
        // which then change nothing.
        return Select(EnemyUnits(), magic, true, random, [&](Enemy& unit) {
            m.Watched(unit, MagicCue::Power, [&](Enemy& u) { u.AddPower(magic.PowerMultiplier); });
        });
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
    // With nothing offered the current magic is null, and callers of CurrentMagic have to expect
    // that.
    _currentMagic = offered ? *offered : nullptr;
}

template <class Self>
void MagicManagerBody<Self>::UseMagic(const Magic& magic) {
    // The effect comes first because the trace records its count. A cast that reaches nothing
    // still plays its sound, is traced and uses up the magic.
    const int reached = EvaluateMagic(magic);
    sound::Play(sound::kMagic);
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
    // A true result leaves the current magic as it is; a false one leads to Deal, which reads the
    // queue's new offer.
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
    // Healing bypasses Watched: a target gets the effect and counts even if its health did not
    // change.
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
    // The base is healed by All alone. With 4 units, 2 towers and a base that makes 7 reached; Bot
    // would make 4.
    if (who == MagicEntityType::All && base) heal(*base);
    return reached;
}

template <class Self>
void MagicManagerBody<Self>::ShowHealAt(const Component& target) {
    // The heal effect is placed at the target's position with no rotation (glm::quat takes w
    // first), while ShowEffectOn hands over the target's transform instead.
    if (GameObject* original = _healFX.Get())
        Instantiate(original, target.GetTransform()->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

template <class Self>
void MagicManagerBody<Self>::ShowEffectOn(const Ref<GameObject>& effect, const Component& target) {
    if (GameObject* original = effect.Get()) Instantiate(original, target.GetTransform());
}

template <class Self>
template <class Target, class Change>
void MagicManagerBody<Self>::Watched(Target& target, MagicCue cue, Change change) {
    const std::pair<int, int> before = Face(target);
    change(target);
    // Comparing the numbers filters out changes without result: a level that was 5 and is still 5
    // gets no effect.
    if (Face(target) == before) return;
    if constexpr (std::is_base_of_v<TowerBase, Target>) {
        ShowEffectOn(_levelFX, target);
    } else if constexpr (std::is_base_of_v<UnitBase, Target>) {
        ShowEffectOn(_powerFX, target);
    } else {
        // What is neither tower nor unit is a card in a hand, and its side decides how to show the
        // change.
        MagicSide<Self>::CardChanged(static_cast<Self&>(*this), target, cue);
    }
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
                return Select(Targets::Towers(self), magic, false, random, [&](auto& tower) {
                    Watched(tower, MagicCue::Level, [&](auto& t) { t.AddLevel(magic.LevelAdd); });
                });
            }
            return Select(self._towersInHand, magic, false, random, [&](auto& card) {
                Watched(card, MagicCue::Level, [&](auto& c) { c.UpdateLevel(magic.LevelAdd); });
            });
        case MagicType::LevelAndCost:
            // DestinationType is not consulted here: this magic works on the hand's towers
            // wherever it points.
            return Select(self._towersInHand, magic, false, random, [&](auto& card) {
                Watched(card, MagicCue::Level, [&](auto& c) {
                    c.UpdateLevelAndCost(magic.CoastMultiplier, magic.LevelMultiplier);
                });
            });
        case MagicType::PassiveIncome:
            if (!Targets::Income()) return 0;
            Targets::Income()->AddPassiveIncome(magic.IncomeAdd);
            // An addition of 0 still counts as one reached but shows no cue.
            if (magic.IncomeAdd != 0.0f) Targets::IncomeChanged(self);
            return 1;
        case MagicType::BuffFirerate:
            if (!Targets::Buffs()) return 0;
            // The buff goes to the side's manager as one call, so the result is 1 however many
            // targets it affects.
            Targets::Buffs()->SetFirerateBuff(magic.FirerateMultiplier, magic.BuffDuration);
            return 1;
        case MagicType::BuffSpeed:
            if (!Targets::Buffs()) return 0;
            Targets::Buffs()->SetSpeedBuff(magic.SpeedMultiplier, magic.BuffDuration);
            return 1;
        case MagicType::Heal:
            return HealTargets(magic, Targets::Units(), Targets::Towers(self), Targets::Base(self));
        case MagicType::Power:
            if (field) return Targets::PowerOnField(self, magic, random);
            return Select(self._botsInHand, magic, true, random, [&](auto& card) {
                Watched(card, MagicCue::Power,
                        [&](auto& c) { c.UpdatePower(magic.PowerMultiplier); });
            });
        case MagicType::Count:
            // A count belongs to cards in the hand, so on the field this magic reaches nothing;
            // the cast is still spent.
            if (field) return 0;
            return Select(self._botsInHand, magic, true, random, [&](auto& card) {
                Watched(card, MagicCue::Count, [&](auto& c) { c.UpdateCount(magic.CountAdd); });
            });
    }
    return 0;
}

// The member templates are defined in this source file, so both managers are instantiated here for
// other files to link against. This has to follow the MagicSide specializations that the bodies
// use.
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
    // No effect, sound or OnMagicUsed, so a skip raises no banner; the queue moves on as after a
    // cast.
    UpdateCurrentMagic(magic);
}

const glm::vec4& PlayerMagicManager::CueColor(MagicCue cue) const {
    switch (cue) {
        case MagicCue::Level:
            return _levelColor;
        case MagicCue::Power:
            return _powerColor;
        case MagicCue::Count:
            return _countColor;
        case MagicCue::Income:
            return _incomeColor;
    }
    return _levelColor;
}

// ---- The opponent's magic ----

void EnemyMagicManager::SetEnemyMagic(const std::vector<const Magic*>& enemyMagic) {
    _magicAIHave.assign(enemyMagic.begin(), enemyMagic.end());
    CreateMagicQueue(_magicAIHave);
    Deal();
    // The hand may have fetched its magic before the set arrived, so it is told to read again.
    OnMagicUpdate.Invoke();
}

void EnemyMagicManager::UseCurrentMagic(const Magic& magic) {
    // Cleared before the effect runs, so ShowAtChief can show one burst for this cast and ignore
    // the rest.
    _chiefShown = false;
    UseMagic(magic);
}

// One burst a cast, however many of the hidden cards it changed.
void EnemyMagicManager::ShowAtChief(MagicCue cue) {
    ChiefOnWallController* chief = _chief.Get();
    if (_chiefShown || !chief) return;
    _chiefShown = true;
    switch (cue) {
        case MagicCue::Level:
            ShowEffectOn(_chiefLevelFX, *chief);
            break;
        case MagicCue::Power:
            ShowEffectOn(_chiefPowerFX, *chief);
            break;
        case MagicCue::Count:
            ShowEffectOn(_chiefCountFX, *chief);
            break;
        case MagicCue::Income:
            ShowEffectOn(_chiefIncomeFX, *chief);
            break;
    }
}

const std::vector<EnemyTower*>& EnemyMagicManager::FieldTowers() {
    // The list is rebuilt on each call in a member buffer, so the returned reference holds this
    // result until the next call. 9 cells with 4 towers give 4 pointers.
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
