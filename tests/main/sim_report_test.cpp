// The report's figures from matches made up to show them: an unfinished match is counted apart,
// never as a loss; rates are not rounded down; a tie and a fallen base are told apart; a card's
// win rate without it comes from its without: policy when the run has one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "main/sim_report.h"

namespace ps {
namespace {

MatchOutcome Match(int level, std::uint64_t seed, const std::string& policy, MatchEnd end, bool won,
                   std::vector<std::string> played = {"Axe"}) {
    MatchOutcome m;
    m.level = level;
    m.seed = seed;
    m.policy = policy;
    m.end = end;
    m.playerWon = won;
    m.seconds = end == MatchEnd::Clock ? 180.0f : 90.0f;
    m.playerUnspent = 10.0f;
    m.playerEarned = 100.0f;
    m.enemyUnspent = 50.0f;
    m.enemyEarned = 100.0f;
    m.played = std::move(played);
    m.offered = m.played;
    return m;
}

TEST(SimReport, FiguresCountUnfinishedMatchesApartAndRoundToTheNearest) {
    SimRun run;
    run.levels = {1};
    run.policies = {"mirror", "without:Axe"};
    run.firstSeed = 1;
    run.lastSeed = 4;
    run.matches = {
        Match(1, 1, "mirror", MatchEnd::EnemyBaseFell, true),
        Match(1, 2, "mirror", MatchEnd::Clock, true, {"Plate", "Axe"}),
        Match(1, 3, "mirror", MatchEnd::PlayerBaseFell, false),
        Match(1, 4, "mirror", MatchEnd::Unfinished, false),
        Match(1, 1, "without:Axe", MatchEnd::Clock, false, {"Plate"}),
        Match(1, 2, "without:Axe", MatchEnd::Clock, true, {"Plate"}),
    };
    run.matches[4].tie = true;
    const nlohmann::ordered_json report = ReportJson(run);
    const auto& mirror = report["by_level"]["1"]["mirror"];
    EXPECT_EQ(mirror["matches"], 4);
    EXPECT_EQ(mirror["player_wins"], 2);
    EXPECT_EQ(mirror["unfinished"], 1);
    EXPECT_DOUBLE_EQ(mirror["win_rate"].get<double>(), 0.6667);  // 2 of 3 finished
    EXPECT_EQ(mirror["base_fell"], 2);
    EXPECT_EQ(mirror["enemy_base_fell"], 1);
    EXPECT_EQ(mirror["player_base_fell"], 1);
    EXPECT_EQ(mirror["ties"], 0);
    EXPECT_DOUBLE_EQ(mirror["unspent_share"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(mirror["enemy_unspent_share"].get<double>(), 0.5);
    EXPECT_EQ(report["by_level"]["1"]["without:Axe"]["ties"], 1);

    const auto& axe = report["cards"]["Axe"];
    EXPECT_EQ(axe["without_from"], "policy");
    EXPECT_DOUBLE_EQ(axe["win_with"].get<double>(), 0.6667);
    EXPECT_DOUBLE_EQ(axe["win_without"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(axe["use_rate"].get<double>(), 1.0);

    const auto& first = report["first_card"];
    EXPECT_EQ(first["cards"]["Axe"]["matches"], 2);
    EXPECT_EQ(first["cards"]["Plate"]["wins"], 1);
    EXPECT_DOUBLE_EQ(first["gap_points"].get<double>(), 50.0);
}

}  // namespace
}  // namespace ps
