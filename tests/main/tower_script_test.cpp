// The real executable builds a tower from a script: a tap on the first tower card, then on a
// player cell, pays, starts the match, and the match runs to its result.
#include <gtest/gtest.h>
#include <algorithm>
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
    const test::GameRun run = test::RunGame(
        "--headless --seed 5 --ticks 11000 --tutorials done --scene TestGameplay --data-dir " +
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

// --towers stores the tower deck: only its cards are dealt, and the store keeps it.
TEST_F(TowerScript, TheStoredTowerDeckIsTheOnlyOneDealt) {
    for (const std::string deck : {"Wok", "Grill,Stick"}) {
        SCOPED_TRACE(deck);
        const fs::path dump = dir / "hand.json";
        const test::GameRun run =
            test::RunGame("--headless --ticks 10 --tutorials done --scene TestGameplay --towers " +
                          deck + " --data-dir " + dir.string() + " --ui-dump 5:" + dump.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dump);
        const nlohmann::json ui = nlohmann::json::parse(in);
        int cards = 0;
        for (const nlohmann::json& e : ui["elements"]) {
            const std::string name = e["name"];
            if (name != "TowerCard1Name" && name != "TowerCard2Name") continue;
            ++cards;
            EXPECT_NE(deck.find(e["text"].get<std::string>()), std::string::npos) << e.dump();
        }
        EXPECT_EQ(cards, 2);
    }
}

// The player's purchases in a scripted run, from its trace.
std::vector<nlohmann::json> PlayerPurchases(const fs::path& dir, const std::string& name,
                                            const std::string& taps, int seed) {
    const fs::path script = dir / (name + ".txt");
    std::ofstream(script) << taps;
    const fs::path data = dir / name;
    fs::create_directories(data);
    const fs::path trace = dir / (name + ".jsonl");
    const test::GameRun run =
        test::RunGame("--headless --tutorials done --scene TestGameplay --seed " +
                      std::to_string(seed) + " --ticks 700 --data-dir " + data.string() +
                      " --script " + script.string() + " --trace " + trace.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<nlohmann::json> buys;
    for (const nlohmann::json& e : test::ReadTraceLines(trace)) {
        if (e["event"] == "purchase" && e["side"] == "player") buys.push_back(e);
    }
    return buys;
}

bool BoughtAt(const std::vector<nlohmann::json>& buys, int tick) {
    return std::any_of(buys.begin(), buys.end(),
                       [tick](const auto& e) { return e["tick"] == tick; });
}

// A card selected with enough money is short by the time its cell is tapped when units were
// bought in between: the tap builds nothing. Every purchase is covered by the balance before it.
TEST_F(TowerScript, ACellTapBuildsOnlyWhatTheBalanceStillCovers) {
    const std::string start = "10 tap-ui TowerCard1\n20 tap-object PlayerCell5\n";
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        // Behind the VS banner the unit cards take no tap, so the tower is paid from the start.
        const auto early = PlayerPurchases(dir, "early" + std::to_string(seed),
                                           "10 tap-ui TowerCard1\n20 tap-ui UnitCard1\n"
                                           "30 tap-ui UnitCard2\n40 tap-object PlayerCell6\n",
                                           seed);
        ASSERT_EQ(early.size(), 1u);
        EXPECT_EQ(early[0]["tick"], 40);
        EXPECT_EQ(early[0]["before"], 60.0);

        const auto control =
            PlayerPurchases(dir, "control" + std::to_string(seed),
                            start + "620 tap-ui TowerCard2\n650 tap-object PlayerCell6\n", seed);
        EXPECT_TRUE(BoughtAt(control, 650));

        const auto spent = PlayerPurchases(dir, "spent" + std::to_string(seed),
                                           start +
                                               "620 tap-ui TowerCard2\n630 tap-ui UnitCard1\n"
                                               "640 tap-ui UnitCard2\n650 tap-object PlayerCell6\n",
                                           seed);
        EXPECT_TRUE(BoughtAt(spent, 630) && BoughtAt(spent, 640));
        EXPECT_FALSE(BoughtAt(spent, 650));
        for (const auto* run : {&early, &control, &spent}) {
            for (const nlohmann::json& e : *run)
                EXPECT_GE(e["before"].get<double>(), e["price"].get<double>()) << e;
        }
    }
}

}  // namespace
}  // namespace ps
