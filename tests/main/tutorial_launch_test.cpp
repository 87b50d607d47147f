// A new player's first two launches through the real executable: the first goes into the
// tutorial battle and stores its completion, the next opens the menu and its own tutorial. Each
// tutorial step reaches the analytics file once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/store.h"
#include "support/game_process.h"
#include "support/trace_lines.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

struct TutorialLaunch : test::TempDirTest {
    fs::path Data() const { return dir / "data"; }
    std::vector<nlohmann::json> Launch(const std::string& args, const std::string& name) {
        const fs::path trace = dir / (name + ".jsonl");
        const test::GameRun run =
            test::RunGame("--headless --seed 3 --data-dir " + Data().string() + " --trace " +
                          trace.string() + " " + args);
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        return test::ReadTraceLines(trace);
    }
    int Stored(const char* key) {
        auto opened = Store::Open(Data());
        EXPECT_TRUE(opened.store) << opened.error;
        return opened.store ? opened.store->GetInt(key, -1) : -1;
    }
    // How often each step of "tutor_<name>" was reported, in events.jsonl.
    std::map<std::string, int> Steps(const std::string& name) {
        std::map<std::string, int> steps;
        std::ifstream in(Data() / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            if (!e.is_discarded() && e.value("event", "") == "tutor_" + name)
                ++steps[e["params"]["step"].get<std::string>()];
        }
        return steps;
    }
    static std::vector<std::string> Scenes(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> scenes;
        for (const nlohmann::json& e : events) {
            if (e["event"] == "scene_loaded") scenes.push_back(e["scene"]);
        }
        return scenes;
    }
    static int Count(const std::vector<nlohmann::json>& events, const char* name) {
        int n = 0;
        for (const nlohmann::json& e : events)
            n += e["event"] == name ? 1 : 0;
        return n;
    }
};

const std::map<std::string, int> kEachOnce(int steps) {
    std::map<std::string, int> m;
    for (int s = 1; s <= steps; ++s)
        m[std::to_string(s)] = 1;
    return m;
}

TEST_F(TutorialLaunch, TheBotWalksAFreshSaveThroughBothTutorials) {
    const auto first = Launch("--autoplay mirror --ticks 12000", "first");
    EXPECT_EQ(Scenes(first), (std::vector<std::string>{"Entry", "TestGameplay"}));
    EXPECT_EQ(Count(first, "result"), 1) << "the tutorial battle is played to its end";
    EXPECT_EQ(Stored("GameplayTutorial"), 1);
    EXPECT_EQ(Steps("game"), kEachOnce(7));

    const auto second = Launch("--autoplay mirror --ticks 900", "second");
    const std::vector<std::string> scenes = Scenes(second);
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[1], "Menu");
    EXPECT_EQ(Stored("MenuTutorial"), 1);
    EXPECT_EQ(Stored("Cheese_bot_IsOpen"), 1);
    EXPECT_EQ(Stored("Cheese_bot_IsSelected"), 1);
    EXPECT_EQ(Steps("menu"), kEachOnce(6));
    EXPECT_EQ(Steps("game"), kEachOnce(7)) << "no gameplay step again";
}

// A person's taps, timed by hand: the two screens, the first tower card, a cell, a unit card,
// the merge once the money is there, and the magic card until its window opens.
TEST_F(TutorialLaunch, TheFirstLaunchScriptedThroughAllSevenStepsStoresItsEnd) {
    const fs::path script = dir / "tutorial.txt";
    std::ofstream(script) << "40 tap 540 960\n"
                             "80 tap 540 960\n"
                             "120 tap-ui TowerCard1\n"
                             "160 tap-object PlayerCell6\n"
                             "300 tap-ui UnitCard2\n"
                             "1300 tap-ui TowerCard1\n"
                             "1330 tap-object tower.axe\n"
                             // Until its window opens the magic card refuses the tap.
                             "2000 tap-ui MagicCard\n"
                             "2200 tap-ui MagicCard\n"
                             "2400 tap-ui MagicCard\n"
                             "2600 tap-ui MagicCard\n";
    const auto first = Launch("--ticks 2700 --script " + script.string(), "first");
    EXPECT_EQ(Steps("game"), kEachOnce(7));
    EXPECT_EQ(Stored("GameplayTutorial"), 1) << "stored and flushed before the run ended";
    const auto second = Launch("--ticks 5", "second");
    EXPECT_EQ(Scenes(second), (std::vector<std::string>{"Entry", "Menu"}));
}

// The way back: both tutorials run again from their keys.
TEST_F(TutorialLaunch, FreshTutorialsRunAgainFromTheirKeys) {
    Launch("--tutorials done --ticks 5", "done");
    EXPECT_EQ(Stored("GameplayTutorial"), 1);
    EXPECT_EQ(Stored("MenuTutorial"), 1);
    const auto fresh = Launch("--tutorials fresh --ticks 5", "fresh");
    EXPECT_EQ(Scenes(fresh), (std::vector<std::string>{"Entry", "TestGameplay"}));
    EXPECT_EQ(Stored("GameplayTutorial"), 0);
    EXPECT_EQ(Stored("MenuTutorial"), 0);
    const test::GameRun refused =
        test::RunGame("--headless --tutorials later --data-dir " + Data().string());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("--tutorials"), std::string::npos) << refused.output;
}

}  // namespace
}  // namespace ps
