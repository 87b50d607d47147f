// The game's own content builds both scenes, and a match played on it ends and pays.
#include "match/global_resource_manager.h"
#include "match/health.h"
#include "match/level_manager.h"
#include "match/resource_manager.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

// Puts the shipped content in place of the fixture's made-up levels before the engine is first
// made.
struct ShippedScenesTest : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ContentLoadResult loaded = LoadContent(DefaultContentDir());
        ASSERT_TRUE(loaded.content) << loaded.faults.size() << " content faults";
        content = std::move(loaded.content);
    }
};

TEST_F(ShippedScenesTest, FirstLaunchPlaysTheFirstLevelToTheEnd) {
    // Undoes the fixture's finished tutorial, so the entry scene is expected to lead straight to
    // the battle.
    store->SetInt("GameplayTutorial", 0);
    Load(kEntryScene);
    Ticks(1);
    ASSERT_EQ(ActiveSceneName(), kBattleScene);
    Ticks(1);
    const BattleSettings& battle = content->Battle;
    EXPECT_NE(TextOf("EnemyName"), "");
    EXPECT_EQ(TextOf("PlayerRank"), "LVL 1");
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), battle.PlayerStartResource);
    Loop().SetGameStart();
    // The duration is in seconds and the engine runs 60 ticks to each: 180 seconds would take
    // 10,800 ticks.
    Ticks(battle.MatchDuration * 60);
    ASSERT_TRUE(Loop().IsGameEnd());
    // Untouched bases are level, and a draw loses.
    EXPECT_TRUE(Shown("LoseScreen"));
    // The store began without earnings, so the whole balance must be the first level's reward for
    // losing.
    EXPECT_FLOAT_EQ(store->GetFloat(GlobalResourceManager::GlobalResourceKey),
                    content->Levels.Levels[0].LoseReward);
    ASSERT_TRUE(Get<Button>("LoseScreenMenuButton")->Press());
    Ticks(2);
    EXPECT_EQ(ActiveSceneName(), kMenuScene);
    // A lost match pays but leaves the rank where it was.
    EXPECT_EQ(TextOf("RankText"), "RANK 1");
}

}  // namespace
}  // namespace ps::test
