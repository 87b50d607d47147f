// The game's start-up activates the services: a match played on the engine the executable
// builds leaves its events in events.jsonl and an app activation in social.jsonl. (A match
// cannot yet start from the executable alone: nothing in the shipped scenes starts it.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "main/game_setup.h"
#include "match/game_loop_manager.h"
#include "match/health.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/services/services.h"
#include "platform/store/store.h"
#include "scenes/entry_scene.h"
#include "support/trace_lines.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory of its own; the event and social files are written there and
// read back from there, so the line counts start at zero for every test.
struct AnalyticsStartup : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/ps-analytics-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(AnalyticsStartup, AMatchLeavesItsStartAndResultInTheEventFile) {
    const ContentLoadResult content = LoadContent(DefaultContentDir());
    ASSERT_TRUE(content.content);
    auto opened = Store::Open(dir);
    ASSERT_TRUE(opened.store) << opened.error;
    {
        // The inner block ends the engine before the files are read. It also ends before the
        // store, which the engine holds only as a raw pointer.
        Engine engine;
        engine.SetStore(opened.store.get());
        InstallEngineSystems(engine, {true, dir, {}});
        EXPECT_EQ(Services::Of(engine)->RunStartupHooks(engine), 2);
        EXPECT_TRUE(Services::Of(engine)->Analytics().IsActive());
        RegisterEntryScene(engine.Scenes(), *content.content);
        ASSERT_TRUE(engine.Scenes().LoadSceneNow(kBattleScene));
        engine.Tick();
        // The window's first focus-gained, as it opens, is no regained focus.
        engine.NotifyFocus(true);
        engine.Tick();
        GameLoopManager::Instance->SetGameStart();
        engine.Tick();
        // One hit of 1e9 decides the match at once, instead of ticking through its whole length;
        // the tick after it runs before Shutdown.
        engine.Scenes()
            .ActiveScene()
            ->Find("EnemyBase")
            ->GetComponent<EnemyHealth>()
            ->GetDamage(1e9f);
        engine.Tick();
        engine.Shutdown();
    }
    std::vector<std::string> events;
    for (const auto& line : test::ReadTraceLines(dir / "events.jsonl"))
        events.push_back(line["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"level_started", "level_completed"}));
    // The level is written as the string "0", not as a number: nothing was stored, so the match is
    // the first, zero-based level.
    EXPECT_EQ(test::ReadTraceLines(dir / "events.jsonl")[0]["params"]["level"], "0");
    EXPECT_EQ(test::ReadTraceLines(dir / "social.jsonl").size(), 1u)
        << "one app activation at start-up";
}

TEST_F(AnalyticsStartup, OnlyARegainedFocusActivatesTheAppAgain) {
    Engine engine;
    InstallEngineSystems(engine, {true, dir, {}});
    Services::Of(engine)->RunStartupHooks(engine);
    engine.Tick();
    // Each pair is the focus reported and the total of activations expected after it. The start-up
    // hooks have already written one line, so the first gain keeps 1, two losses keep 1, the gain
    // after them makes 2, and a repeated gain without a loss between stays at 2.
    const std::vector<std::pair<bool, std::size_t>> steps = {
        {true, 1}, {false, 1}, {false, 1}, {true, 2}, {true, 2}};
    for (const auto& [focused, activations] : steps) {
        engine.NotifyFocus(focused);
        engine.Tick();
        EXPECT_EQ(test::ReadTraceLines(dir / "social.jsonl").size(), activations)
            << "after focus " << (focused ? "gained" : "lost");
    }
    engine.Shutdown();
}

}  // namespace
}  // namespace ps
