/*
 * Drives the player's side from one task per scene: the menu task ends with an accepted battle
 * press, and the battle task makes a first build and then repeats wait, note the hand, decide.
 * Decisions are read from the back of a list that is refilled when empty, so the opening list is
 * written in reverse. The tap helpers check price and policy before they press a button or tap a
 * cell or tower, and record a card's name only after its tap. They share the scratch choice lists,
 * which hold good only until the next helper clears them. FindHand must run before any of this.
 */
#include "harness/autoplay.h"

#include <algorithm>
#include <string>

#include "combat/magic/magic_cards.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "content/records.h"
#include "match/game_loop_manager.h"
#include "match/level_manager.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "match/tutorial_link.h"
#include "menu/menu_tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/core/numbered.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/time/task.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace ps {

namespace {

// How often the bot looks again while it waits for the menu or for its first tower.
constexpr float kRetrySeconds = 0.5f;
// How long the bot looks at a tutorial step before it taps, in real time.
constexpr float kTutorialTapSeconds = 0.5f;
// Mixed into the run's seed for the bot's own generator.
constexpr std::uint64_t kBotSeedSalt = 0x5eedb07ULL;
// The player's opening, as the opponent's: a build first (forced), then two unit cards.
const std::vector<BotDecision> kOpening = {BotDecision::Spawn, BotDecision::Spawn,
                                           BotDecision::Build};

// Without a loop manager the match counts as still running, so the bot goes on waiting instead of
// giving up.
bool MatchEnded() {
    return GameLoopManager::Instance && GameLoopManager::Instance->IsGameEnd();
}

// With no manager the balance is 0, so a card with any positive cost is refused.
float Balance() {
    return ResourceManager::Instance ? ResourceManager::Instance->Resource() : 0.0f;
}

// May be null; callers then fall back to fixed values: an 8 s wait, default weights and 0.25 for
// the merge draw.
const LevelConfig* Level() {
    return LevelManager::Instance ? LevelManager::Instance->CurrentLevelConfig() : nullptr;
}

// The control each step of the menu tutorial points at.
const char* MenuTutorialControl(int step) {
    // Any step outside 1 to 5 ends at the battle button, so a step past the list still moves the
    // menu on.
    switch (step) {
        case 1:
            return "MenuButtonCard";
        case 2:
            return "CollectionButtonCheese";
        case 3:
            return "MenuButtonHeroes";
        case 4:
            return "DeckCardCheese";
        case 5:
            return "MenuButtonFight";
        default:
            return "BattleButton";
    }
}

// False when the object is absent, inactive or has no button, or when the button refuses the
// press. The menu task ignores the answer and simply tries again after its wait.
bool PressNamed(Scene* scene, const char* name) {
    GameObject* object = scene ? scene->Find(name) : nullptr;
    Button* button =
        object && object->ActiveInHierarchy() ? object->GetComponent<Button>() : nullptr;
    return button && button->Press();
}

// An empty list gives null without drawing a number, so the bot's random sequence does not move.
// The index relies on Range leaving out its upper end: three items need a result of 0, 1 or 2.
template <class T>
T* Pick(Random& random, const std::vector<T*>& items) {
    if (items.empty()) return nullptr;
    return items[static_cast<std::size_t>(random.Range(0, static_cast<int>(items.size())))];
}

}  // namespace

// Matching is exact and case-sensitive. Each policy turns into a plan with no left-out card
// through AutoplayPlan's implicit constructor.
std::optional<AutoplayPlan> ParseAutoplayPolicy(std::string_view name) {
    if (name == "idle") return AutoplayPolicy::Idle;
    if (name == "mirror") return AutoplayPolicy::Mirror;
    if (name == "greedy") return AutoplayPolicy::Greedy;
    if (name == "towers-only") return AutoplayPolicy::TowersOnly;
    if (name == "units-only") return AutoplayPolicy::UnitsOnly;
    constexpr std::string_view kWithout = "without:";
    // The prefix is 8 characters long, so "without:" alone fails the size test and falls through
    // to nullopt, while "without:Cheese" gives Mirror with "Cheese" left out.
    if (name.starts_with(kWithout) && name.size() > kWithout.size())
        return AutoplayPlan(AutoplayPolicy::Mirror, std::string(name.substr(kWithout.size())));
    return std::nullopt;
}

// The left-out card is written only for Mirror. A plan of another policy that carries one loses it
// here, and reading the name back gives that policy alone.
std::string AutoplayPlanName(const AutoplayPlan& plan) {
    switch (plan.policy) {
        case AutoplayPolicy::Idle:
            return "idle";
        case AutoplayPolicy::Mirror:
            return plan.without.empty() ? "mirror" : "without:" + plan.without;
        case AutoplayPolicy::Greedy:
            return "greedy";
        case AutoplayPolicy::TowersOnly:
            return "towers-only";
        case AutoplayPolicy::UnitsOnly:
            return "units-only";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "idle";
}

// The seed is read, not drawn, so the game's generator does not advance, and the same run seed
// gives the bot the same sequence. A scene that is neither the menu nor the battle leaves the bot
// without a task.
void AutoplayBot::Start() {
    _random.Seed(GetEngine().GetRandom().SeedValue() ^ kBotSeedSalt);
    Scene* scene = GetGameObject()->GetScene();
    if (!scene) return;
    if (scene->Name() == kMenuScene) {
        _play.Start(PlayMenu());
    } else if (scene->Name() == kBattleScene) {
        // Must come before the task starts: the battle task reads the cards and cells collected
        // here and does not look for them again.
        FindHand();
        _decisions = kOpening;
        _decisions.reserve(std::max(kOpening.size(), std::size_t{kDecisionsPerRefill}));
        _play.Start(PlayBattle());
    }
}

// Cards and cells are found by object name, so renaming them in the scene leaves the bot with an
// empty hand. A missing magic card is allowed and leaves a null reference, which MagicCardReady
// answers with false.
void AutoplayBot::FindHand() {
    Scene& scene = *GetGameObject()->GetScene();
    _towerCards = FindNumbered<TowerUIButton>(scene, "TowerCard");
    _unitCards = FindNumbered<BotButton>(scene, "UnitCard");
    _cells = FindNumbered<GridCell>(scene, "PlayerCell");
    GameObject* magic = scene.Find("MagicCard");
    _magicCard = magic ? magic->GetComponent<MagicButton>() : nullptr;
    // Each tap gathers its choices into these, sized now for the most there can be.
    _unitChoices.reserve(_unitCards.size());
    _cellChoices.reserve(_cells.size());
    _towerChoices.reserve(_cells.size());
}

Task AutoplayBot::PlayMenu() {
    // The menu tutorial first, control by control; its last step is the battle button itself.
    while (MenuTutorialLink* tutorial = MenuTutorialLink::Instance) {
        // The link is read again on each pass because a press or the wait can change the scene or
        // end the tutorial. Both a finished tutorial and a missing link lead on to the battle
        // button.
        if (tutorial->IsFinished()) break;
        PressNamed(GetGameObject()->GetScene(), MenuTutorialControl(tutorial->CurrentStep()));
        co_await WaitSeconds(kRetrySeconds);
    }
    for (;;) {
        // Scene and button are looked up afresh after each wait, so no pointer is held across a
        // suspension.
        Scene* scene = GetGameObject()->GetScene();
        GameObject* object = scene ? scene->Find("BattleButton") : nullptr;
        Button* battle = object ? object->GetComponent<Button>() : nullptr;
        // Only an accepted press ends the task; a button that is absent or refuses is tried again
        // after the wait.
        if (battle && battle->Press()) co_return;
        co_await WaitSeconds(kRetrySeconds);
    }
}

Task AutoplayBot::PlayBattle() {
    // A finished or absent tutorial is skipped. Otherwise the task stays in FollowTutorial until
    // the tutorial finishes, its link goes away or the match ends.
    if (GameplayTutorialLink* tutorial = tutorial::Gameplay(); tutorial && !tutorial->IsFinished())
        co_await FollowTutorial();
    // The first tower starts the match: the bot's first decision is always this build (the
    // tutorial's build stands for it).
    NoteHand();
    const BuildingManager* building = BuildingManager::Instance;
    // Short-circuiting matters here: if a tower already stands, TapBuild is not called and no
    // second one is placed. Without a tower, TapBuild repeats until it reports success.
    while ((!building || building->SpawnedTowerLinks().empty()) && !TapBuild())
        co_await WaitSeconds(kRetrySeconds);
    // Takes the opening's Build off the back, leaving the two Spawn entries for the next
    // decisions. The list cannot be empty here, since Start filled it and nothing has popped from
    // it yet.
    _decisions.pop_back();
    // Idle stops only after the first tower, because that tower is what starts the match.
    if (_policy == AutoplayPolicy::Idle) co_return;
    for (;;) {
        if (MatchEnded()) co_return;
        const LevelConfig* level = Level();
        // Drawn anew for each decision from the bot's own generator; without a level the wait is a
        // flat 8 seconds.
        const float wait =
            level ? _random.Range(level->MinTimeToDecision, level->MaxTimeToDecision) : 8.0f;
        co_await WaitSeconds(wait);
        // Checked again because the match can end during the wait, and a tap after the end must
        // not be made.
        if (MatchEnded()) co_return;
        // Noted before the decision, while the cards about to be played are still in the hand.
        NoteHand();
        if (_policy == AutoplayPolicy::Greedy) {
            TakeGreedyDecision();
        } else {
            TakeDecision();
        }
    }
}

// Works on a copy of the last entry and pops the entry only when the decision counts as taken. An
// entry that cannot be paid for stays at the back and is tried again after the next wait.
void AutoplayBot::TakeDecision() {
    // The refill has to leave at least one entry, because back() is read straight after it.
    if (_decisions.empty()) {
        const LevelConfig* level = Level();
        const DecisionWeights weights =
            level ? DecisionWeights{level->BuildChance, level->SpawnChance, level->MagicChance}
                  : DecisionWeights{};
        AppendWeightedDecisions(_decisions, _random, weights);
    }
    BotDecision decision = _decisions.back();
    // The one-sided policies keep the list's timing and replace what it says.
    if (_policy == AutoplayPolicy::TowersOnly) decision = BotDecision::Build;
    // Only the copy changes, not the list. Under TowersOnly a Spawn entry is carried out as a
    // build and then popped, and neither one-sided policy reaches the magic branch.
    if (_policy == AutoplayPolicy::UnitsOnly) decision = BotDecision::Spawn;
    if (decision == BotDecision::Magic) {
        // With the window open, a magic card that cannot be paid for ends this turn and keeps its
        // entry, so the bot saves up instead of spending on something else.
        if (MagicCardReady() && Allowed(_magicCard->CurrentMagic()->Name)) {
            if (TapMagicCard()) _decisions.pop_back();
            return;
        }
        // Used when no window is open or the policy leaves the card out. Any answer other than
        // Spawn goes to the build branch below.
        decision = SubstituteForMagic(_decisions);
    }
    bool taken = false;
    if (decision == BotDecision::Spawn) {
        taken = TapUnitCard();
    } else {
        // As the opponent: the records' base prices decide whether a build is tried at all.
        const bool affordable =
            std::any_of(_towerCards.begin(), _towerCards.end(), [this](const auto& card) {
                // This tests the base cost, while TapBuild tests the card's current cost. With a
                // balance of 60, a base cost of 50 and a current cost of 75, the build is tried
                // and refused, and the entry is still spent.
                const Tower* tower = card ? card->CurrentTower() : nullptr;
                return tower && tower->Data() && Allowed(tower->Data()->Name) &&
                       static_cast<float>(tower->Data()->Cost) <= Balance();
            });
        if (affordable) {
            TapBuild();
            taken = true;
        }
    }
    if (taken) _decisions.pop_back();
}

// ---- The tutorial ----

Task AutoplayBot::FollowTutorial() {
    // The link is fetched again after each wait, so a tutorial that goes away ends the loop
    // instead of leaving a stale pointer.
    while (GameplayTutorialLink* tutorial = tutorial::Gameplay()) {
        if (tutorial->IsFinished() || MatchEnded()) co_return;
        co_await WaitRealtime(kTutorialTapSeconds);
        // A step that has finished waits for the game (the money for the merge, the magic).
        if (tutorial->FinishedStep() < tutorial->CurrentStep())
            TapTutorialStep(tutorial->CurrentStep());
    }
}

// Called about every half second while the step is unfinished, so a tap that comes to nothing is
// repeated by the next call.
void AutoplayBot::TapTutorialStep(int step) {
    switch (step) {
        case 1:
        case 2:
            // Anywhere: the explanation screens end on any tap.
            if (auto* input = GetEngine().GetSystem<InputSystem>())
                input->Tap(Canvas::kReferenceResolution * 0.5f);
            break;
        case 3:
            if (!_towerCards.empty() && _towerCards.front()) {
                if (auto* button = _towerCards.front()->GetComponent<Button>()) button->Press();
            }
            break;
        case 4:
            // Step 3 pressed the first card and _lastUsedCard starts at 0, so TapBuild normally
            // arrives at that same card. Select then sees it as already chosen and does not press
            // it again.
            TapBuild();
            break;
        case 5:
            TapUnitCard();
            break;
        case 6:
            TapFirstTowerMerge();
            break;
        default:
            // Takes every step other than 1 to 6, and does nothing until the card's window is
            // open.
            if (MagicCardReady()) TapMagicCard();
            break;
    }
}

// The merge the tutorial asks for: a card of the first tower's kind into that tower.
bool AutoplayBot::TapFirstTowerMerge() {
    BuildingManager* building = BuildingManager::Instance;
    if (!building || building->SpawnedTowerLinks().empty()) return false;
    Tower* first = building->SpawnedTowerLinks().front().Get();
    if (!first || !first->Data()) return false;
    for (const Ref<TowerUIButton>& ref : _towerCards) {
        TowerUIButton* card = ref.Get();
        const Tower* offered = card ? card->CurrentTower() : nullptr;
        if (!offered || !offered->Data() || offered->Data()->TowerType != first->Data()->TowerType)
            continue;
        // The first card of the right kind decides: if it is too dear or cannot be selected, later
        // cards are not tried, and FollowTutorial comes back after its next wait.
        if (Balance() < static_cast<float>(card->CurrentCost()) || !Select(card)) return false;
        first->OnTap();
        return true;
    }
    return false;
}

// ---- Taps ----

bool AutoplayBot::Select(TowerUIButton* card) {
    BuildingManager* building = BuildingManager::Instance;
    if (!building || !card) return false;
    // A card already selected would be deselected by its tap.
    if (building->CurrentButton() == card) return true;
    // The result is read back from the building manager, since a press may be refused and only the
    // manager's current button decides what the next cell or tower tap does.
    if (auto* button = card->GetComponent<Button>()) button->Press();
    return building->CurrentButton() == card;
}

// False means that nothing was tapped, and TapBuild then goes on to a free cell. A failed try may
// still have moved _lastUsedCard and the random sequence.
bool AutoplayBot::TapMerge() {
    BuildingManager* building = BuildingManager::Instance;
    const int n = static_cast<int>(_towerCards.size());
    if (!building || n == 0 || building->SpawnedTowerLinks().empty()) return false;
    const LevelConfig* level = Level();
    const float mergeValue = level ? level->MergeChange : 0.25f;
    // The value is the chance of not merging: at 0.25, a draw of 0.10 leaves at once for a build,
    // while 0.60 goes on to look for a merge.
    if (_random.Value() < mergeValue) return false;
    // Overwrites the build rotation, so when the merge then fails, TapBuild starts from this
    // random card.
    _lastUsedCard = _random.Range(0, n);
    TowerUIButton* card = _towerCards[static_cast<std::size_t>(_lastUsedCard)].Get();
    const Tower* offered = card ? card->CurrentTower() : nullptr;
    if (!offered || !offered->Data() || !Allowed(offered->Data()->Name) ||
        card->CurrentLevel() >= offered->Data()->MaxMergeLevel)
        return false;
    std::vector<Tower*>& candidates = _towerChoices;
    candidates.clear();
    // A target must be of the offered card's type and still below its own top level; null
    // references are passed over.
    for (const Ref<Tower>& ref : building->SpawnedTowerLinks()) {
        Tower* tower = ref.Get();
        const TowerData* data = tower ? tower->Data() : nullptr;
        if (data && data->TowerType == offered->Data()->TowerType &&
            tower->CurrentLevel() < data->MaxMergeLevel)
            candidates.push_back(tower);
    }
    // The target is drawn before the price is checked, so a merge that is too dear still uses up a
    // random number.
    Tower* target = Pick(_random, candidates);
    if (!target || Balance() < static_cast<float>(card->CurrentCost()) || !Select(card))
        return false;
    // Copied before the tap, so the record does not depend on what the card offers afterwards.
    const std::string name = offered->Data()->Name;
    target->OnTap();
    Played(name);
    return true;
}

bool AutoplayBot::TapBuild() {
    if (TapMerge()) return true;
    const int n = static_cast<int>(_towerCards.size());
    if (n == 0) return false;
    std::vector<GridCell*>& open = _cellChoices;
    open.clear();
    for (const Ref<GridCell>& cell : _cells) {
        if (cell && cell->IsOpen()) open.push_back(cell.Get());
    }
    // Null when every cell is taken; the check further down then refuses before any card is
    // selected.
    GridCell* cell = Pick(_random, open);
    // Brings any value into 0 to n-1, negative ones included: with four cards, -1 becomes 3 and 6
    // becomes 2.
    _lastUsedCard = ((_lastUsedCard % n) + n) % n;
    // A card the policy leaves out passes its turn to the next.
    for (int skipped = 0; skipped < n; ++skipped) {
        const TowerUIButton* c = _towerCards[static_cast<std::size_t>(_lastUsedCard)].Get();
        const Tower* t = c ? c->CurrentTower() : nullptr;
        // An empty slot also stops the search and is refused below. If the policy leaves out every
        // card, n steps bring the index back to its start, and the Allowed test below refuses it.
        if (!t || !t->Data() || Allowed(t->Data()->Name)) break;
        _lastUsedCard = (_lastUsedCard + 1) % n;
    }
    TowerUIButton* card = _towerCards[static_cast<std::size_t>(_lastUsedCard)].Get();
    // Select stands last because it is the only test here that changes the game; a build refused
    // for another reason leaves the selection alone.
    if (!cell || !card || !card->CurrentTower() || !card->CurrentTower()->Data() ||
        !Allowed(card->CurrentTower()->Data()->Name) ||
        Balance() < static_cast<float>(card->CurrentCost()) || !Select(card))
        return false;
    const std::string name = card->CurrentTower()->Data()->Name;
    cell->OnTap();
    Played(name);
    // Only a finished build passes the turn on, with the last card followed by the first. After a
    // refusal the same card is next, unless a merge try draws another.
    _lastUsedCard = (_lastUsedCard + 1) % n;
    return true;
}

// Cards are filtered by price before the draw, so the choice falls only among those that can be
// paid for now. False means no such card, or a refused press.
bool AutoplayBot::TapUnitCard() {
    std::vector<BotButton*>& candidates = _unitChoices;
    candidates.clear();
    for (const Ref<BotButton>& card : _unitCards) {
        const BotPlayer* bot = card ? card->CurrentBot() : nullptr;
        if (bot && bot->Params() && Allowed(bot->Params()->Name) &&
            static_cast<float>(bot->Params()->Cost) <= Balance())
            candidates.push_back(card.Get());
    }
    BotButton* card = Pick(_random, candidates);
    auto* button = card ? card->GetComponent<Button>() : nullptr;
    if (!button) return false;
    const std::string name = card->CurrentBot()->Params()->Name;
    if (!button->Press()) return false;
    Played(name);
    return true;
}

// The magic card is played as a person would: only while its window for use is open, and only
// when the balance covers it; otherwise the bot saves up or lets the window run out.
bool AutoplayBot::MagicCardReady() const {
    // True guarantees that both the card and its current magic are set; TakeDecision, NoteHand and
    // the greedy policy dereference them on the strength of it.
    return _magicCard && _magicCard->CurrentMagic() &&
           _magicCard->CurrentState() == MagicButton::State::WindowOpen;
}

bool AutoplayBot::TapMagicCard() {
    // Does not test that the window is open, so callers ask MagicCardReady first.
    const Magic* magic = _magicCard ? _magicCard->CurrentMagic() : nullptr;
    if (!magic || !Allowed(magic->Name) || Balance() < static_cast<float>(magic->CurrentCost))
        return false;
    const std::string name = magic->Name;
    auto* button = _magicCard->GetComponent<Button>();
    if (!button || !button->Press()) return false;
    // An accepted press is not enough: the magic counts as played only if the press moved the card
    // to Closing.
    if (_magicCard->CurrentState() != MagicButton::State::Closing) return false;
    Played(name);
    return true;
}

// Keeps each name once, in the order first seen. The magic card is noted only while its window is
// open, so one that never opens while the bot looks does not count as offered.
void AutoplayBot::NoteHand() {
    auto note = [this](const std::string& name) {
        if (std::find(_offered.begin(), _offered.end(), name) == _offered.end())
            _offered.push_back(name);
    };
    for (const Ref<TowerUIButton>& card : _towerCards) {
        const Tower* tower = card ? card->CurrentTower() : nullptr;
        if (tower && tower->Data()) note(tower->Data()->Name);
    }
    for (const Ref<BotButton>& card : _unitCards) {
        const BotPlayer* bot = card ? card->CurrentBot() : nullptr;
        if (bot && bot->Params()) note(bot->Params()->Name);
    }
    if (MagicCardReady()) note(_magicCard->CurrentMagic()->Name);
}

void InstallAutoplay(Engine& engine, const AutoplayPlan& plan) {
    SceneManager& scenes = engine.Scenes();
    // The plan is captured by value because the handler outlives this call. Each call adds another
    // handler, so installing twice would put two bots in a scene.
    scenes.OnSceneLoaded.Add([&scenes, plan] {
        Scene* scene = scenes.ActiveScene();
        if (!scene) return;
        auto* bot = scene->CreateObject("[Autoplay]")->AddComponent<AutoplayBot>();
        // Set after AddComponent returns, so anything that runs inside that call still sees Idle
        // and no left-out card.
        bot->_policy = plan.policy;
        bot->_without = plan.without;
    });
}

}  // namespace ps
