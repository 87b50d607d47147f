// Level progression and rank through the real menu and battle scenes.
#include <set>

#include "economy/passive_income_manager.h"
#include "match/battle_dressing.h"
#include "match/health.h"
#include "match/level_manager.h"
#include "match/rank.h"
#include "match/rank_controller.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

using LevelTest = GameFixture;

// Checks how a stored level index turns into a rank, labels, an emblem and pips, and how results
// move that index. CalculateRank is tested alone; the scene tests write the store or the content
// table first, load a scene and run a tick before reading objects by name. Beating the last level
// wraps the index to 0 and sets the AllLevels key, after which the rank displays stay at the top
// while the level record and the pips follow the index. A last test reseeds the random generator
// to see each arena and opponent name.
TEST(Rank, LevelsPerRankSplitTheIndexAndZeroCountsAsOne) {
    struct Case {
        int level, perRank, rank, inRank;
    };
    // Level 6 with 4 per rank gives 6 / 4 = rank 1 and remainder 2. A count of 0 or less is
    // treated as 1, which avoids dividing by zero: level 6 becomes rank 6, position 0.
    for (const Case c : {Case{0, 4, 0, 0}, Case{6, 4, 1, 2}, Case{8, 4, 2, 0}, Case{6, 0, 6, 0},
                         Case{6, -3, 6, 0}, Case{6, 1, 6, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.level << " / " << c.perRank);
        const RankPosition p = CalculateRank(c.level, c.perRank);
        EXPECT_EQ(p.rank, c.rank);
        EXPECT_EQ(p.levelInRank, c.inRank);
    }
}

TEST_F(LevelTest, FirstLaunchStoresLevelZeroAndPlaysTheFirstRecord) {
    Load(kBattleScene);
    EXPECT_TRUE(store->HasKey(LevelManager::LevelKey));
    EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), 0);
    // The level is stored and flushed while the scene loads, before the first tick runs.
    EXPECT_FALSE(store->HasPendingChanges());
    Ticks(1);
    // Comparing addresses shows that the current record is the entry in the content table and not
    // a copy.
    EXPECT_EQ(LevelManager::Instance->CurrentLevelConfig(), &content->Levels.Levels[0]);
    EXPECT_FLOAT_EQ(EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome(), 3.0f);
}

TEST_F(LevelTest, MenuShowsRankEmblemAndPipsFromTheStoredLevel) {
    store->SetInt(LevelManager::LevelKey, 6);
    Load(kMenuScene);
    Ticks(1);
    // Index 6 is rank 1 counted from zero, and labels add one.
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 2");
    EXPECT_EQ(TextOf("RankText"), "RANK 2");
    const char* emblems[] = {"RankEmblem0", "RankEmblem1", "RankEmblem2", "RankEmblem3",
                             "RankEmblem4"};
    // Emblems count from zero, so the label's 2 goes with RankEmblem1, and no other emblem may
    // show.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Shown(emblems[i]), i == 1) << emblems[i];
    auto* rank = Get<RankController>("RankCard");
    // Index 6 is position 2 in its rank: pips 0 and 1 are behind the player, pip 2 is the current
    // level and pip 3 is still ahead.
    const glm::vec4 expected[] = {rank->_lastLevel, rank->_lastLevel, rank->_currentLevel,
                                  rank->_default};
    const char* pips[] = {"LevelPip0", "LevelPip1", "LevelPip2", "LevelPip3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Get<Image>(pips[i])->Color(), expected[i]) << pips[i];
}

TEST_F(LevelTest, BattleShowsTheRankOnBothLabelsAndTheIndexOnTheOpponentBase) {
    store->SetInt(LevelManager::LevelKey, 6);
    Load(kBattleScene);
    Ticks(1);
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 2");
    EXPECT_EQ(TextOf("EnemyRank"), "LVL 2");
    // This label takes the level index as it is, without the division by rank size or the added
    // one.
    EXPECT_EQ(TextOf("EnemyLevelText"), "LVL 6");
}

TEST_F(LevelTest, WinningTheLastLevelWrapsAndPinsEveryDisplayToTheTopRank) {
    store->SetInt(LevelManager::LevelKey, 9);
    Load(kBattleScene);
    Ticks(1);
    Loop().SetGameStart();
    // The damage breaks the base, and the win is handled inside this call, so the store can be
    // checked without another tick.
    Get<EnemyHealth>("EnemyBase")->GetDamage(1000.0f);
    EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), 0);
    EXPECT_TRUE(store->HasKey(LevelManager::AllLevels));
    // This scene keeps its labels until the next one loads.
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 3");

    Load(kBattleScene);
    Ticks(1);
    // Index 0 alone would give LVL 1; the AllLevels key lifts the label to the top rank, while the
    // battle itself plays the first record again.
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 5");
    EXPECT_EQ(TextOf("EnemyRank"), "LVL 5");
    EXPECT_EQ(LevelManager::Instance->CurrentLevelConfig(), &content->Levels.Levels[0]);

    Load(kMenuScene);
    Ticks(1);
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 5");
    EXPECT_EQ(TextOf("RankText"), "RANK 5");
    EXPECT_TRUE(Shown("RankEmblem4"));
    EXPECT_FALSE(Shown("RankEmblem0"));
    // The pips still follow the index, which cycles on.
    auto* rank = Get<RankController>("RankCard");
    EXPECT_EQ(Get<Image>("LevelPip0")->Color(), rank->_currentLevel);
}

// A table with more ranks than emblems: every rank past the last emblem shows as the top
// rank, and beating the last level keeps it there rather than dropping it.
TEST_F(LevelTest, RanksPastTheLastEmblemShowTheTopRank) {
    content->Levels.LevelsForRank = 1;  // ten levels, ten ranks, five emblems
    struct Case {
        int stored;
        const char* label;
        const char* rank;
        const char* emblem;
    };
    // With one level per rank, index 3 is rank 3 and shows emblem 3 and LVL 4. Index 8 would be
    // LVL 9 with an emblem that does not exist, so both are held at the fifth rank.
    for (const Case c :
         {Case{3, "LVL 4", "RANK 4", "RankEmblem3"}, Case{4, "LVL 5", "RANK 5", "RankEmblem4"},
          Case{8, "LVL 5", "RANK 5", "RankEmblem4"}}) {
        SCOPED_TRACE(c.stored);
        store->SetInt(LevelManager::LevelKey, c.stored);
        Load(kMenuScene);
        Ticks(1);
        EXPECT_EQ(TextOf("PlayerRank"), c.label);
        EXPECT_EQ(TextOf("RankText"), c.rank);
        EXPECT_TRUE(Shown(c.emblem));
    }
    store->SetInt(LevelManager::LevelKey, 9);
    Load(kBattleScene);
    Ticks(1);
    // Here the cap on index 9 gives LVL 5. After the win the index is 0, so the same label then
    // depends on the AllLevels key.
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 5");
    Loop().SetGameStart();
    Get<EnemyHealth>("EnemyBase")->GetDamage(1000.0f);
    Load(kMenuScene);
    Ticks(1);
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 5");
    EXPECT_EQ(TextOf("RankText"), "RANK 5");
}

TEST_F(LevelTest, StoredLevelBeyondAShorterTableCountsAsEveryLevelBeaten) {
    struct Case {
        int stored, level;
        bool allLevels;
    };
    // The table holds indexes 0 to 9. An index of 10 or 25 restarts at 0 and sets the AllLevels
    // key, a negative one restarts at 0 without it, and 9 is kept.
    for (const Case c :
         {Case{10, 0, true}, Case{25, 0, true}, Case{-4, 0, false}, Case{9, 9, false}}) {
        SCOPED_TRACE(c.stored);
        // The old engine goes before the store is wiped, so nothing it writes while closing can
        // leak into the next case.
        engine.reset();
        store->DeleteAll();
        store->SetInt(LevelManager::LevelKey, c.stored);
        Load(kBattleScene);
        Ticks(1);
        EXPECT_EQ(LevelManager::Instance->CurrentLevel(), c.level);
        EXPECT_EQ(LevelManager::Instance->CurrentLevelConfig(),
                  &content->Levels.Levels[static_cast<std::size_t>(c.level)]);
        // The corrected index is written back, so the bad value does not return at the next
        // launch.
        EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), c.level);
        EXPECT_EQ(store->HasKey(LevelManager::AllLevels), c.allLevels);
        // Without the key the label follows from four levels per rank: index 9 gives 9 / 4 + 1 =
        // 3, and the corrected -4 gives 1.
        EXPECT_EQ(TextOf("PlayerRank"),
                  c.allLevels ? "LVL 5" : "LVL " + std::to_string(c.level / 4 + 1));
    }
}

TEST_F(LevelTest, ZeroLevelsPerRankShowsEachLevelAsItsOwnRank) {
    content->Levels.LevelsForRank = 0;
    store->SetInt(LevelManager::LevelKey, 2);
    Load(kMenuScene);
    Ticks(1);
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 3");
    EXPECT_EQ(TextOf("RankText"), "RANK 3");
    auto* rank = Get<RankController>("RankCard");
    // When each rank holds one level, the position within it is 0, so the first pip is the current
    // one.
    EXPECT_EQ(Get<Image>("LevelPip0")->Color(), rank->_currentLevel);
}

TEST_F(LevelTest, LossLeavesTheLevelAndQuitStoresIt) {
    store->SetInt(LevelManager::LevelKey, 4);
    Load(kBattleScene);
    Ticks(1);
    Loop().SetGameStart();
    Get<PlayerHealth>("PlayerBase")->GetDamage(1000.0f);
    EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), 4);
    // With the key gone, a 4 found after the restart can only come from the level held in memory
    // being saved on quitting; a launch that finds no key stores 0.
    store->DeleteKey(LevelManager::LevelKey);
    Restart();
    EXPECT_EQ(store->GetInt(LevelManager::LevelKey, -1), 4);
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

using DressingTest = GameFixture;

TEST_F(DressingTest, EachBattleShowsOneRandomArenaWithItsGroundAndARandomName) {
    std::set<int> variants;
    std::set<std::string> names;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        engine.reset();
        // The seed must be set before the load, because the arena and the name are picked as the
        // battle comes up.
        Game().GetRandom().Seed(seed);
        Load(kBattleScene);
        Ticks(1);
        auto* changer = Get<LevelVisualChanger>("Arena");
        const int shown = changer->CurrentVisualNumber();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "ArenaVariant" + std::to_string(i);
            EXPECT_EQ(Shown(name.c_str()), i == shown) << name;
        }
        ASSERT_NE(changer->CurrentNavMesh(), nullptr);
        // The mesh in use must hang under the arena that is showing, or units would find paths
        // over the ground of a hidden one.
        EXPECT_EQ(changer->CurrentNavMesh()->GetTransform()->Parent(),
                  changer->_visuals[static_cast<std::size_t>(shown)]->GetTransform());
        variants.insert(shown);
        names.insert(TextOf("EnemyName"));
    }
    // Twelve fixed seeds have to reach all three arenas and both names. A change in how many
    // random numbers are drawn before these picks can alter which seeds hit which.
    EXPECT_EQ(variants.size(), 3u);
    EXPECT_EQ(names, (std::set<std::string>{"Chef Remy", "Auntie Wok"}));
}

}  // namespace
}  // namespace ps::test
