// Autoplay: a bot plays the player's side through what a tap reaches (the tower and unit cards,
// the cells, the towers to merge into, the menu's battle button), so it runs the code a person
// does. `idle` places one tower to start the match and nothing else; `mirror` plays the player's
// hand with the opponent's decision rules at the current level's weights and timing; `greedy`
// plays, at the same timing, the dearest card it can pay for; `towers-only` and `units-only`
// take only builds or only unit cards after the first tower; `without:CARD` is `mirror` that
// never plays the card of that name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/bot_decision.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "platform/core/component.h"
#include "platform/random/random.h"

namespace ps {

class Engine;
class GridCell;
class MagicButton;
class Tower;

enum class AutoplayPolicy { Idle, Mirror, Greedy, TowersOnly, UnitsOnly };

struct AutoplayPlan {
    AutoplayPlan(AutoplayPolicy p = AutoplayPolicy::Idle, std::string card = {})
        : policy(p), without(std::move(card)) {}
    AutoplayPolicy policy;
    std::string without;  // a card the bot never plays; empty: none
};

// "idle", "mirror", "greedy", "towers-only", "units-only" or "without:CARD" (CARD not empty;
// whether a card of that name exists is the caller's check); none for anything else.
std::optional<AutoplayPlan> ParseAutoplayPolicy(std::string_view name);
// The policy as ParseAutoplayPolicy reads it.
std::string AutoplayPlanName(const AutoplayPlan& plan);

class AutoplayBot final : public Component {
    PS_COMPONENT(AutoplayBot)

    template <class V>
    void Fields(V& v) {
        v("_policy", _policy);
        v("_without", _without);
        v("_decisions", _decisions);
        v("_lastUsedCard", _lastUsedCard);
    }

    void Start() override;

    const std::vector<BotDecision>& Decisions() const { return _decisions; }
    // Card names in the order the bot played them (the first the match's first tower), and
    // every card name it saw in its hand.
    const std::vector<std::string>& PlayedCards() const { return _played; }
    const std::vector<std::string>& OfferedCards() const { return _offered; }

    AutoplayPolicy _policy = AutoplayPolicy::Idle;
    std::string _without;
    std::vector<BotDecision> _decisions;
    int _lastUsedCard = 0;
    // Its own generator, seeded from the run's, so the bot's choices do not shift the game's.
    Random _random;

private:
    void FindHand();
    Task PlayMenu();
    Task PlayBattle();
    // A first launch: taps what each tutorial step points at until the tutorial is done. It
    // waits on real time, since the tutorial's waits freeze the match.
    Task FollowTutorial();
    void TapTutorialStep(int step);
    bool TapFirstTowerMerge();
    // One decision from the end of the list; it stays when it cannot be paid.
    void TakeDecision();
    bool TapBuild();
    bool TapMerge();
    bool TapUnitCard();
    // The magic card with its window for use open; a scene without one is never ready.
    bool MagicCardReady() const;
    bool TapMagicCard();
    bool Select(TowerUIButton* card);
    // Greedy: the dearest card it can pay for, in autoplay_greedy.cpp.
    void TakeGreedyDecision();
    bool Allowed(const std::string& card) const { return _without.empty() || card != _without; }
    void Played(const std::string& card) { _played.push_back(card); }
    void NoteHand();

    std::vector<Ref<TowerUIButton>> _towerCards;
    std::vector<Ref<BotButton>> _unitCards;
    std::vector<Ref<GridCell>> _cells;
    Ref<MagicButton> _magicCard;
    std::vector<BotButton*> _unitChoices;
    std::vector<GridCell*> _cellChoices;
    std::vector<Tower*> _towerChoices;
    std::vector<std::string> _played;
    std::vector<std::string> _offered;
    TaskSlot _play{this};
};

// Adds the bot to every scene the engine loads from now on.
void InstallAutoplay(Engine& engine, const AutoplayPlan& plan);

}  // namespace ps
