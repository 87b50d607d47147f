// pantry-sim through the real executable: four shards merged give byte for byte the report of
// one run (and of one run on another thread count); the report holds the schema other tools
// read; bad flags and shards that do not belong together are refused by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_process.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

// Each test starts the simulator as its own process and judges it from outside, by exit code,
// printed output and the report files it leaves under the test's directory.
struct SimTest : test::TempDirTest {
    test::GameRun Sim(const std::string& args) { return test::RunProgram(test::SimBinary(), args); }
    // A file that cannot be opened reads as an empty string and raises no failure here, so a
    // missing report shows up only in the checks made on the returned text.
    std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Levels 4 and 5, seeds 1 to 8, two policies: 32 matches.
constexpr const char* kRun = "--levels 4..5 --seeds 1..8 --policies mirror,greedy";

// The single run uses three threads and the shards two, so equal reports also show that the thread
// count leaves no mark on the result.
TEST_F(SimTest, FourMergedShardsGiveTheReportOfOneRun) {
    const std::string one = (dir / "one").string();
    test::GameRun run = Sim(std::string(kRun) + " --threads 3 -o " + one);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string shards;
    // Shard numbers start at 1. Each shard writes to its own directory, and its report path joins
    // the list handed to merge, so a failed shard has to stop the test before the merge.
    for (int i = 1; i <= 4; ++i) {
        const std::string out = (dir / ("shard" + std::to_string(i))).string();
        run = Sim(std::string(kRun) + " --threads 2 --shard " + std::to_string(i) + "/4 -o " + out);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        shards += " " + out + "/report.json";
    }
    run = Sim("merge" + shards + " -o " + (dir / "merged").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Comparing the raw text rather than parsed values makes key order, number formatting and
    // match order count as well.
    EXPECT_EQ(Read(dir / "merged" / "report.json"), Read(dir / "one" / "report.json"));
    EXPECT_EQ(Read(dir / "merged" / "report.html"), Read(dir / "one" / "report.html"));

    const nlohmann::json report = nlohmann::json::parse(Read(dir / "one" / "report.json"));
    // 2 levels x 8 seeds x 2 policies = 32, which leaves 8 matches for each pair of level and
    // policy below.
    EXPECT_EQ(report["matches"], 32);
    EXPECT_EQ(report["seeds"], nlohmann::json::array({1, 8}));
    EXPECT_EQ(report["match_list"].size(), 32u);
    for (const char* level : {"4", "5"}) {
        for (const char* policy : {"mirror", "greedy"}) {
            const nlohmann::json& f = report["by_level"][level][policy];
            EXPECT_EQ(f["matches"], 8) << level << policy;
            for (const char* key : {"player_wins", "base_fell", "ties", "unspent_share"})
                EXPECT_TRUE(f.contains(key)) << level << policy << key;
            // The interval is stored as low then high, and the win rate must lie within it, ends
            // included.
            EXPECT_LE(f["ci95"][0].get<double>(), f["win_rate"].get<double>());
            EXPECT_GE(f["ci95"][1].get<double>(), f["win_rate"].get<double>());
        }
    }
    // The new player's deck plays in every mirror match.
    for (const char* card : {"Axe", "Plate", "Egg", "Sausage"}) {
        const nlohmann::json& c = report["cards"][card];
        EXPECT_GT(c["use_rate"].get<double>(), 0.5) << card;
        EXPECT_TRUE(c.contains("win_with") && c.contains("win_without")) << card;
    }
    const std::string html = Read(dir / "one" / "report.html");
    EXPECT_NE(html.find("<svg"), std::string::npos);
    // The search takes the bare letters anywhere in the page, so even an xmlns address on the svg
    // would fail it.
    EXPECT_EQ(html.find("http"), std::string::npos) << "the page fetches nothing";
}

// What each policy plays, from the report's own list of matches.
TEST_F(SimTest, EachPolicyPlaysOnlyWhatItMayAndTheSimReportsIt) {
    const test::GameRun run =
        Sim("--levels 6 --seeds 1..3 --policies towers-only,units-only,"
            "without:Axe,greedy,idle --threads 2 -o " +
            (dir / "p").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json report = nlohmann::json::parse(Read(dir / "p" / "report.json"));
    const std::set<std::string> towers = {"Axe", "Plate"}, units = {"Egg", "Sausage"};
    for (const nlohmann::json& m : report["match_list"]) {
        const auto played = m["played"].get<std::vector<std::string>>();
        const std::string policy = m["policy"];
        // Calling front() on an empty vector is undefined, so this has to stop the test first.
        // Even idle must have played something.
        ASSERT_FALSE(played.empty()) << policy;
        EXPECT_TRUE(towers.count(played.front())) << policy << ": the first tower starts it";
        int towerCards = 0, unitCards = 0, others = 0;
        for (const std::string& card : played) {
            // All three counters are ints, so the nested conditional yields the chosen variable
            // itself and ++ changes it: Egg raises unitCards, and a name in neither set raises
            // others.
            ++(towers.count(card) ? towerCards : units.count(card) ? unitCards : others);
            if (policy == "without:Axe") {
                EXPECT_NE(card, "Axe");
            }
        }
        if (policy == "towers-only") {
            EXPECT_EQ(unitCards + others, 0) << m;
        }
        if (policy == "units-only") {
            // The one tower allowed is the opening card checked above.
            EXPECT_EQ(towerCards, 1) << m;
        }
        if (policy == "units-only") {
            EXPECT_GT(unitCards, 2) << m;
        }
        if (policy == "idle") {
            EXPECT_EQ(played.size(), 1u) << m;
        }
        if (policy == "greedy") {
            EXPECT_GT(played.size(), 4u) << m;
        }
    }
}

TEST_F(SimTest, ShardsThatDoNotBelongTogetherAndBadFlagsAreRefused) {
    const std::string a = (dir / "a").string(), b = (dir / "b").string();
    // The two runs differ in level and take different shard numbers, so the levels are what merge
    // has to object to.
    ASSERT_EQ(Sim("--levels 1 --seeds 1..2 --threads 1 --shard 1/2 -o " + a).exitCode, 0);
    ASSERT_EQ(Sim("--levels 2 --seeds 1..2 --threads 1 --shard 2/2 -o " + b).exitCode, 0);
    test::GameRun run =
        Sim("merge " + a + "/report.json " + b + "/report.json -o " + (dir / "m").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("shard 2 plays other levels"), std::string::npos) << run.output;
    // The same file twice agrees on its levels, so this reaches the check for repeated matches.
    run = Sim("merge " + a + "/report.json " + a + "/report.json -o " + (dir / "m").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("repeats level 1 seed 1"), std::string::npos) << run.output;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // merge reads it. The missing closing brace makes it invalid JSON.
    std::ofstream(dir / "broken.json") << "{\"version\": 1, \"matches\": 3";
    run = Sim("merge " + (dir / "broken.json").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("broken.json: not JSON"), std::string::npos) << run.output;

    // Each row pairs arguments with a fragment of the expected message, which must name the
    // offending value or limit. For example, 3/2 asks for a third shard of two, and seeds 1..2
    // cannot fill three shards.
    const std::pair<const char*, const char*> refused[] = {
        {"--policies mirror,cheater", "'cheater': expected mirror"},
        {"--policies without:Spoon", "no card named 'Spoon'"},
        {"--levels 0..3", "the content has levels 1 to"},
        {"--seeds 9..2", "--seeds '9..2': expected A..B"},
        {"--seeds 1..2 --shard 3/2", "--shard '3/2': expected i/n"},
        {"--seeds 1..2 --shard 1/3", "leave one empty"},
        {"--threads 0", "--threads '0'"},
        {"--matches 50 --seeds 1..2 --levels 1", "more than --seeds 1..2 holds"},
    };
    for (const auto& [args, message] : refused) {
        run = Sim(std::string(args) + " -o " + (dir / "x").string());
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find(message), std::string::npos) << args << ": " << run.output;
    }
}

}  // namespace
}  // namespace ps
