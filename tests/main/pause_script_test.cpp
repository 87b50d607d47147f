// Pause and speed through the real executable: a scripted focus loss stops the match clock
// until the resume button is tapped, and neither the speed button nor the player's mute and
// reduced-motion settings change a single state hash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/store.h"
#include "support/game_process.h"
#include "support/trace_lines.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

using PauseScript = test::TempDirTest;

// Keeps the lines of one kind in their trace order. Each line must have an "event" key, since
// reading a missing key of a const json object is undefined.
std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& lines, const char* event) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& line : lines) {
        if (line["event"] == event) out.push_back(line);
    }
    return out;
}

// Returns the hashes without their ticks, so two runs are compared by order and number alone.
std::vector<std::string> Hashes(const fs::path& trace) {
    std::vector<std::string> out;
    // Events returns copies, so the loop stays valid although the list from ReadTraceLines is gone
    // once the loop begins.
    for (const nlohmann::json& line : Events(test::ReadTraceLines(trace), "hash"))
        out.push_back(line["hash"]);
    return out;
}

TEST_F(PauseScript, FocusLossStopsTheClockUntilTheResumeButtonIsTapped) {
    const fs::path script = dir / "pause.txt";
    // The card and the cell place the first tower, and that starts the match. Focus comes back at
    // tick 400, but the pause has to last until the tap at 600, so 200 of the paused ticks have
    // the window in focus.
    std::ofstream(script) << "30 tap-ui TowerCard1\n"
                             "45 tap-object PlayerCell6\n"
                             "300 focus lost\n"
                             "400 focus gained\n"
                             "600 tap-ui ResumeButton\n";
    const fs::path trace = dir / "trace.jsonl";
    const test::GameRun run = test::RunGame(
        "--headless --seed 5 --ticks 900 --tutorials done --scene TestGameplay --data-dir " +
        dir.string() + " --script " + script.string() + " --trace " + trace.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<nlohmann::json> seconds = Events(test::ReadTraceLines(trace), "second");
    ASSERT_FALSE(seconds.empty()) << run.output;
    int lastBefore = -1;
    int firstAfter = -1;
    // lastBefore ends as the last countdown value up to tick 300, and firstAfter keeps the first
    // one past 600. If the last value was 170, the next must be 169; a clock that ran on through
    // the 300 paused ticks would be about 5 s lower.
    for (const nlohmann::json& s : seconds) {
        const int tick = s["tick"];
        EXPECT_FALSE(tick > 300 && tick <= 600) << "a second passed while paused, at tick " << tick;
        if (tick <= 300) lastBefore = s["left"];
        if (tick > 600 && firstAfter < 0) firstAfter = s["left"];
    }
    ASSERT_GE(lastBefore, 0);
    EXPECT_EQ(firstAfter, lastBefore - 1) << "the countdown goes on where it stopped";
}

// Plays the same seed twice, once plain and once with stored settings and taps on the speed
// button. Equal hashes show that neither reaches the match's state.
TEST_F(PauseScript, TheSpeedButtonAndTheSettingsChangeNoHash) {
    const fs::path plain = dir / "plain.jsonl";
    const fs::path changed = dir / "changed.jsonl";
    // Ends in "--trace " so that each run can append its own file directly.
    const std::string common =
        "--headless --autoplay mirror --scene TestGameplay --seed 11 "
        "--ticks 3000 --tutorials done --trace ";
    const fs::path plainDir = dir / "plain";
    const fs::path changedDir = dir / "changed";
    fs::create_directories(plainDir);
    fs::create_directories(changedDir);
    {
        // The settings go into the second run's save only; the block closes the store before the
        // game opens it.
        auto opened = Store::Open(changedDir);
        ASSERT_TRUE(opened.store) << opened.error;
        opened.store->SetInt("Mute_Key", 1);
        opened.store->SetInt("ReduceMotion_Key", 1);
        opened.store->SetFloat("Sounds_Key", -30.0f);
        ASSERT_TRUE(opened.store->Flush());
    }
    const fs::path script = dir / "speed.txt";
    std::ofstream(script) << "100 tap-ui SpeedButton\n"
                             "700 tap-ui SpeedButton\n"
                             "1500 tap-ui SpeedButton\n";
    const test::GameRun a =
        test::RunGame(common + plain.string() + " --data-dir " + plainDir.string());
    ASSERT_EQ(a.exitCode, 0) << a.output;
    const test::GameRun b = test::RunGame(common + changed.string() + " --data-dir " +
                                          changedDir.string() + " --script " + script.string());
    ASSERT_EQ(b.exitCode, 0) << b.output;
    const std::vector<std::string> hashes = Hashes(plain);
    // 3000 ticks give about 50 hashes. The lower bound keeps two empty or very short lists from
    // passing as equal.
    ASSERT_GE(hashes.size(), 40u);
    EXPECT_EQ(Hashes(changed), hashes);
}

}  // namespace
}  // namespace ps
