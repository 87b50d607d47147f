// The first battle's tutorial in the real battle scene: its seven steps through the taps and
// hooks a player reaches, the freezes, the races with its 0.3 s pop-ins and pop-outs, and the
// faults a fast or unlucky player would otherwise run into.
#include <functional>
#include <string>
#include <vector>

#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "combat/units/unit.h"
#include "match/health.h"
#include "match/resource_manager.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial_fixture.h"

namespace ps::test {
namespace {

// The pop-in and pop-out take 0.3 s: 18 ticks.
constexpr int kPop = 18;

struct GameplayTutorialTest : TutorialFixture {
    TutorialManager& Tutorial() {
        return *static_cast<TutorialManager*>(GameplayTutorialLink::Instance);
    }
    float TimeScale() { return Game().GetTime().TimeScale(); }
    void Begin() {
        Load(kBattleScene);
        Ticks(1);
    }
    void TapScreen() {
        Game().GetSystem<InputSystem>()->Tap(Canvas::kReferenceResolution * 0.5f);
        Ticks(1);
    }
    void Build(const char* cell = "PlayerCell6") {
        Press("TowerCard1");
        Get<GridCell>(cell)->OnTap();
    }
    // Taps a unit card the balance covers.
    void SendUnit() {
        for (const char* name : {"UnitCard1", "UnitCard2"}) {
            const BotPlayer* bot = Get<BotButton>(name)->CurrentBot();
            if (bot && static_cast<float>(bot->Params()->Cost) <= Bank()) {
                Press(name);
                return;
            }
        }
    }
    float Bank() { return ResourceManager::Instance->Resource(); }
    Tower* FirstTower() {
        const auto& towers = BuildingManager::Instance->SpawnedTowerLinks();
        return towers.empty() ? nullptr : towers.front().Get();
    }
    // A card holding a tower (the other may be refilling), then the first tower.
    void Merge() {
        for (const char* name : {"TowerCard1", "TowerCard2"}) {
            if (!Get<TowerUIButton>(name)->CurrentTower()) continue;
            Press(name);
            if (Tower* tower = FirstTower()) tower->OnTap();
            return;
        }
    }
    void Pay(float amount) { ResourceManager::Instance->AddResource(amount, false); }
    void WaitForStep(int step) {
        for (int i = 0; i < 120 && Tutorial().CurrentStep() < step; ++i)
            Ticks(1);
        ASSERT_EQ(Tutorial().CurrentStep(), step);
    }
    // Plays each step before `step` once its screen has settled, and returns in the tick
    // `step` starts.
    void ReachStep(int step) {
        const std::vector<std::function<void()>> actions = {
            [&] { TapScreen(); },         [&] { TapScreen(); },
            [&] { Press("TowerCard1"); }, [&] { Get<GridCell>("PlayerCell6")->OnTap(); },
            [&] { SendUnit(); },          [&] { Merge(); }};
        for (int s = 1; s < step; ++s) {
            WaitForStep(s);
            Ticks(kPop + 2);
            actions[static_cast<std::size_t>(s - 1)]();
            if (s == 5) Pay(100.0f);  // the merge step starts once its money is there
        }
        WaitForStep(step);
    }
};

TEST_F(GameplayTutorialTest, TheFirstBattleWalksThroughSevenStepsAndStoresItsEnd) {
    Begin();
    EXPECT_TRUE(Shown("TutorCanvas"));
    EXPECT_TRUE(Shown("TutorScreen1"));
    Ticks(kPop);
    // A tower card tapped while screen 2 is up does not count for step 3.
    TapScreen();
    Ticks(kPop + 2);
    EXPECT_TRUE(Shown("TutorScreen2"));
    EXPECT_FALSE(Shown("TutorScreen1"));
    Get<Button>("TowerCard1")->Press();
    EXPECT_EQ(Tutorial().FinishedStep(), 1);
    TapScreen();
    Ticks(kPop + 2);
    ASSERT_EQ(Tutorial().CurrentStep(), 3);
    EXPECT_EQ(Get<Canvas>("TowerCard1")->SortingOrder(), TutorialManager::kRaisedOrder);
    Press("TowerCard2");  // the first is selected already: this one takes the selection
    EXPECT_EQ(Get<Canvas>("TowerCard1")->SortingOrder(), TutorialManager::kRestedOrder);
    Ticks(kPop + 2);
    EXPECT_FALSE(Shown("TutorBlackBg")) << "step 4 shows the field";
    Get<GridCell>("PlayerCell6")->OnTap();
    EXPECT_TRUE(Loop().IsGameStart());
    Ticks(kPop + 2);
    // Step 5 holds the match still until a unit goes.
    ASSERT_EQ(Tutorial().CurrentStep(), 5);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("TutorBlackBg"));
    SendUnit();
    EXPECT_EQ(TimeScale(), 1.0f);
    // The merge step starts once its money is there, frozen, and placing waits for the merge.
    Ticks(kPop + 2);
    Pay(100.0f);
    ASSERT_EQ(Tutorial().CurrentStep(), 6);
    EXPECT_EQ(TimeScale(), 0.0f);
    Press("TowerCard2");
    Get<GridCell>("PlayerCell7")->OnTap();
    EXPECT_EQ(BuildingManager::Instance->SpawnedTowerLinks().size(), 1u);
    Press("TowerCard2");  // deselected
    ASSERT_NE(Tutorial().ScreenTutorHand(), nullptr);
    EXPECT_TRUE(Tutorial().ScreenTutorHand()->ActiveInHierarchy());
    EXPECT_TRUE(Shown("TutorCardHand"));
    Ticks(kPop + 2);
    Merge();
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Shown("TutorCardHand"));
    EXPECT_EQ(FirstTower()->CurrentLevel(), 2);
    // Step 7 waits for the magic card's window; casting it ends the tutorial.
    for (int i = 0; i < 60 * 60 && Tutorial().CurrentStep() == 6; ++i)
        Ticks(1);
    ASSERT_EQ(Tutorial().CurrentStep(), 7);
    Pay(100.0f);
    ASSERT_TRUE(Press("MagicCard"));
    EXPECT_TRUE(Tutorial().IsFinished());
    EXPECT_EQ(Tutorial().CurrentStep(), 8);
    EXPECT_FALSE(Shown("TutorCanvas"));
    EXPECT_EQ(Reported("game"), EachOnce(1, 7));
    // Written and flushed: a store opened afresh from the file has it.
    Restart();
    EXPECT_EQ(store->GetInt("GameplayTutorial", 0), 1);
}

// Acting during each pop-in and pop-out never ends frozen with the step finished, and each step
// is reported once however often its action repeats.
TEST_F(GameplayTutorialTest, ActingDuringAPopInOrPopOutNeverLeavesTheMatchFrozen) {
    struct Case {
        const char* name;
        int reach;  // the step started before acting
        int wait;   // ticks after it started
        std::function<void()> act;
        int finished;  // the step finished by then
    };
    const std::vector<Case> cases = {
        {"tower card in step 3's pop-in", 3, 2, [this] { Press("TowerCard1"); }, 3},
        {"tower card twice in step 3's pop-out", 3, kPop + 2,
         [this] {
             Press("TowerCard1");
             Ticks(3);
             Press("TowerCard1");
         },
         3},
        {"unit in step 4's pop-out", 4, kPop + 2,
         [this] {
             Get<GridCell>("PlayerCell6")->OnTap();
             Ticks(3);
             SendUnit();
         },
         5},
        {"unit in step 5's pop-in", 5, 2, [this] { SendUnit(); }, 5},
        {"merge in step 6's pop-in", 6, 2, [this] { Merge(); }, 6},
        {"cast in step 6's pop-out", 6, kPop + 2,
         [this] {
             Merge();
             Ticks(3);
             Tutorial().FinishStep(7);  // what the magic card's cast calls
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        std::filesystem::remove(dir / "events.jsonl");
        store->SetInt("GameplayTutorial", 0);
        Services::Of(Game())->Analytics().Activate({});
        Begin();
        ReachStep(c.reach);
        Ticks(c.wait);
        c.act();
        Ticks(3 * kPop);
        EXPECT_GE(Tutorial().FinishedStep(), c.finished);
        EXPECT_FALSE(Tutorial().FreezesTime());
        EXPECT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(Reported("game"), EachOnce(1, c.finished));
    }
}

// The unit step freezes only while a unit card can be paid: with too little money it lets the
// income run, and freezes once a card is affordable.
TEST_F(GameplayTutorialTest, TheUnitStepWaitsForMoneyWithTimeRunning) {
    Begin();
    ReachStep(4);
    Get<GridCell>("PlayerCell6")->OnTap();
    ResourceManager::Instance->RemoveResource(1000.0f);
    Ticks(kPop + 2);
    ASSERT_EQ(Tutorial().CurrentStep(), 5);
    EXPECT_EQ(TimeScale(), 1.0f) << "no card can be paid: the income must run";
    for (int i = 0; i < 60 * 30 && TimeScale() > 0.0f; ++i)
        Ticks(1);
    EXPECT_EQ(TimeScale(), 0.0f) << "frozen once a unit card is affordable";
    SendUnit();
    EXPECT_EQ(Tutorial().FinishedStep(), 5);
    EXPECT_EQ(TimeScale(), 1.0f);
}

// The merge step counts the card's own price, which magic may have raised, and a first tower
// that fell lets the player build again instead of waiting for a merge that cannot come.
TEST_F(GameplayTutorialTest, TheMergeStepWaitsForTheCardsPriceAndForAStandingTower) {
    Begin();
    ReachStep(5);
    SendUnit();
    Ticks(kPop + 2);
    ResourceManager::Instance->RemoveResource(1000.0f);
    for (const char* name : {"TowerCard1", "TowerCard2"})
        Get<TowerUIButton>(name)->UpdateLevelAndCost(3.0f, 1.0f);
    const float price = static_cast<float>(Get<TowerUIButton>("TowerCard1")->CurrentCost());
    ASSERT_GT(price, static_cast<float>(FirstTower()->Data()->Cost));
    Pay(price - 1.0f);
    EXPECT_EQ(Tutorial().CurrentStep(), 5) << "the record's price is not enough";
    Pay(1.0f);
    EXPECT_EQ(Tutorial().CurrentStep(), 6);

    // Again, with the first tower gone before the merge step.
    engine.reset();
    store->SetInt("GameplayTutorial", 0);
    Begin();
    ReachStep(5);
    SendUnit();
    Ticks(kPop + 2);
    ResourceManager::Instance->RemoveResource(1000.0f);
    FirstTower()->GetComponent<PlayerHealth>()->GetDamage(1e6f);
    Ticks(2);
    ASSERT_EQ(FirstTower(), nullptr);
    Pay(100.0f);
    EXPECT_EQ(Tutorial().CurrentStep(), 5) << "nothing to merge into";
    Build("PlayerCell7");
    ASSERT_NE(FirstTower(), nullptr) << "building is allowed again";
    Pay(1.0f);
    EXPECT_EQ(Tutorial().CurrentStep(), 6);
    Ticks(2);
    Merge();
    EXPECT_EQ(Tutorial().FinishedStep(), 6);
    EXPECT_EQ(TimeScale(), 1.0f);
}

// After the tutorial every hook is inert, the layer stays hidden and a battle plays as usual;
// putting the key back to 0 runs the tutorial in the next battle.
TEST_F(GameplayTutorialTest, AFinishedTutorialStaysOutOfTheWayAndRestartsFromItsKey) {
    store->SetInt("GameplayTutorial", 1);
    Begin();
    EXPECT_TRUE(Tutorial().IsFinished());
    EXPECT_EQ(Tutorial().CurrentStep(), 0);
    EXPECT_FALSE(Shown("TutorCanvas"));
    Build();
    Ticks(2);
    Pay(100.0f);
    Press("TowerCard2");
    Get<GridCell>("PlayerCell7")->OnTap();
    EXPECT_EQ(BuildingManager::Instance->SpawnedTowerLinks().size(), 2u);
    EXPECT_EQ(Tutorial().CurrentStep(), 0);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Reported("game").empty());

    RestartGameplayTutorial(*store);
    Load(kBattleScene);
    Ticks(1);
    EXPECT_FALSE(Tutorial().IsFinished());
    EXPECT_EQ(Tutorial().CurrentStep(), 1);
    EXPECT_TRUE(Shown("TutorScreen1"));
}

}  // namespace
}  // namespace ps::test
