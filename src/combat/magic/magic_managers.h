// The magic of both sides: PlayerMagicManager and EnemyMagicManager deal the side's magic set one
// card at a time from a shuffled cycle and apply a magic when it is used, on the side's cards in
// hand, its towers and units on the field, its base, its income or its timed buffs. The player's
// manager also holds the two cool-downs that time magic on both sides. The cards that show and
// play the current magic are in magic_cards.h.
#pragma once

#include <vector>

#include "combat/bases/bases.h"
#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_pulse.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "content/records.h"
#include "platform/core/event.h"
#include "platform/core/singleton.h"

namespace ps {

// Where a side's magic lands: its towers and units on the field, its base, its income and its
// buffs (magic_managers.cpp).
template <class Self>
struct MagicSide;

// What a cast changed, for the cue that shows it: levels (and prices) of towers and tower cards,
// the power or count of units and unit cards, a side's income.
enum class MagicCue { Level, Power, Count, Income };

// The deal and the effects both sides share: `_magicQueue` is the cycle (its last entry dealt
// next), `_currentMagic` the magic on offer. An empty set deals nothing: the current magic stays
// null. `Self` is the manager itself, for its Instance and its side's targets.
template <class Self>
class MagicManagerBody : public Singleton<Self> {
public:
    Side GetSide() const { return _side; }
    // Raised each time the current magic has been dealt: after a use, a skip, a new set.
    Event<> OnMagicUpdate;
    // Raised once a magic has been applied, before the next is dealt (the cast banner).
    Event<const Magic&> OnMagicUsed;

    const Magic* CurrentMagic() const { return _currentMagic; }
    const std::vector<const Magic*>& MagicQueue() const { return _magicQueue; }

    std::vector<const Magic*> _magicQueue;
    const Magic* _currentMagic = nullptr;
    // Short effects played where a magic lands (optional): a heal, a tower gaining levels, a
    // unit gaining power. They only draw.
    Ref<GameObject> _healFX;
    Ref<GameObject> _levelFX;
    Ref<GameObject> _powerFX;

protected:
    explicit MagicManagerBody(Side side) : _side(side) {}

    template <class V>
    void DealFields(V& v) {
        v("_magicQueue", _magicQueue);
        v("_currentMagic", _currentMagic);
        v("_healFX", _healFX);
        v("_levelFX", _levelFX);
        v("_powerFX", _powerFX);
    }

    // Heals by MagicEntityType: units, towers, or units then towers then the base; returns how
    // many it reached.
    template <class Units, class Towers, class Base>
    int HealTargets(const Magic& magic, const Units& units, const Towers& towers, Base* base);
    void ShowHealAt(const Component& target);
    // A copy of `effect` on `target`, moving with it.
    void ShowEffectOn(const Ref<GameObject>& effect, const Component& target);
    // Applies `change` to `target` and shows the cue where it changed anything: a burst on a
    // tower or unit, the side's own cue for a card (MagicSide).
    template <class Target, class Change>
    void Watched(Target& target, MagicCue cue, Change change);

    // A fresh cycle of `set` in list order, shuffled front to back.
    void CreateMagicQueue(const std::vector<const Magic*>& set);
    // The cycle's last entry becomes current; none with an empty cycle.
    void Deal();
    // Applies `magic`, takes one copy of it out of the cycle and deals again.
    void UseMagic(const Magic& magic);
    // Takes one copy of `magic` out of the cycle; an emptied cycle is rebuilt from the whole set
    // and the magic just used stays current, to be offered again at the new cycle's start.
    void UpdateCurrentMagic(const Magic& magic);

    virtual const std::vector<const Magic*>& MagicSet() const = 0;

private:
    // Applies the effect on this side's targets (MagicSide<Self>); returns how many it
    // reached (a side's income or buff counts 1).
    int EvaluateMagic(const Magic& magic);

    const Side _side;
};

class PlayerMagicManager final : public MagicManagerBody<PlayerMagicManager> {
    PS_COMPONENT(PlayerMagicManager)

    PlayerMagicManager() : MagicManagerBody(Side::Player) {}

    template <class V>
    void Fields(V& v) {
        v("_cdSecondsFirstMagic", _cdSecondsFirstMagic);
        v("_cdSecondGlobal", _cdSecondGlobal);
        v("_magicPlayerHave", _magicPlayerHave);
        DealFields(v);
        v("_towersInHand", _towersInHand);
        v("_botsInHand", _botsInHand);
        v("_playerBase", _playerBase);
        v("_chief", _chief);
        v("_incomePulse", _incomePulse);
        v("_levelColor", _levelColor);
        v("_powerColor", _powerColor);
        v("_countColor", _countColor);
        v("_incomeColor", _incomeColor);
    }

    // Builds the first cycle and deals, so every reader finds the first magic before the first
    // frame.
    void Awake() override;

    int CDFirstMagic() const { return _cdSecondsFirstMagic; }
    int CDGlobal() const { return _cdSecondGlobal; }

    // The chief gestures, then the magic acts; the card has taken its cost.
    void UseCurrentMagic(const Magic& magic);
    // Drops `magic` from the cycle without an effect and deals the next.
    void SkipCurrentMagic(const Magic& magic);

    int _cdSecondsFirstMagic = 0;
    int _cdSecondGlobal = 0;
    std::vector<const Magic*> _magicPlayerHave;
    std::vector<Ref<TowerUIButton>> _towersInHand;
    std::vector<Ref<BotButton>> _botsInHand;
    Ref<PlayerBase> _playerBase;
    Ref<ChiefOnWallController> _chief;
    // The flare on the income display (optional); a card flares by its own MagicPulse. Each in
    // the colour of what changed.
    Ref<MagicPulse> _incomePulse;
    glm::vec4 _levelColor{1.0f};
    glm::vec4 _powerColor{1.0f};
    glm::vec4 _countColor{1.0f};
    glm::vec4 _incomeColor{1.0f};

    const glm::vec4& CueColor(MagicCue cue) const;

private:
    const std::vector<const Magic*>& MagicSet() const override { return _magicPlayerHave; }
};

class EnemyMagicManager final : public MagicManagerBody<EnemyMagicManager> {
    PS_COMPONENT(EnemyMagicManager)

    EnemyMagicManager() : MagicManagerBody(Side::Opponent) {}

    template <class V>
    void Fields(V& v) {
        v("_magicAIHave", _magicAIHave);
        DealFields(v);
        v("_towersInHand", _towersInHand);
        v("_botsInHand", _botsInHand);
        v("_magicInHand", _magicInHand);
        v("_enemyBase", _enemyBase);
        v("_enemyCells", _enemyCells);
        v("_chief", _chief);
        v("_chiefLevelFX", _chiefLevelFX);
        v("_chiefPowerFX", _chiefPowerFX);
        v("_chiefCountFX", _chiefCountFX);
        v("_chiefIncomeFX", _chiefIncomeFX);
    }

    EnemyMagicHand* MaigcInHand() const { return _magicInHand.Get(); }

    // Installs a copy of the level's set, deals its first magic and says so, so the opponent's
    // card holds it whichever of the two started first.
    void SetEnemyMagic(const std::vector<const Magic*>& enemyMagic);
    // The magic acts; the opponent's decision maker has paid and gestured itself.
    void UseCurrentMagic(const Magic& magic);

    std::vector<const Magic*> _magicAIHave;
    std::vector<Ref<EnemyTowerHand>> _towersInHand;
    std::vector<Ref<EnemyBotHand>> _botsInHand;
    Ref<EnemyMagicHand> _magicInHand;
    Ref<EnemyBase> _enemyBase;
    // The opponent's build cells, left to right from its base: its towers on the field.
    std::vector<Ref<GridCell>> _enemyCells;
    // The opponent's hand and income are not drawn: what magic changes there bursts once a cast
    // on the chief on its wall, in the colour of what changed.
    Ref<ChiefOnWallController> _chief;
    Ref<GameObject> _chiefLevelFX;
    Ref<GameObject> _chiefPowerFX;
    Ref<GameObject> _chiefCountFX;
    Ref<GameObject> _chiefIncomeFX;

private:
    template <class>
    friend struct MagicSide;

    void ShowAtChief(MagicCue cue);

    const std::vector<const Magic*>& MagicSet() const override { return _magicAIHave; }
    // The towers standing on the opponent's cells now, in a list kept for the purpose.
    const std::vector<EnemyTower*>& FieldTowers();

    std::vector<EnemyTower*> _fieldTowers;
    bool _chiefShown = false;  // in this cast
};

}  // namespace ps
