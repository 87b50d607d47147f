// The real executable builds a tower from a script: a tap on the first tower card, then on a
// player cell, pays, starts the match, and the match runs to its result.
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

using TowerScript = test::TempDirTest;

TEST_F(TowerScript, ACardAndACellTapBuildATowerAndTheMatchRunsToItsResult) {
    const fs::path script = dir / "build.txt";
    std::ofstream(script) << "# select the first card, then build in the middle row\n"
                             "30 tap-ui TowerCard1\n"
                             "45 tap-object PlayerCell6\n";
    const fs::path trace = dir / "trace.jsonl";
    // The match lasts 180 s: 60 ticks a second, with room for the start.
    const test::GameRun run =
        test::RunGame("--headless --seed 5 --ticks 11000 --tutorials done --scene TestGameplay --data-dir " +
                      dir.string() + " --script " + script.string() + " --trace " + trace.string());
    const std::string& output = run.output;
    ASSERT_EQ(run.exitCode, 0) << output;

    const std::vector<nlohmann::json> events = test::ReadTraceLines(trace);
    const auto find = [&](const char* name) {
        for (const nlohmann::json& e : events) {
            if (e["event"] == name) return e;
        }
        return nlohmann::json();
    };
    const nlohmann::json purchase = find("purchase");
    ASSERT_FALSE(purchase.is_null()) << output;
    EXPECT_EQ(purchase["side"], "player");
    EXPECT_EQ(purchase["tick"], 45);
    EXPECT_GT(purchase["price"].get<double>(), 0.0);
    const nlohmann::json started = find("match_started");
    ASSERT_FALSE(started.is_null());
    EXPECT_EQ(started["tick"], 45);
    const nlohmann::json result = find("result");
    ASSERT_FALSE(result.is_null()) << "the match did not end";
    EXPECT_GT(result["tick"].get<int>(), 45);
    int starts = 0;
    for (const nlohmann::json& e : events)
        starts += e["event"] == "match_started" ? 1 : 0;
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace ps
