// The match through the real scenes: launch routing, the countdown, results, rewards and the
// ways out of the result screens.
#include <fstream>
#include <vector>

#include "match/analytics_manager.h"
#include "match/enter_point.h"
#include "match/game_loop_manager.h"
#include "match/global_resource_manager.h"
#include "match/health.h"
#include "match/level_manager.h"
#include "match/number_text.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/services/services.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

using MatchTest = GameFixture;

// The absent key (-1) must route like a stored 0, into the battle; a stored 1 goes to the menu.
TEST_F(MatchTest, LaunchGoesToTheTutorialBattleUntilTheTutorialIsDone) {
    struct Case {
        int stored;  // -1: absent
        const char* scene;
    };
    for (const Case c : {Case{-1, kBattleScene}, Case{0, kBattleScene}, Case{1, kMenuScene}}) {
        SCOPED_TRACE(c.stored);
        // The old engine goes before the store is cleared, so nothing it might write on its way
        // out can leak into the next case.
        engine.reset();
        store->DeleteAll();
        if (c.stored >= 0) store->SetInt(EnterPoint::GameplayTutorialKey, c.stored);
        Load(kEntryScene);
        // Loading leaves the entry scene active; the routing only shows after the next tick.
        EXPECT_EQ(ActiveSceneName(), kEntryScene);
        Ticks(1);
        EXPECT_EQ(ActiveSceneName(), c.scene);
    }
}

TEST_F(MatchTest, CountdownLabelShowsMinutesAndSecondsAtTheStart) {
    struct Case {
        int duration;
        const char* label;
    };
    // The values sit around the places where the split into minutes and seconds can slip: 59 and
    // 60 straddle the minute, 754 is 12 * 60 + 34, and 549 is 9 * 60 + 9, which needs a leading
    // zero in both halves.
    for (const Case c :
         {Case{185, "03:05"}, Case{60, "01:00"}, Case{59, "00:59"}, Case{600, "10:00"},
          Case{0, "00:00"}, Case{754, "12:34"}, Case{549, "09:09"}}) {
        SCOPED_TRACE(c.duration);
        engine.reset();
        // The duration is set before the scene loads, so the match has it from its first tick.
        Battle().MatchDuration = c.duration;
        Load(kBattleScene);
        Ticks(1);
        EXPECT_TRUE(Shown("VS"));
        EXPECT_FALSE(Shown("Timer"));
        Loop().SetGameStart();
        // No tick runs between the start and these checks: the label, the VS card and the timer
        // all have to change inside SetGameStart itself.
        EXPECT_EQ(TextOf("TimerText"), c.label);
        EXPECT_FALSE(Shown("VS"));
        EXPECT_TRUE(Shown("Timer"));
        // A duration of 0 ends the match in the call that starts it.
        EXPECT_EQ(Loop().IsGameEnd(), c.duration == 0);
    }
}

// 125 seconds show as 02:05, and a second is 60 ticks, so tick 59 still shows 02:05 and tick 60
// shows 02:04.
TEST_F(MatchTest, CountdownStepsOncePerSecondAndLaterPlacementsDoNotRestartIt) {
    Battle().MatchDuration = 125;
    Load(kBattleScene);
    Ticks(1);
    int starts = 0;
    Loop().OnGameStart.Add([&] { ++starts; });
    Loop().SetGameStart();
    EXPECT_EQ(TextOf("TimerText"), "02:05");
    Ticks(59);
    EXPECT_EQ(TextOf("TimerText"), "02:05");
    Ticks(1);
    EXPECT_EQ(TextOf("TimerText"), "02:04");
    Ticks(30);
    // The second call lands at tick 90, halfway through a second. At tick 120 the label must be
    // 02:03: a countdown begun again would show 02:05, and a restarted one-second wait would still
    // show 02:04.
    Loop().SetGameStart();
    Ticks(30);
    EXPECT_EQ(TextOf("TimerText"), "02:03");
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Loop().IsGameStart());
}

TEST_F(MatchTest, ResultIsDecidedInTheTickThatShowsZero) {
    Battle().MatchDuration = 2;
    Load(kBattleScene);
    Ticks(1);
    // The small hit puts the player ahead when time runs out; with equal health the match would
    // count as lost.
    Get<EnemyHealth>("EnemyBase")->GetDamage(10.0f);
    Loop().SetGameStart();
    // Two seconds are 120 ticks, so after 119 the label reads 00:01 with no result yet. The next
    // tick must bring the zero, the result and the frozen time together, with no tick in which
    // 00:00 stands without a result.
    Ticks(119);
    EXPECT_EQ(TextOf("TimerText"), "00:01");
    EXPECT_FALSE(Loop().IsGameEnd());
    EXPECT_FALSE(Shown("WinScreen"));
    Ticks(1);
    EXPECT_EQ(TextOf("TimerText"), "00:00");
    EXPECT_TRUE(Loop().IsGameEnd());
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_FALSE(Shown("LoseScreen"));
    EXPECT_EQ(Game().GetTime().TimeScale(), 0.0f);
}

// A tie on time goes to the opponent. The lose reward of 40 is added to the stored 10, giving 50
// both in the store and on the screen, and the level stays at 3.
TEST_F(MatchTest, EqualBaseHealthLosesPaysTheLoseRewardAndKeepsTheLevel) {
    Battle().MatchDuration = 1;
    store->SetInt(LevelManager::LevelKey, 3);
    store->SetFloat(GlobalResourceManager::GlobalResourceKey, 10.0f);
    Load(kBattleScene);
    Ticks(1);
    int ends = 0;
    Loop().OnGameEnd.Add([&] { ++ends; });
    Get<PlayerHealth>("PlayerBase")->GetDamage(25.0f);
    Get<EnemyHealth>("EnemyBase")->GetDamage(25.0f);
    Loop().SetGameStart();
    Ticks(60);
    EXPECT_TRUE(Shown("LoseScreen"));
    EXPECT_FALSE(Shown("WinScreen"));
    EXPECT_EQ(TextOf("LoseScreenReward"), "40");
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(store->GetFloat(GlobalResourceManager::GlobalResourceKey), 50.0f);
    EXPECT_EQ(TextOf("LoseScreenTotal"), "50");
    // The default of -1 tells a missing key from a stored level.
    EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), 3);
}

// The win reward depends on the level: 152 at level 2 here, against 153 at level 3 in the table of
// match endings below. Added to the stored 40 it makes the 192 checked after the restart.
TEST_F(MatchTest, DestroyedOpponentBaseWinsAtOncePaysReportsAndThenAdvances) {
    LogCapture log;
    store->SetInt(LevelManager::LevelKey, 2);
    store->SetFloat(GlobalResourceManager::GlobalResourceKey, 40.0f);
    store->Flush();
    Load(kBattleScene);
    Ticks(1);
    Loop().SetGameStart();
    // Ninety ticks are one and a half seconds, so the label has stepped once, to 02:59, and the
    // match is stopped in the middle of a second.
    Ticks(90);
    EXPECT_EQ(TextOf("TimerText"), "02:59");
    // The damage takes the base down at once, and the result is checked without a tick in between:
    // the match ends inside GetDamage, not on the next update.
    Get<EnemyHealth>("EnemyBase")->GetDamage(1000.0f);
    EXPECT_TRUE(Loop().IsGameEnd());
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_EQ(TextOf("WinScreenReward"), "152");
    EXPECT_EQ(Game().GetTime().TimeScale(), 0.0f);
    // The level just won is reported; the stored level moves on after it.
    EXPECT_TRUE(log.Contains(LogLevel::Plain, R"(level_completed : {"level":"2"})"));
    EXPECT_TRUE(log.Contains(LogLevel::Plain, R"(level_started : {"level":"2"})"));
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 3);
    // The countdown stands still from here on.
    Ticks(240);
    // The 240 ticks would be four more seconds on a running clock and bring the label to 02:55.
    EXPECT_EQ(TextOf("TimerText"), "02:59");

    // Reading after a restart checks what was saved, not what the running managers hold.
    Restart();
    EXPECT_FLOAT_EQ(store->GetFloat(GlobalResourceManager::GlobalResourceKey), 192.0f);
    EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), 3);
}

// Breaks bases from its Update on the chosen tick of the match, before that tick's timed waits
// run, as a unit or a bullet would.
class BaseBreaker final : public Component {
    PS_COMPONENT(BaseBreaker)
    template <class V>
    void Fields(V&) {}

    // Counting begins with the first Update that finds the match started, so ticks spent in the
    // scene before that do not shift the chosen moment.
    void Update() override {
        if (!GameLoopManager::Instance || !GameLoopManager::Instance->IsGameStart()) return;
        // The count is raised before it is compared, so 1 means the first match tick and the
        // default of 0 is not reached. Testing for equality makes the break happen on one tick
        // only.
        if (++_ticks != atTick) return;
        // The bases fall in list order within a single Update, so the order in which the test
        // fills the list decides which one is destroyed first.
        for (HealthBase* base : bases)
            base->GetDamage(1000.0f);
    }

    int atTick = 0;  // counted from the match's start
    // Plain pointers to components the scene owns; they are filled in after the scene has loaded
    // and are not freed here.
    std::vector<HealthBase*> bases;

private:
    int _ticks = 0;
};

TEST_F(MatchTest, AMatchEndsOnceWhateverEndsItInTheSameTickOrAfter) {
    struct Case {
        const char* what;
        int duration;
        int breakAt;
        bool enemyBase, playerBase;  // broken at `breakAt`, the opponent's first
        bool won;
    };
    // In the first case two seconds end at tick 120, the tick of the break; Update runs before the
    // timed waits, so the fallen base wins where the equal health on time would have lost. In the
    // second the match is already lost at tick 60, and the break set for tick 90 must not turn it
    // into a win. In the third the opponent's base falls first, so the player's base falling right
    // after it changes nothing.
    const Case cases[] = {
        // The last second runs out in the tick the opponent's base falls.
        {"base falls in the expiring tick", 2, 120, true, false, true},
        {"base falls after a result on time", 1, 90, true, false, false},
        {"both bases fall in one dispatch", 180, 30, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        store->DeleteAll();
        store->SetInt(LevelManager::LevelKey, 3);
        store->SetFloat(GlobalResourceManager::GlobalResourceKey, 10.0f);
        Battle().MatchDuration = c.duration;
        Load(kBattleScene);
        Ticks(1);
        // The breaker is added once the bases exist and before SetGameStart, so its count and the
        // countdown begin on the same tick.
        auto* breaker = Find("Managers")->AddComponent<BaseBreaker>();
        breaker->atTick = c.breakAt;
        if (c.enemyBase) breaker->bases.push_back(Get<EnemyHealth>("EnemyBase"));
        if (c.playerBase) breaker->bases.push_back(Get<PlayerHealth>("PlayerBase"));
        int ends = 0;
        Loop().OnGameEnd.Add([&] { ++ends; });
        Loop().SetGameStart();
        // Sixty ticks past the break give a second ending time to show up in the counter.
        Ticks(c.breakAt + 60);

        EXPECT_EQ(ends, 1);
        EXPECT_EQ(Shown("WinScreen"), c.won);
        EXPECT_EQ(Shown("LoseScreen"), !c.won);
        Restart();
        // From a stored 10 the balance must be 163 after a win and 50 after a loss. If the third
        // case also paid for the loss that follows the win, it would come to 203. The level
        // likewise moves from 3 to 4 once, or not at all.
        const float reward = c.won ? 153.0f : 40.0f;
        EXPECT_FLOAT_EQ(store->GetFloat(GlobalResourceManager::GlobalResourceKey), 10.0f + reward);
        EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), c.won ? 4 : 3);
    }
}

TEST_F(MatchTest, EitherResultButtonRestoresTimeAndLeaves) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c :
         {Case{"WinScreenMenuButton", kMenuScene}, Case{"WinScreenAgainButton", kBattleScene}}) {
        SCOPED_TRACE(c.button);
        engine.reset();
        Load(kBattleScene);
        Ticks(1);
        Loop().SetGameStart();
        Get<EnemyHealth>("EnemyBase")->GetDamage(1000.0f);
        Ticks(1);
        EXPECT_EQ(Game().GetTime().TimeScale(), 0.0f);
        ASSERT_TRUE(Get<Button>(c.button)->Press());
        // Time has to run again within the press, before the next scene is loaded; the time scale
        // belongs to the engine and would otherwise carry the freeze into that scene.
        EXPECT_EQ(Game().GetTime().TimeScale(), 1.0f);
        Ticks(1);
        EXPECT_EQ(ActiveSceneName(), c.scene);
    }
    // The lose screen's buttons do the same.
    engine.reset();
    Load(kBattleScene);
    Ticks(1);
    Loop().SetGameStart();
    Get<PlayerHealth>("PlayerBase")->GetDamage(1000.0f);
    EXPECT_TRUE(Shown("LoseScreen"));
    ASSERT_TRUE(Get<Button>("LoseScreenAgainButton")->Press());
    EXPECT_EQ(Game().GetTime().TimeScale(), 1.0f);
    Ticks(1);
    EXPECT_EQ(ActiveSceneName(), kBattleScene);
    // The scene's name is the same before and after, so only a match that has not started shows
    // that the battle was really loaded again.
    EXPECT_FALSE(Loop().IsGameStart());
}

TEST_F(MatchTest, SearchScreenLoadsTheBattleFourRealSecondsLaterEvenWhenTimeIsFrozen) {
    Load(kMenuScene);
    Ticks(1);
    EXPECT_FALSE(Shown("SearchScreen"));
    // With the scale at 0, a wait counted in scaled time would never end. Four real seconds are
    // 240 ticks, so the menu is still there after 239.
    Game().GetTime().SetTimeScale(0.0f);
    ASSERT_TRUE(Get<Button>("BattleButton")->Press());
    EXPECT_TRUE(Shown("SearchScreen"));
    Ticks(239);
    EXPECT_EQ(ActiveSceneName(), kMenuScene);
    Ticks(1);
    EXPECT_EQ(ActiveSceneName(), kBattleScene);
}

TEST_F(MatchTest, LevelEventsReachTheAnalyticsServiceBeforeTheirLogEcho) {
    LogCapture log;
    // The service is activated before the scene loads, so that the level_started event is recorded
    // too.
    Services::Of(Game())->Analytics().Activate({});
    store->SetInt(LevelManager::LevelKey, 5);
    Load(kBattleScene);
    Ticks(1);
    Loop().SetGameStart();
    Get<PlayerHealth>("PlayerBase")->GetDamage(1000.0f);
    // The file is read while the game is still running, so both events must already be written out
    // without a shutdown.
    std::ifstream in(dir / "events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("event":"level_started","params":{"level":"5"})"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"("event":"level_failed","params":{"level":"5"})"), std::string::npos)
        << lines[1];
    // Two plain lines in all means one echo for each event and no other plain output during the
    // match.
    EXPECT_EQ(log.Count(LogLevel::Plain), 2u);
    EXPECT_TRUE(log.Contains(
        LogLevel::Plain, R"(<color=green>[Analytics] >> level_failed : {"level":"5"}</color>)"));
}

TEST_F(MatchTest, PlayerTapsFindTheBattleAndResultButtons) {
    auto* input = Game().GetSystem<InputSystem>();
    Load(kMenuScene);
    Ticks(1);
    input->Tap({540, 360});  // BATTLE, bottom centre
    Ticks(1);
    EXPECT_TRUE(Shown("SearchScreen"));
    input->Tap({540, 360});  // the search screen swallows further taps
    Ticks(240);
    ASSERT_EQ(ActiveSceneName(), kBattleScene);
    Loop().SetGameStart();
    Get<EnemyHealth>("EnemyBase")->GetDamage(1000.0f);
    input->Tap({310, 320});  // MENU, bottom left of the result card
    // One tick delivers the tap and one more carries out the scene change it asks for, even though
    // the result has frozen time.
    Ticks(2);
    EXPECT_EQ(ActiveSceneName(), kMenuScene);
    EXPECT_EQ(Game().GetTime().TimeScale(), 1.0f);
}

TEST_F(MatchTest, AnalyticsManagerSurvivesSceneLoadsAndLaterOnesStayInert) {
    store->SetInt("GameplayTutorial", 0);  // a first launch: into the battle
    Load(kEntryScene);
    // The pointer is kept so that the check after the scene change compares identity: a manager
    // from a later scene taking over Instance would have another address.
    AnalyticsManager* first = AnalyticsManager::Instance;
    ASSERT_NE(first, nullptr);
    Ticks(2);
    EXPECT_EQ(ActiveSceneName(), kBattleScene);
    EXPECT_EQ(AnalyticsManager::Instance, first);
}

}  // namespace
}  // namespace ps::test

namespace ps {
namespace {

TEST(NumberText, WholeFromTenOneDecimalBelow) {
    // The limit applies to the rounded value: 9.96 rounds to 10.0 and is written "10", without a
    // decimal. A zero decimal is dropped, so 2.0 gives "2", and -0.04 gives "0" with no minus sign
    // left over. At 0.05 the first decimal appears.
    const std::pair<float, const char*> cases[] = {
        {18.199999f, "18"}, {7.06f, "7.1"},   {2.0f, "2"},          {2.5f, "2.5"}, {0.04f, "0"},
        {-0.04f, "0"},      {-7.06f, "-7.1"}, {9.96f, "10"},        {10.4f, "10"}, {350.0f, "350"},
        {-1.0f, "-1"},      {0.05f, "0.1"},   {1e9f, "1000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatNumber(value), text) << value;
}

}  // namespace
}  // namespace ps
