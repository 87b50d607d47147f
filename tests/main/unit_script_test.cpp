// The real executable sends a unit from a script: after the first tower starts the match, a tap
// on the first unit card pays its price once and the food walks the lane into the opponent's
// castle, which loses health.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_process.h"
#include "support/trace_lines.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

using UnitScript = test::TempDirTest;

TEST_F(UnitScript, AUnitCardTapSendsAFoodThatHitsTheOpponentsBase) {
    const fs::path script = dir / "units.txt";
    std::ofstream(script) << "30 tap-ui TowerCard1\n"
                             "45 tap-object PlayerCell6\n"
                             "# the balance after the tower pays for either unit card\n"
                             "100 tap-ui UnitCard1\n";
    const fs::path trace = dir / "trace.jsonl";
    const test::GameRun run = test::RunGame(
        "--headless --seed 7 --ticks 1500 --tutorials done --scene TestGameplay --data-dir " +
        dir.string() + " --script " + script.string() + " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<nlohmann::json> purchases;
    double lowestEnemyHealth = 1e9, startHealth = 0;
    for (const nlohmann::json& e : test::ReadTraceLines(trace)) {
        // The opponent buys too once the match runs; this script is about the player's taps.
        if (e["event"] == "purchase" && e["side"] == "player") purchases.push_back(e);
        if (e["event"] == "second") {
            if (startHealth == 0) startHealth = e["enemy_health"].get<double>();
            lowestEnemyHealth = std::min(lowestEnemyHealth, e["enemy_health"].get<double>());
        }
    }
    ASSERT_EQ(purchases.size(), 2u) << run.output;
    EXPECT_EQ(purchases[1]["tick"], 100);
    EXPECT_EQ(purchases[1]["side"], "player");
    // Measured against the base's own start, whatever the content gives it.
    EXPECT_LT(lowestEnemyHealth, startHealth) << "no unit reached the opponent's base";
}

}  // namespace
}  // namespace ps
