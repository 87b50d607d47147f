// Match banks, passive income, the balance labels and the persistent currency, in the battle
// and menu scenes.
#include "economy/passive_income_manager.h"
#include "match/global_resource_manager.h"
#include "match/resource_manager.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

// Adds battle set-up and access to the two match banks to the shared fixture. Declaring
// Battle(int) here would hide the base's Battle(), which gives the start values, so the using line
// keeps both callable. Start values are set before a scene is loaded, because the tests expect the
// new scene to begin with them.
struct EconomyTest : GameFixture {
    // A battle at `fps` frames per second, one tick old, with the match not yet started.
    void Battle(int fps) {
        Load(kBattleScene);
        Ticks(1);
        // The rate is set on the running game and one more tick follows, so a test's start call
        // comes after a frame at the chosen rate.
        Game().GetTime().SetTargetFrameRate(fps);
        Ticks(1);
    }
    // Instance is read on each call, so after a reload this gives the new scene's bank. A battle
    // scene has to be loaded first, as the pointer is dereferenced unchecked.
    ResourceManager& Bank() { return *ResourceManager::Instance; }
    EnemyResourceManager& EnemyBank() { return *EnemyResourceManager::Instance; }
    using GameFixture::Battle;
};

// One payment is a tenth of the rate, 3.0 / 10 = 0.3, and a frame makes at most one. Frames of
// 0.25 s therefore give four payments a second, 1.2 in place of 3.
TEST_F(EconomyTest, PlayerIncomeIsPaidInTenthsAboutEveryTenthOfASecond) {
    struct Case {
        int fps;
        std::vector<float> balances;  // after the start call, then after each tick
    };
    const Case cases[] = {
        {20, {0.0f, 0.3f, 0.3f, 0.6f, 0.6f, 0.9f}},  // 0.05 s frames: every second frame
        {4, {0.3f, 0.6f, 0.9f, 1.2f}},               // 0.25 s frames: every frame, 1.2 a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        // Drops the previous case's game, so each rate starts with a new one and an empty bank.
        engine.reset();
        GameFixture::Battle().PlayerStartIncome = 3.0f;
        Battle(c.fps);
        Ticks(3);
        EXPECT_EQ(Bank().Resource(), 0.0f) << "no income before the match starts";
        Loop().SetGameStart();
        for (std::size_t i = 0; i < c.balances.size(); ++i) {
            if (i > 0) Ticks(1);
            EXPECT_NEAR(Bank().Resource(), c.balances[i], 1e-5f) << "step " << i;
        }
    }
}

TEST_F(EconomyTest, PlayerIncomeOverASecondOfShortFramesComesToTheRate) {
    GameFixture::Battle().PlayerStartIncome = 3.0f;
    Battle(20);
    int changes = 0, kills = 0;
    Bank().OnResourceValueChange.Add([&] { ++changes; });
    Bank().OnAddMoneyFromEnemy.Add([&] { ++kills; });
    Loop().SetGameStart();
    // Payments fall on ticks 1, 3, 5 and so on to 19: ten of 0.3, which make 3.0 and raise ten
    // changes. A twentieth tick would add nothing.
    Ticks(19);
    EXPECT_NEAR(Bank().Resource(), 3.0f, 1e-4f);
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(kills, 0);
}

TEST_F(EconomyTest, OpponentIsPaidItsFullRateEverySecondFromTheStart) {
    Battle(60);
    Loop().SetGameStart();
    // Each pair is ticks to run and the balance then expected. The payments land exactly on ticks
    // 60, 120 and 180, and the tick before each of the first two still shows the old balance.
    const std::pair<int, float> checks[] = {
        {59, 0.0f}, {1, 3.0f}, {59, 3.0f}, {1, 6.0f}, {60, 9.0f}};
    int tick = 0;
    for (const auto& [ticks, balance] : checks) {
        Ticks(ticks);
        tick += ticks;
        EXPECT_FLOAT_EQ(EnemyBank().Resource(), balance) << "after " << tick << " ticks";
    }
}

TEST_F(EconomyTest, IncomeStopsWithTheMatch) {
    GameFixture::Battle().PlayerStartIncome = 3.0f;
    Battle(60);
    Loop().SetGameStart();
    Ticks(60);
    Loop().Lose();
    const float player = Bank().Resource();
    const float enemy = EnemyBank().Resource();
    // Even with time running again: the result's freeze let go.
    Game().Scenes().ActiveScene()->TimeClaims().ReleaseAll();
    // Stops the test if time is still frozen, since unchanged balances would then prove nothing.
    ASSERT_EQ(Game().GetTime().TimeScale(), 1.0f);
    Ticks(180);
    EXPECT_FLOAT_EQ(Bank().Resource(), player);
    // Three more seconds would bring 9 to a running match. Only the payment already waiting
    // arrives, and it does not arm another.
    EXPECT_FLOAT_EQ(EnemyBank().Resource(), enemy + 3.0f) << "one payment already armed";
}

TEST_F(EconomyTest, LabelsShowTruncatedBalanceAndOneDecimalIncome) {
    struct Case {
        float balance;
        const char* label;
    };
    // The balance is cut, not rounded: 57.9 shows as 57. Each case loads the scene again to start
    // from an empty bank.
    for (const Case c :
         {Case{57.9f, "57$"}, Case{0.4f, "0$"}, Case{0.0f, "0$"}, Case{1250.0f, "1250$"}}) {
        Load(kBattleScene);
        Ticks(1);
        Bank().AddResource(c.balance, false);
        EXPECT_EQ(TextOf("Balance"), c.label);
    }
    GameFixture::Battle().PlayerStartIncome = 2.5f;
    Load(kBattleScene);
    Ticks(1);
    EXPECT_EQ(TextOf("Income"), "+2.5");
    PassiveIncomeManager::Instance->AddPassiveIncome(7.5f);
    EXPECT_EQ(TextOf("Income"), "+10");  // whole from 10 up
    EXPECT_FLOAT_EQ(PassiveIncomeManager::Instance->CurrentPassiveIncome(), 10.0f);
}

// Sums of the content's decimal amounts stay exact, so the label and the price test read the
// same whole number: the balance never sits a hair below it.
TEST_F(EconomyTest, DecimalPaymentsAddUpToWholeBalances) {
    // The balances are compared exactly, with no tolerance. Adding 0.1f ten times in plain float
    // gives slightly more than 1, and a sum slightly under 66 would show as "65$".
    struct Case {
        float start, payment;
        int payments;
        float balance;
        const char* label;
    };
    for (const Case c :
         {Case{60.0f, 0.2f, 30, 66.0f, "66$"}, Case{0.0f, 0.1f, 10, 1.0f, "1$"},
          Case{0.0f, 0.3f, 1000, 300.0f, "300$"}, Case{57.0f, 12.5f, 3, 94.5f, "94$"}}) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.payments << " x " << c.payment);
        Load(kBattleScene);
        Ticks(1);
        Bank().AddResource(c.start, false);
        for (int i = 0; i < c.payments; ++i)
            Bank().AddResource(c.payment, false);
        EXPECT_EQ(Bank().Resource(), c.balance);
        EXPECT_EQ(TextOf("Balance"), c.label);
        EXPECT_GE(Bank().Resource(), c.balance) << "a card costing the balance is affordable";
        Bank().RemoveResource(c.balance - c.start);
        EXPECT_EQ(Bank().Resource(), c.start);
    }
}

// The player's income, paid a tenth of the rate at a time by the real match, comes to whole
// numbers: 60 at the start and 2 a second make 66 after three seconds.
TEST_F(EconomyTest, ThreeSecondsOfIncomeMakeAWholeBalance) {
    GameFixture::Battle().PlayerStartResource = 60.0f;
    GameFixture::Battle().PlayerStartIncome = 2.0f;
    Battle(60);
    Loop().SetGameStart();
    // The limit of 240 ticks is four seconds, so missing income fails the test instead of hanging
    // it. The loop ends at the first balance of 66 or more, so a sum just short of 66 would take
    // another 0.2 and fail the exact check.
    for (int i = 0; i < 240 && Bank().Resource() < 66.0f; ++i)
        Ticks(1);
    EXPECT_EQ(Bank().Resource(), 66.0f);
    EXPECT_EQ(TextOf("Balance"), "66$");
}

TEST_F(EconomyTest, IncomeLabelBouncesAndComesBackToItsPlace) {
    Load(kBattleScene);
    Ticks(1);
    Transform* label = Find("Income")->GetTransform();
    const glm::vec3 home = label->LocalPosition();
    PassiveIncomeManager::Instance->AddPassiveIncome(1.0f);
    Ticks(8);
    EXPECT_GT(label->LocalPosition().y, home.y);
    Ticks(30);
    // Exact equality: a bounce that ended slightly off would move the label a little further with
    // each income change.
    EXPECT_EQ(label->LocalPosition(), home);
}

TEST_F(EconomyTest, RemovalNeverGoesBelowZeroAndAlwaysRaisesTheChange) {
    Load(kBattleScene);
    Ticks(1);
    struct Case {
        float balance, price, left;
    };
    for (const Case c : {Case{60, 100, 0}, Case{60, 60, 0}, Case{60, 25, 35}}) {
        int player = 0, enemy = 0;
        // Written straight to the field, because the scene is loaded once and the last case's
        // remainder must be replaced.
        Bank()._resource = c.balance;
        EnemyBank()._resource = c.balance;
        const EventHandle p = Bank().OnResourceValueChange.Add([&] { ++player; });
        const EventHandle e = EnemyBank().OnResourceValueCahnage.Add([&] { ++enemy; });
        Bank().RemoveResource(c.price);
        EnemyBank().RemoveResource(c.price);
        EXPECT_FLOAT_EQ(Bank().Resource(), c.left);
        EXPECT_FLOAT_EQ(EnemyBank().Resource(), c.left);
        EXPECT_EQ(player, 1);
        EXPECT_EQ(enemy, 1);
        // The handlers capture this pass's counters by reference, so they must go before the
        // counters do.
        Bank().OnResourceValueChange.Remove(p);
        EnemyBank().OnResourceValueCahnage.Remove(e);
    }
}

TEST_F(EconomyTest, KillRewardRaisesBothEventsAndPunchesTheBalance) {
    Load(kBattleScene);
    Ticks(1);
    int changes = 0, kills = 0;
    Bank().OnResourceValueChange.Add([&] { ++changes; });
    Bank().OnAddMoneyFromEnemy.Add([&] { ++kills; });
    Transform* label = Find("Balance")->GetTransform();
    TweenSystem& tweens = *Game().GetSystem<TweenSystem>();

    // The second argument marks money from a kill. Both calls raise the change event, but only the
    // true one raises the kill event and starts the punch.
    Bank().AddResource(4.0f, false);
    EXPECT_EQ(tweens.CountOf(label), 0) << "passive money does not punch";
    Bank().AddResource(5.0f, true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(TextOf("Balance"), "9$");
    EXPECT_EQ(tweens.CountOf(label), 1);
    Ticks(3);
    EXPECT_GT(label->LocalScale().x, 1.0f);
    Ticks(30);
    EXPECT_EQ(label->LocalScale(), glm::vec3(1.0f));
}

TEST_F(EconomyTest, GlobalCurrencyPaysWhenCoveredAndShakesRedWhenNot) {
    // Stored before the load, so the menu's manager finds 100 when it starts.
    store->SetFloat(GlobalResourceManager::GlobalResourceKey, 100.0f);
    Load(kMenuScene);
    Ticks(1);
    GlobalResourceManager& global = *GlobalResourceManager::Instance;
    Text* label = Get<Text>("GlobalBalance");
    EXPECT_EQ(label->GetText(), "100");

    EXPECT_FALSE(global.TryGetResource(101.0f));
    EXPECT_FLOAT_EQ(global.Resource(), 100.0f);
    Ticks(6);
    // Strict bounds on both sides catch the label midway between white and red.
    EXPECT_GT(label->Color().g, 0.0f);
    EXPECT_LT(label->Color().g, 1.0f) << "turning red";
    EXPECT_NE(label->GetTransform()->LocalRotation(), glm::quat(1, 0, 0, 0));
    Ticks(40);
    EXPECT_EQ(label->Color(), glm::vec4(1.0f)) << "and back to white";
    EXPECT_EQ(label->GetTransform()->LocalRotation(), glm::quat(1, 0, 0, 0));

    // A price equal to the whole balance is still covered.
    EXPECT_TRUE(global.TryGetResource(100.0f));
    EXPECT_FLOAT_EQ(global.Resource(), 0.0f);
    EXPECT_EQ(label->GetText(), "0");
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_FLOAT_EQ(store->GetFloat(GlobalResourceManager::GlobalResourceKey, -1.0f), 0.0f);
    EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(EconomyTest, EachScenesManagerReadsTheSameStoredBalance) {
    Load(kMenuScene);
    Ticks(1);
    EXPECT_EQ(TextOf("GlobalBalance"), "0");
    GlobalResourceManager::Instance->AddResource(12.5f, false);
    // The battle scene brings its own manager, so Instance is fetched again, and the 12.5 can
    // reach it only through the store.
    Load(kBattleScene);
    EXPECT_FLOAT_EQ(GlobalResourceManager::Instance->Resource(), 12.5f);
}

}  // namespace
}  // namespace ps::test
