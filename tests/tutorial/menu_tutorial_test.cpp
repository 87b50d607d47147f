// The menu's first visit in the real menu scene: unlocking and choosing Cheese through the
// collection's and the deck's own buttons, each step reported once, and a visit left halfway
// taken up again on the next one.
#include "match/global_resource_manager.h"
#include "platform/ui/canvas.h"
#include "tutorial/menu_tutorial_manager.h"
#include "tutorial_fixture.h"

namespace ps::test {
namespace {

struct MenuTutorialTest : TutorialFixture {
    void SetUp() override {
        TutorialFixture::SetUp();
        store->SetInt("GameplayTutorial", 1);
        store->SetFloat(GlobalResourceManager::GlobalResourceKey, 1000.0f);
    }
    MenuTutorialManager& Tutorial() {
        return *static_cast<MenuTutorialManager*>(MenuTutorialLink::Instance);
    }
    void Open() {
        Load(kMenuScene);
        Ticks(1);
    }
    int Order(const char* name) { return Get<Canvas>(name)->SortingOrder(); }
};

TEST_F(MenuTutorialTest, AFreshStoreUnlocksAndSelectsCheeseStepByStep) {
    Open();
    EXPECT_TRUE(Shown("MenuTutorCanvas"));
    EXPECT_TRUE(Shown("MenuTutorScreen1"));
    EXPECT_EQ(Order("MenuButtonCard"), kTutorialHighlightOrder);
    EXPECT_EQ(Order("CollectionCardCheese"), kTutorialHighlightOrder);
    ASSERT_TRUE(Press("MenuButtonCard"));
    EXPECT_EQ(Order("MenuButtonCard"), kTutorialRestoredOrder);
    EXPECT_EQ(Tutorial().CurrentStep(), 2);
    // Another card's unlock is not the tutorial's.
    ASSERT_TRUE(Press("CollectionButtonGrape"));
    EXPECT_EQ(Tutorial().CurrentStep(), 2);
    ASSERT_TRUE(Press("CollectionButtonCheese"));
    EXPECT_EQ(store->GetInt("Cheese_bot_IsOpen", 0), 1);
    EXPECT_EQ(Tutorial().CurrentStep(), 3);
    ASSERT_TRUE(Press("MenuButtonHeroes"));
    ASSERT_TRUE(Press("DeckCardCheese"));
    EXPECT_EQ(store->GetInt("Cheese_bot_IsSelected", 0), 1);
    EXPECT_EQ(Tutorial().CurrentStep(), 5);
    EXPECT_EQ(store->GetInt("MenuTutorial", 0), 0);
    ASSERT_TRUE(Press("MenuButtonFight"));
    EXPECT_EQ(store->GetInt("MenuTutorial", 0), 1);
    EXPECT_TRUE(Tutorial().IsFinished());
    EXPECT_TRUE(Shown("MenuTutorScreen6"));
    EXPECT_EQ(Order("BattleButton"), kTutorialHighlightOrder);
    // The last step is taken too: its screen and the layer go.
    ASSERT_TRUE(Press("BattleButton"));
    EXPECT_TRUE(Tutorial().IsOver());
    EXPECT_FALSE(Shown("MenuTutorCanvas"));
    EXPECT_EQ(Order("BattleButton"), kTutorialRestoredOrder);
    ASSERT_TRUE(Press("BattleButton"));  // again: nothing more to report
    EXPECT_EQ(Reported("menu"), EachOnce(1, 6));
    Restart();
    EXPECT_EQ(store->GetInt("MenuTutorial", 0), 1) << "flushed with the step";
}

// Left after the unlock: the next visit starts over, and the unlock already made finishes its
// step at once instead of waiting for a card that can no longer be unlocked.
TEST_F(MenuTutorialTest, AVisitLeftHalfwayIsTakenUpOnTheNext) {
    Open();
    ASSERT_TRUE(Press("MenuButtonCard"));
    ASSERT_TRUE(Press("CollectionButtonCheese"));
    ASSERT_TRUE(Press("MenuButtonHeroes"));
    ASSERT_EQ(Tutorial().CurrentStep(), 4);
    Open();
    ASSERT_EQ(Tutorial().CurrentStep(), 1);
    EXPECT_FALSE(Tutorial().IsFinished());
    EXPECT_EQ(Order("CollectionCardCheese"), kTutorialRestoredOrder) << "unlocked already";
    ASSERT_TRUE(Press("MenuButtonCard"));
    EXPECT_EQ(Tutorial().CurrentStep(), 3);
    ASSERT_TRUE(Press("MenuButtonHeroes"));
    ASSERT_TRUE(Press("DeckCardCheese"));
    ASSERT_TRUE(Press("MenuButtonFight"));
    EXPECT_EQ(store->GetInt("MenuTutorial", 0), 1);
    // Later visits run nothing.
    Open();
    EXPECT_TRUE(Tutorial().IsFinished());
    EXPECT_FALSE(Shown("MenuTutorCanvas"));
    ASSERT_TRUE(Press("MenuButtonCard"));
    EXPECT_EQ(Tutorial().CurrentStep(), 0);
}

// A save without the money for the unlock: the unlock and the choice cannot be made, so their
// steps pass instead of leaving the player under a shade that lets nothing else through.
TEST_F(MenuTutorialTest, StepsThatCannotBeDonePassSoTheMenuNeverLocksUp) {
    store->SetFloat(GlobalResourceManager::GlobalResourceKey, 0.0f);
    Open();
    ASSERT_TRUE(Press("MenuButtonCard"));
    EXPECT_EQ(Tutorial().CurrentStep(), 3);
    ASSERT_TRUE(Press("MenuButtonHeroes"));
    EXPECT_EQ(Tutorial().CurrentStep(), 5);
    ASSERT_TRUE(Press("MenuButtonFight"));
    ASSERT_TRUE(Press("BattleButton"));
    EXPECT_TRUE(Tutorial().IsOver());
    EXPECT_EQ(store->GetInt("Cheese_bot_IsOpen", 0), 0);
    EXPECT_EQ(Reported("menu"), EachOnce(1, 6));
}

}  // namespace
}  // namespace ps::test
