// Runs the real executable and reads what it prints and stores.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "support/game_process.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

using GameCli = test::TempDirTest;
using test::GameRun;
using test::RunGame;

// 125 is no multiple of the 60 ticks in a second, so a run that stopped on whole seconds would be
// caught.
TEST_F(GameCli, TicksRunsThatManyAndQuitsCleanly) {
    const GameRun r = RunGame("--headless --ticks 125 --seed 3 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("seed 3"), std::string::npos);
    EXPECT_NE(r.output.find("quitting after 125 ticks"), std::string::npos) << r.output;
    // A first launch goes into the battle, which stores the level it starts at.
    auto store = Store::Open(dir);
    ASSERT_TRUE(store.store);
    EXPECT_TRUE(store.store->HasKey("LEVEL_KEY"));
    // The default of -1 tells a level that was stored as 0 from one that was not stored.
    EXPECT_EQ(store.store->GetInt("LEVEL_KEY", -1), 0);
}

// The data directory is empty, so this is a first launch: Entry leads straight to the battle
// without the menu.
TEST_F(GameCli, TraceWritesTheLaunchAsJsonLines) {
    const fs::path trace = dir / "trace.jsonl";
    const GameRun r =
        RunGame("--headless --ticks 3 --data-dir " + dir.string() + " --trace " + trace.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The count is exact, so an extra event in these three ticks breaks the test. It is an ASSERT
    // because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(R"("event":"scene_loaded")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("scene":"Entry")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("scene":"TestGameplay")"), std::string::npos) << lines[1];
    // Quitting stores the level.
    EXPECT_NE(lines[2].find(R"("event":"level_stored")"), std::string::npos) << lines[2];
}

TEST_F(GameCli, AScriptedTapOnTheMenusBattleButtonLoadsTheBattle) {
    {
        // The block closes the store before the game opens the same directory.
        auto store = Store::Open(dir);
        ASSERT_TRUE(store.store);
        // Past both tutorials: the launch goes to the menu, and no tutorial step stands between.
        store.store->SetInt("GameplayTutorial", 1);
        store.store->SetInt("MenuTutorial", 1);
    }
    const fs::path script = dir / "taps.txt";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game reads it.
    std::ofstream(script) << "30 tap-ui BattleButton\n";
    const fs::path trace = dir / "trace.jsonl";
    // The battle is due at tick 270, so the run needs more ticks than that; 300 leaves 30 to
    // spare.
    const GameRun r = RunGame("--headless --ticks 300 --data-dir " + dir.string() + " --script " +
                              script.string() + " --trace " + trace.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(trace);
    std::vector<std::string> scenes;
    for (std::string line; std::getline(in, line);) {
        if (line.find(R"("event":"scene_loaded")") != std::string::npos) scenes.push_back(line);
    }
    ASSERT_EQ(scenes.size(), 3u) << r.output;
    EXPECT_NE(scenes[1].find(R"("scene":"Menu")"), std::string::npos) << scenes[1];
    EXPECT_NE(scenes[2].find(R"("scene":"TestGameplay")"), std::string::npos) << scenes[2];
    // The search screen waits 4 s of real time (240 ticks) after the tap of tick 30.
    EXPECT_NE(scenes[2].find(R"("tick":270)"), std::string::npos) << scenes[2];
}

// The folder "no" does not exist, so the trace cannot even be created. That ends with exit code 1,
// while a trace that opens and then fails to write ends with 3.
TEST_F(GameCli, UnwritableTraceIsRefusedByName) {
    const GameRun r = RunGame("--headless --ticks 3 --data-dir " + dir.string() + " --trace " +
                              (dir / "no" / "trace.jsonl").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cannot write the trace file " + (dir / "no" / "trace.jsonl").string()),
              std::string::npos)
        << r.output;
}

TEST_F(GameCli, WithoutADisplaySaysSoInOneLine) {
    // The command is built by hand because it must run without --headless. Dropping the three
    // variables makes a desktop behave like a machine without a display, and 2>&1 is needed
    // because popen reads only standard output.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            test::GameBinary() + " --data-dir " + dir.string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    // pclose returns a wait status and not the exit code itself, so the code has to be taken out
    // with WEXITSTATUS.
    const int status = ::pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0);
    // The whole output is compared, so another line printed before or after the message fails.
    EXPECT_EQ(out, "pantry-siege: no display found (set DISPLAY, or run with --headless)\n");
}

// A number out of range, a word in place of a number and an unknown flag: each must give a failing
// exit code and say something. The exact wording is not checked here.
TEST_F(GameCli, BadArgumentsAreRefused) {
    for (const char* args : {"--ticks -5", "--ticks many", "--no-such-flag"}) {
        const GameRun r =
            RunGame(std::string("--headless ") + args + " --data-dir " + dir.string());
        EXPECT_NE(r.exitCode, 0) << args;
        EXPECT_FALSE(r.output.empty()) << args;
    }
}

}  // namespace
}  // namespace ps
