// Bad command lines and unusable scripts are refused by the real executable with one line and
// exit code 2, before anything opens; writes that fail end the run with exit code 3.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/store/store.h"
#include "support/game_process.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::RunGame;

// Supplies the flag for a data directory that does not exist yet. The refusals rely on that: its
// absence afterwards shows that nothing was opened.
struct RefusedInput : test::TempDirTest {
    // Begins with a space so that it can be appended straight to other arguments.
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
};

TEST_F(RefusedInput, OutOfRangeNumbersAndUnusableScriptsGetOneLineAndExitTwo) {
    // A fifo without a writer would block a plain open for reading, so a script has to be refused
    // by its file type before it is read.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    {
        std::ofstream big(dir / "big.txt");
        // 1023 characters and the newline make 1024 bytes. The loop writes 1025 such lines,
        // 1049600 bytes, which is one line over the cap of 1048576.
        const std::string line(1023, '#');
        for (int i = 0; i <= 1024; ++i)
            big << line << '\n';
    }
    {
        // Within the size cap, but more sends than one tick, or one script, may make.
        std::ofstream oneTick(dir / "one-tick.txt");
        // 20 sends are allowed in a tick, so the 21st line is the first one too many and the one
        // the message has to name.
        for (int i = 0; i < 21; ++i)
            oneTick << "5 send Cheese\n";
        std::ofstream many(dir / "many.txt");
        for (int i = 0; i < 2001; ++i)
            many << 1 + i / 20 << " send Egg\n";
    }
    struct Case {
        // The arguments are written as on a shell command line, where '' passes an empty value.
        // The message is a part of the output that must be found, not the whole line.
        std::string args, message;
        bool ownDataDir = false;  // the case names its own --data-dir
    };
    // 18446744073709551615 is the largest unsigned 64-bit number. One more would wrap round to 0,
    // and a negative number could wrap to a large one, so both must be refused and not silently
    // turned into another seed.
    const Case cases[] = {
        {"--ticks ''", "--ticks '': expected a whole number from 1 to 100000000"},
        {"--seed ''", "--seed '': expected a whole number from 0"},
        {"--level ''", "--level '': expected a level number"},
        {"--towers ''", "--towers '': expected tower names"},
        {"--towers Axe,Spoon",
         "--towers 'Axe,Spoon': expected tower names from Axe, Grill, Plate, Stick, Wok, "
         "comma-separated ('Spoon' is none)"},
        {"--towers Wok,", "('' is none)"},
        {"--towers Wok", "--towers 'Wok': expected a --data-dir beside it", true},
        {"--autoplay ''", "--autoplay '': expected idle, mirror, greedy"},
        {"--trace ''", "--trace '': expected a file"},
        {"--script ''", "--script '': expected a script file"},
        {"--scene ''", "--scene '': expected a scene name"},
        {"--data-dir ''", "--data-dir '': expected a directory", true},
        {"--data-dir /dev/null",
         "--data-dir '/dev/null': expected a directory (it is not a directory)", true},
        {"--data-dir " + (dir / "data" / "a" / "b").string(), "/data/a is not there", true},
        {"--script " + (dir / "one-tick.txt").string(),
         "one-tick.txt:21: more than 20 sends at tick 5"},
        {"--script " + (dir / "many.txt").string(),
         "many.txt:2001: more than 2000 sends in one script"},
        {"--seed -1", "--seed '-1': expected a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", "--seed '18446744073709551616'"},
        {"--seed -18446744073709551617", "--seed '-18446744073709551617'"},
        {"--seed +3", "--seed '+3'"},
        {"--seed 0x10", "--seed '0x10'"},
        {"--ticks 99999999999999999999",
         "--ticks '99999999999999999999': expected a whole "
         "number from 1 to 100000000"},
        {"--ticks 0", "--ticks '0'"},
        {"--ticks 100000001", "--ticks '100000001'"},
        {"--demo-units -1", "--demo-units '-1': expected a whole number from 0 to 5000"},
        {"--demo-units 5001", "--demo-units '5001'"},
        {"--speed 3", "--speed '3': expected 0.5, 1, 2 or 4"},
        {"--speed 2x", "--speed '2x': expected 0.5, 1, 2 or 4"},
        {"--speed 2", "--speed '2': expected a window"},
        {"--script /dev/zero", "the script /dev/zero is not a regular file"},
        {"--script " + (dir / "fifo").string(), "is not a regular file"},
        {"--script " + (dir / "folder").string(), "is not a regular file"},
        {"--script " + (dir / "big.txt").string(), "is larger than 1048576 bytes"},
        {"--script " + (dir / "missing.txt").string(), "cannot read the script"},
        {"--ui-dump 0:a.json", "--ui-dump '0:a.json': expected TICK:FILE.json"},
        {"--ui-dump 4", "--ui-dump '4'"},
        {"--ui-dump 3:", "--ui-dump '3:'"},
        {"--ui-dump 9:a.json", "--ui-dump '9:a.json': tick 9 comes after the last tick"},
    };
    // The player's own save, where an empty --data-dir must not lead.
    const std::string home = "XDG_DATA_HOME=" + (dir / "home").string();
    for (const Case& c : cases) {
        // A case without --ticks gets 5 of them. The last case depends on this: its dump at tick 9
        // is refused because the run ends at tick 5.
        const std::string ticks = c.args.find("--ticks") == std::string::npos ? " --ticks 5" : "";
        // A case with its own --data-dir must not get a second one, which could hide the value
        // under test.
        const GameRun r =
            RunGame("--headless " + c.args + ticks + (c.ownDataDir ? "" : DataDir()), home);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        // The first newline must also be the last character, which means exactly one line.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << c.args << ": one line\n" << r.output;
        // Checked after each case, so the first one that creates the directory is named. A
        // directory left behind would also change the case whose path runs through data/a.
        EXPECT_FALSE(fs::exists(dir / "data")) << c.args << ": refused before anything opens";
        EXPECT_FALSE(fs::exists(dir / "home")) << c.args << ": the player's own save";
    }
    // A new --data-dir in an existing directory is made.
    const GameRun made = RunGame("--headless --ticks 1" + DataDir(), home);
    EXPECT_EQ(made.exitCode, 0) << made.output;
    // Finding the save file shows that the run really used the new directory.
    EXPECT_TRUE(fs::exists(dir / "data" / Store::kFileName));
    // The ends of each range are accepted.
    const GameRun edges = RunGame(
        "--headless --ticks 1 --seed 18446744073709551615 "
        "--demo-units 5000" +
        DataDir());
    // The largest seed, the most demo units and the fewest ticks in one run: a limit that is off
    // by one would refuse it.
    EXPECT_EQ(edges.exitCode, 0) << edges.output;
    EXPECT_NE(edges.output.find("seed 18446744073709551615"), std::string::npos) << edges.output;
}

// /dev/full opens like a normal file, but each write to it fails for lack of space. The error
// therefore comes up during the run, which gives exit code 3 and not the 2 of a refused argument.
TEST_F(RefusedInput, AUiDumpThatCannotBeWrittenFailsTheRun) {
    const GameRun r = RunGame("--headless --ticks 3 --ui-dump 2:/dev/full" + DataDir());
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("the UI dump /dev/full was not written"), std::string::npos)
        << r.output;
}

// This trace opens without trouble, so the run starts; the failure shows only when lines are
// written and has to be carried through to the exit code.
TEST_F(RefusedInput, ATraceThatCannotBeWrittenFailsTheRun) {
    const GameRun r = RunGame("--headless --ticks 3 --trace /dev/full" + DataDir());
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("trace: writing /dev/full failed: No space left on device"),
              std::string::npos)
        << r.output;
}

TEST_F(RefusedInput, AFailedFinalSaveFailsTheRun) {
    {
        // A store without the level, so the launch has a value to save.
        auto opened = Store::Open(dir / "data");
        ASSERT_TRUE(opened.store) << opened.error;
        // An unrelated key makes the save file exist, so there is a database to lock, while
        // LEVEL_KEY stays missing.
        opened.store->SetInt("Probe", 1);
        ASSERT_TRUE(opened.store->Flush());
    }
    // Another process holds the write lock for the whole run: every save fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / Store::kFileName).c_str(), &db), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    // Others can still read, so the game gets through its start and fails when it saves.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const GameRun r = RunGame("--headless --ticks 3" + DataDir());
    // The lock is let go only after the run has ended; releasing it sooner could let the final
    // save through.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("the final save to " + (dir / "data" / Store::kFileName).string() +
                            " failed"),
              std::string::npos)
        << r.output;
}

TEST_F(RefusedInput, AFailedBackupOrEventLogFailsTheRun) {
    struct Case {
        const char* name;
        // Called once the store has made the data directory and closed, because each case puts its
        // obstacle inside that directory.
        std::function<void(const fs::path& data)> spoil;
        std::string message;
    };
    const Case cases[] = {
        {"backup",
         [](const fs::path& data) {
             // A folder in the way of the new backup's temporary, which a start cannot clear.
             fs::create_directories(data / "save.db.bak1.tmp" / "held");
         },
         "store: cannot write the backup beside"},
        {"events",
         [](const fs::path& data) { fs::create_symlink("/dev/full", data / "events.jsonl"); },
         "analytics: cannot append to"},
        {"social",
         [](const fs::path& data) { fs::create_symlink("/dev/full", data / "social.jsonl"); },
         "social: cannot append to"},
    };
    // The order matters: make a good save, spoil one file beside it, then run. Each case has its
    // own directory, so one obstacle cannot cause the failure of another.
    for (const Case& c : cases) {
        const fs::path data = dir / c.name;
        {
            auto opened = Store::Open(data);
            ASSERT_TRUE(opened.store) << opened.error;
            opened.store->SetInt("LEVEL_KEY", 0);
            // Past the tutorial: the bot's first tower and its event come at once.
            opened.store->SetInt("GameplayTutorial", 1);
        }
        c.spoil(data);
        // The idle bot places a tower within these 30 ticks, which gives the event log something
        // to write.
        const GameRun r = RunGame(
            "--headless --scene TestGameplay --autoplay idle --ticks 30 "
            "--data-dir " +
            data.string());
        EXPECT_EQ(r.exitCode, 3) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << "\n" << r.output;
    }
}

// A screenshot needs a real window, so this runs without --headless and is skipped where DISPLAY
// is not set.
TEST_F(RefusedInput, AScreenshotThatCannotBeWrittenFailsTheRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Leak checks would only report the GL driver's own allocations.
    const GameRun r = RunGame("--scene Demo --ticks 3 --screenshot 2:/dev/full" + DataDir(),
                              "ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("cannot write /dev/full: No space left on device"), std::string::npos)
        << r.output;
    // The line that reports a finished screenshot must be absent, so a failed write is not
    // announced as a success as well.
    EXPECT_EQ(r.output.find("screenshot /dev/full ("), std::string::npos) << r.output;
}

}  // namespace
}  // namespace ps
