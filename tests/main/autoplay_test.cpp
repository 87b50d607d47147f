// The real executable playing itself: --autoplay mirror plays a whole match to one result with
// both sides buying, sending units and hurting each other's base; the opponent pays for its
// magic and casts it; the same seed gives the same state hashes; a bad policy is refused by
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/enums.h"
#include "platform/store/store.h"
#include "support/game_process.h"
#include "support/trace_lines.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

// Each run has a name, which gives it the data directory dir/name and the trace dir/name.jsonl. A
// test that needs a prepared save calls StoreLevel with the same name before Play.
struct Autoplay : test::TempDirTest {
    // A match is 180 s; the first tower comes within a second.
    static constexpr int kWholeMatch = 11000;

    // Runs the executable to its end and returns its trace. A bad exit code is a non-fatal
    // failure, so the caller still gets the events written so far and its own checks add to the
    // report.
    std::vector<nlohmann::json> Play(const std::string& args, const std::string& name) {
        const fs::path trace = dir / (name + ".jsonl");
        const test::GameRun run = test::RunGame("--headless --data-dir " + (dir / name).string() +
                                                " --trace " + trace.string() + " " + args);
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        return test::ReadTraceLines(trace);
    }
    // Writes the save a later run starts from. The level is zero-based: 14 is level 15. An ASSERT
    // in here leaves only this helper, not the test that called it.
    void StoreLevel(const std::string& name, int level, bool pastTutorial) {
        auto store = Store::Open(dir / name);
        ASSERT_TRUE(store.store);
        store.store->SetInt("LEVEL_KEY", level);
        if (pastTutorial) {
            store.store->SetInt("GameplayTutorial", 1);
            store.store->SetInt("MenuTutorial", 1);
        }
        // The game is another process and sees only what has reached the file, so the values are
        // flushed before the store closes.
        ASSERT_TRUE(store.store->Flush());
    }
    // Joins the tick and the hash into one string, so that two runs match only if the same hashes
    // also fall on the same ticks.
    static std::vector<std::string> Hashes(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> hashes;
        for (const auto& e : events) {
            if (e["event"] == "hash")
                hashes.push_back(std::to_string(e["tick"].get<int>()) + " " +
                                 e["hash"].get<std::string>());
        }
        return hashes;
    }
};

// Every purchase of either side is covered: the balance before it holds the price.
TEST_F(Autoplay, MirrorPlaysAWholeMatchAtTheFirstMiddleAndLastLevelPayingOnlyWhatItHas) {
    // Each level has its own name, level1, level10 and level20, so no match starts from the save
    // the one before it left.
    for (int level : {0, 9, 19}) {
        const std::string name = "level" + std::to_string(level + 1);
        StoreLevel(name, level, true);
        // At 60 ticks a second, 11000 ticks are about 183 s, a little more than the 180 s a match
        // can last. A result is therefore due even if neither base falls.
        const auto events = Play("--autoplay mirror --scene TestGameplay --seed 7 --ticks " +
                                     std::to_string(kWholeMatch),
                                 name);
        int results = 0, playerBuys = 0, enemyBuys = 0;
        bool playerUnits = false, enemyUnits = false;
        // The minima start far above a real health so that the first reading replaces them. A
        // startHealth of 0 means no reading yet.
        double playerHealth = 1e9, enemyHealth = 1e9, startHealth = 0;
        for (const auto& e : events) {
            if (e["event"] == "match_started") {
                EXPECT_EQ(e["level"], level) << name;
            }
            if (e["event"] == "result") ++results;
            if (e["event"] == "purchase") {
                // The conditional yields the counter itself, not a copy, so the increment in front
                // of the parentheses raises the side's own count.
                ++(e["side"] == "player" ? playerBuys : enemyBuys);
                EXPECT_GE(e["before"].get<double>(), e["price"].get<double>()) << name << " " << e;
            }
            if (e["event"] == "units") {
                // The flags only ever turn true: one report with a unit on the field is enough,
                // whatever later reports show.
                playerUnits |= !e["player"].empty();
                enemyUnits |= !e["enemy"].empty();
            }
            if (e["event"] == "second") {
                // The player's first reading is the measure for both sides: the lowest health of
                // each base must end below it.
                if (startHealth == 0) startHealth = e["player_health"].get<double>();
                playerHealth = std::min(playerHealth, e["player_health"].get<double>());
                enemyHealth = std::min(enemyHealth, e["enemy_health"].get<double>());
            }
        }
        // Exactly one: the run goes on after the match has ended, and those spare ticks must not
        // bring a second result.
        EXPECT_EQ(results, 1) << name;
        EXPECT_GT(playerBuys, 2) << name;
        EXPECT_GT(enemyBuys, 2) << name;
        EXPECT_TRUE(playerUnits && enemyUnits) << name;
        EXPECT_LT(playerHealth, startHealth) << name;
        EXPECT_LT(enemyHealth, startHealth) << name;
    }
}

// Level 15, seed 3 casts within its first half minute. Each opponent cast is paid in the same
// tick, just before it: a purchase of exactly the card's price that leaves no debt.
TEST_F(Autoplay, TheOpponentPaysForItsMagicAndCastsIt) {
    StoreLevel("caster", 14, true);
    const auto events =
        Play("--autoplay mirror --scene TestGameplay --seed 3 --ticks 2400", "caster");
    const ContentLoadResult shipped = LoadContent(DefaultContentDir());
    ASSERT_TRUE(shipped.content);
    int casts = 0;
    // Starts at 1 because each cast is checked against the event just before it.
    for (std::size_t i = 1; i < events.size(); ++i) {
        const nlohmann::json& cast = events[i];
        if (cast["event"] != "magic" || cast["side"] != "enemy") continue;
        ++casts;
        const Magic* magic = shipped.content->FindMagic(cast["name"].get<std::string>());
        ASSERT_NE(magic, nullptr) << cast;
        EXPECT_EQ(cast["type"], std::string(EnumName(magic->MagicType))) << cast;
        // The type is checked apart from the value, since get<int> would quietly turn a fraction
        // such as 2.5 into 2.
        EXPECT_TRUE(cast["targets"].is_number_integer()) << cast;
        EXPECT_GE(cast["targets"].get<int>(), 0) << cast;
        const nlohmann::json& paid = events[i - 1];
        EXPECT_EQ(paid["event"], "purchase") << paid;
        EXPECT_EQ(paid["side"], "enemy") << paid;
        EXPECT_EQ(paid["tick"], cast["tick"]) << paid;
        // The price must equal the cost in the shipped content exactly, so a discount, a double
        // charge or another card's purchase in between fails here.
        EXPECT_EQ(paid["price"].get<double>(), static_cast<double>(magic->CurrentCost)) << paid;
        EXPECT_GE(paid["balance"].get<double>(), 0.0) << paid;
    }
    // Without a cast the loop checks nothing, so at least one is required.
    EXPECT_GE(casts, 1);
}

// The three runs use separate data directories, so the seed is the only thing that differs between
// them; a shared one would let a run start from the save of another.
TEST_F(Autoplay, TheSameSeedGivesTheSameHashesAndAnotherSeedOthers) {
    const std::string args = "--autoplay mirror --scene TestGameplay --ticks 3000 --seed ";
    const auto first = Hashes(Play(args + "9", "a"));
    // One hash is written every 60 ticks, so 3000 ticks give 50. The count also keeps two empty
    // lists from passing as equal.
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(Hashes(Play(args + "9", "b")), first);
    EXPECT_NE(Hashes(Play(args + "10", "c")), first);
}

// --quit-after-match ends the run in the tick the match ends: its result, reward and stored
// level (again at quit) are the last lines, and the save holds the level.
TEST_F(Autoplay, QuitAfterMatchEndsTheRunInTheTickOfTheResult) {
    StoreLevel("once", 0, false);
    const auto events =
        Play("--autoplay mirror --scene TestGameplay --seed 7 --quit-after-match", "once");
    const auto result = std::find_if(events.begin(), events.end(),
                                     [](const auto& e) { return e["event"] == "result"; });
    ASSERT_NE(result, events.end());
    const int end = (*result)["tick"].get<int>();
    // The match has to have been played for more than 600 ticks, or 10 s; an end at once would
    // satisfy the checks below without proving much.
    EXPECT_GT(end, 600);
    std::vector<std::string> after;
    // Walks what follows the result: each event must carry the result's tick, so a single further
    // tick that wrote an event would fail.
    for (auto it = result + 1; it != events.end(); ++it) {
        EXPECT_EQ((*it)["tick"], end) << *it;
        after.push_back((*it)["event"].get<std::string>());
    }
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after.front(), "reward_paid");
    EXPECT_EQ(after.back(), "level_stored");
    auto store = Store::Open(dir / "once");
    ASSERT_TRUE(store.store);
    // A win moves the stored level from 0 to 1, and another result leaves it at 0. The default of
    // -1 matches neither, so a missing key fails too.
    EXPECT_EQ(store.store->GetInt("LEVEL_KEY", -1), (*result)["result"] == "win" ? 1 : 0);
}

// No --scene is given, so the run goes through the normal launch. The save is past both tutorials,
// which leads it to the menu and not straight into the battle.
TEST_F(Autoplay, InTheMenuTheBotPressesTheBattleButtonAndIdlePlacesOneTower) {
    StoreLevel("menu", 0, true);
    // 1200 ticks are 20 s, which leaves room for the 4 s search screen between the button and the
    // battle, and then for the bot's first tower.
    const auto events = Play("--autoplay idle --seed 3 --ticks 1200", "menu");
    std::vector<std::string> scenes;
    int purchases = 0;
    for (const auto& e : events) {
        if (e["event"] == "scene_loaded") scenes.push_back(e["scene"]);
        if (e["event"] == "purchase" && e["side"] == "player") ++purchases;
    }
    // The whole list is compared, so a scene loaded twice or in another order fails as well.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Entry", "Menu", "TestGameplay"}));
    EXPECT_EQ(purchases, 1);
}

// Two refusals with different messages: a known policy form with a card that does not exist, and a
// word that is no policy. The second message lists the accepted forms, so a new policy changes the
// text expected here.
TEST_F(Autoplay, AnUnknownPolicyOrCardIsRefusedByName) {
    test::GameRun run = test::RunGame("--headless --autoplay without:Spoon --ticks 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--autoplay 'without:Spoon': no card named 'Spoon'"),
              std::string::npos)
        << run.output;
    run = test::RunGame("--headless --autoplay clever --ticks 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--autoplay 'clever': expected idle, mirror, greedy, towers-only, "
                              "units-only or without:CARD"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace ps
