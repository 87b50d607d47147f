// The real executable casts the player's magic from a script: the card opens once the first
// cool-down from the match's start has run, and a tap pays the magic's cost once and writes a
// magic event with its side, type and how many targets it reached.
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

using MagicScript = test::TempDirTest;

TEST_F(MagicScript, ATapInTheOpenWindowPaysOnceAndCasts) {
    const fs::path script = dir / "magic.txt";
    // The match starts at tick 45; the shipped first cool-down is 20 s.
    std::ofstream(script) << "30 tap-ui TowerCard1\n"
                             "45 tap-object PlayerCell6\n"
                             "600 tap-ui MagicCard\n"
                             "1300 tap-ui MagicCard\n"
                             "1301 tap-ui MagicCard\n";
    const fs::path trace = dir / "trace.jsonl";
    const test::GameRun run = test::RunGame(
        "--headless --seed 7 --ticks 1400 --tutorials done --scene TestGameplay --data-dir " +
        dir.string() + " --script " + script.string() + " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<nlohmann::json> purchases, casts;
    for (const nlohmann::json& e : test::ReadTraceLines(trace)) {
        if (e["event"] == "purchase" && e["side"] == "player") purchases.push_back(e);
        if (e["event"] == "magic") casts.push_back(e);
    }
    ASSERT_EQ(casts.size(), 1u) << run.output;
    EXPECT_EQ(casts[0]["tick"], 1300);
    EXPECT_EQ(casts[0]["side"], "player");
    EXPECT_TRUE(casts[0]["type"].is_string());
    EXPECT_GE(casts[0]["targets"].get<int>(), 0);
    ASSERT_EQ(purchases.size(), 2u);  // the tower, then the magic
    EXPECT_EQ(purchases[1]["tick"], 1300);
}

}  // namespace
}  // namespace ps
