// The match trace: one JSON line per main event of a match.
#include <fstream>

#include <nlohmann/json.hpp>

#include "match/health.h"
#include "match/resource_manager.h"
#include "platform/trace/trace.h"
#include "support/game_fixture.h"
#include "support/trace_lines.h"

namespace ps::test {
namespace {

using TraceTest = GameFixture;

// The steps are timed so that each event has a known place: two seconds of play, a purchase, a
// hit, one more second, then the blow that ends the match. The indices checked below rely on that
// order.
TEST_F(TraceTest, RecordsTheMatchFromSceneLoadToTheStoredLevel) {
    std::string error;
    const auto path = dir / "trace.jsonl";
    auto trace = MatchTrace::Open(Game(), path, error);
    ASSERT_TRUE(trace) << error;
    // The trace joins the game before the scene loads, or scene_loaded could not be its first
    // line.
    Game().AddSystem(std::move(trace));
    Battle().PlayerStartResource = 20.0f;
    Load(kBattleScene);
    Ticks(1);
    Loop().SetGameStart();
    // At 60 ticks a second, 120 ticks give the first two "second" events, the later one with 178
    // left.
    Ticks(120);
    ResourceManager::Instance->RemoveResource(15.0f);
    // This hit takes the enemy base to the 300 that the next "second" event reports. The 1000
    // dealt later is more than what remains, so it ends the match.
    Get<EnemyHealth>("EnemyBase")->GetDamage(200.0f);
    Ticks(60);
    Get<EnemyHealth>("EnemyBase")->GetDamage(1000.0f);

    std::vector<std::string> events;
    for (const auto& line : ReadTraceLines(path))
        events.push_back(line["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"scene_loaded", "match_started", "second", "second",
                                                "purchase", "second", "death", "result",
                                                "reward_paid", "level_stored"}));
    const auto lines = ReadTraceLines(path);
    EXPECT_EQ(lines[0]["scene"], kBattleScene);
    EXPECT_EQ(lines[3]["left"], 178);
    // The countdown wakes before the opponent's payment of the same second.
    EXPECT_EQ(lines[3]["enemy_balance"], 3.0);
    EXPECT_EQ(lines[4]["side"], "player");
    EXPECT_EQ(lines[4]["price"], 15.0);
    EXPECT_EQ(lines[5]["enemy_health"], 300.0);
    EXPECT_EQ(lines[5]["player_health"], 500.0);
    // The fallen base says so before the result; no card dealt its last hit.
    EXPECT_EQ(lines[6]["side"], "enemy");
    EXPECT_EQ(lines[6]["what"], "base");
    EXPECT_EQ(lines[6]["by"], "");
    EXPECT_EQ(lines[7]["result"], "win");
    EXPECT_EQ(lines[8]["amount"], 150.0);
    EXPECT_EQ(lines[9]["level"], 1);
    for (const auto& line : lines) {
        EXPECT_TRUE(line.contains("tick"));
        EXPECT_TRUE(line.contains("time"));
    }
}

TEST_F(TraceTest, UnwritablePathIsRefusedWithItsName) {
    std::string error;
    // Nothing creates the "missing" directory, so the file cannot be opened there.
    EXPECT_FALSE(MatchTrace::Open(Game(), dir / "missing" / "trace.jsonl", error));
    EXPECT_NE(error.find("missing/trace.jsonl"), std::string::npos) << error;
}

}  // namespace
}  // namespace ps::test
