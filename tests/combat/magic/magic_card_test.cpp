// The player's magic card on the real battle scene, headless: the first cool-down waiting for the
// match, the countdown label and fill, the window for use draining to a skip, a paid tap casting,
// the taps it refuses, the global cool-down after a use or a skip, and the cost colour.
#include "combat/magic/magic_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_wrap.h"

namespace ps::test {
namespace {

using State = MagicButton::State;

struct MagicCardTest : MagicTest {
    void SetUp() override {
        MagicTest::SetUp();
        Battle().MagicCooldownFirst = 5;
        Battle().MagicCooldownGlobal = 3;
        Battle().MagicUseWindow = 2.0f;
    }
    // Two income magics, each costing 10: a cast is seen in the income.
    void Start() {
        Magic m = MakeMagic(MagicType::PassiveIncome, DestinationType::Hand, MagicCountType::None);
        a = &Record(m);
        b = &Record(m);
        StartWithMagic({a, b});
    }
    // Taps the card; returns what the tap took from the balance (income runs with the match).
    float Tap() {
        const float before = Balance();
        MagicCard().GetComponent<Button>()->Press();
        return before - Balance();
    }
    float Balance() { return ResourceManager::Instance->Resource(); }
    float Income() { return PassiveIncomeManager::Instance->CurrentPassiveIncome(); }
    std::string Label() { return TextOf("MagicCardTimer"); }
    float Fill() { return MagicCard()._timerFill->FillAmount(); }

    Magic* a = nullptr;
    Magic* b = nullptr;
};

TEST_F(MagicCardTest, TheFirstCoolDownWaitsForTheMatchAndTapsAreRefused) {
    Start();
    Ticks(2 * kSecond);
    EXPECT_EQ(MagicCard().CurrentState(), State::Waiting);
    EXPECT_EQ(Label(), "5");
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    EXPECT_TRUE(Shown("MagicCardNotAvailable"));
    EXPECT_FALSE(Shown("MagicCardDescription"));
    EXPECT_FLOAT_EQ(Tap(), 0.0f);
    EXPECT_EQ(MagicCard().CurrentMagic(), PlayerMagic().CurrentMagic());
}

TEST_F(MagicCardTest, TheCountdownShowsTruncatedSecondsAndAFillingFan) {
    Start();
    Loop().SetGameStart();
    struct Step {
        int ticks;  // since the match started
        const char* label;
        float fill;
    };
    const Step steps[] = {
        {1, "4", 1.0f / 300}, {30, "4", 0.1f}, {90, "3", 0.3f}, {150, "2", 0.5f}, {270, "0", 0.9f}};
    int done = 0;
    for (const Step& s : steps) {
        Ticks(s.ticks - done);
        done = s.ticks;
        EXPECT_EQ(Label(), s.label) << s.ticks;
        EXPECT_NEAR(Fill(), s.fill, 0.01f) << s.ticks;
        EXPECT_EQ(MagicCard().CurrentState(), State::CoolingDown) << s.ticks;
        EXPECT_FLOAT_EQ(Tap(), 0.0f) << "a tap during the cool-down";
    }
    Ticks(300 - done + 1);
    EXPECT_EQ(MagicCard().CurrentState(), State::WindowOpen);
    EXPECT_FALSE(Shown("MagicCardTimer"));
    EXPECT_FALSE(Shown("MagicCardNotAvailable"));
    EXPECT_TRUE(Shown("MagicCardDescription"));
}

TEST_F(MagicCardTest, AWindowRunOutSkipsTheMagicForFree) {
    Start();
    Loop().SetGameStart();
    Ticks(5 * kSecond + 1);
    const Magic* offered = MagicCard().CurrentMagic();
    ASSERT_EQ(MagicCard().CurrentState(), State::WindowOpen);
    Ticks(kSecond);
    EXPECT_NEAR(Fill(), 0.5f, 0.02f);  // draining
    const float income = Income();
    Ticks(kSecond + 2);
    EXPECT_EQ(MagicCard().CurrentState(), State::Closing);
    EXPECT_NE(PlayerMagic().CurrentMagic(), offered);
    // The skipped magic cannot be used while the card closes.
    EXPECT_FLOAT_EQ(Tap(), 0.0f);
    EXPECT_FLOAT_EQ(Income(), income);
    // Closed and back with the next magic and the global cool-down.
    Ticks(kSecond / 2);
    EXPECT_EQ(MagicCard().CurrentState(), State::CoolingDown);
    EXPECT_EQ(MagicCard().CurrentMagic(), PlayerMagic().CurrentMagic());
    EXPECT_EQ(MagicCard()._lastCD, 3);
}

TEST_F(MagicCardTest, APaidTapCastsOnceAndTheClosingCardTakesNoSecondTap) {
    Start();
    Loop().SetGameStart();
    Ticks(5 * kSecond + 1);
    const float income = Income();
    // One short of the price is refused; exactly the price pays it all.
    ResourceManager::Instance->_resource = 9.0f;
    EXPECT_FLOAT_EQ(Tap(), 0.0f);
    EXPECT_EQ(MagicCard().CurrentState(), State::WindowOpen);
    ResourceManager::Instance->_resource = 10.0f;
    EXPECT_FLOAT_EQ(Tap(), 10.0f);
    EXPECT_FLOAT_EQ(Balance(), 0.0f);
    EXPECT_FLOAT_EQ(Income(), income + 1.5f);
    EXPECT_EQ(MagicCard().CurrentState(), State::Closing);
    EXPECT_FLOAT_EQ(Tap(), 0.0f);
    Ticks(1);
    EXPECT_FLOAT_EQ(Tap(), 0.0f);
    EXPECT_FLOAT_EQ(Income(), income + 1.5f);
    Ticks(kSecond / 2);
    EXPECT_EQ(MagicCard().CurrentState(), State::CoolingDown);
    EXPECT_EQ(MagicCard()._lastCD, 3);
    EXPECT_EQ(MagicCard().GetTransform()->LocalScale(), glm::vec3(1.0f));
    // The next window, after the global cool-down.
    Ticks(3 * kSecond);
    EXPECT_EQ(MagicCard().CurrentState(), State::WindowOpen);
}

TEST_F(MagicCardTest, TheCostColourFollowsTheBalanceDuringACoolDownToo) {
    Start();
    Loop().SetGameStart();
    Ticks(kSecond);
    Text* cost = Get<Text>("MagicCardCost");
    EXPECT_EQ(cost->GetText(), "10");
    EXPECT_EQ(cost->Color(), glm::vec4(1.0f));
    ResourceManager::Instance->RemoveResource(995.0f);
    EXPECT_EQ(cost->Color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    ResourceManager::Instance->AddResource(5.0f, false);
    EXPECT_EQ(cost->Color(), glm::vec4(1.0f));
    EXPECT_EQ(MagicCard().CurrentState(), State::CoolingDown);
    // Unaffordable in the window: the tap is refused and the window runs on.
    Ticks(4 * kSecond + 1);
    ASSERT_EQ(MagicCard().CurrentState(), State::WindowOpen);
    ResourceManager::Instance->RemoveResource(Balance() - 5.0f);
    EXPECT_FLOAT_EQ(Tap(), 0.0f);
    EXPECT_EQ(MagicCard().CurrentState(), State::WindowOpen);
}

// A first cool-down of 0 s: no division by it, a full fan, the window at once.
TEST_F(MagicCardTest, AZeroCoolDownShowsAFullFill) {
    Battle().MagicCooldownFirst = 0;
    Start();
    EXPECT_FLOAT_EQ(Tap(), 0.0f) << "before the match";
    Loop().SetGameStart();
    Ticks(1);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(MagicCard().CurrentState(), State::WindowOpen);
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

TEST(MagicDescription, BreaksBetweenWordsSoNoLinePassesTheLimit) {
    struct Case {
        const char* text;
        int limit;
        const char* lines;
    };
    const Case cases[] = {
        {"Heals every tower", 0, "Heals every tower"},
        {"Heals every tower", 40, "Heals every tower"},
        {"Heals every tower", 11, "Heals every\ntower"},
        {"Heals every tower by half", 6, "Heals\nevery\ntower\nby\nhalf"},
        {"Supercalifragilistic word", 5, "Supercalifragilistic\nword"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapWords(c.text, c.limit), c.lines) << c.text << " / " << c.limit;
}

}  // namespace
}  // namespace ps::test
