// Replays through the real executable: a recorded run, scripted or played by the bot, replays
// with every tick's hash matching; an input changed in the file is caught at its own tick with
// the parts of the hash it moved; a damaged file, other content or a clashing flag is refused
// by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_process.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

struct ReplayTest : test::TempDirTest {
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    test::GameRun Record(const std::string& args, const std::string& name) {
        const test::GameRun run =
            test::RunGame("--headless --data-dir " + (dir / (name + "-data")).string() +
                          " --tutorials done --record " + (dir / name).string() + " " + args);
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        return run;
    }
    test::GameRun Replay(const fs::path& file) {
        return test::RunGame("--replay " + file.string());
    }
    // The file with `from` replaced by `to` once.
    fs::path Edited(const std::string& name, const std::string& from, const std::string& to) {
        std::string text = Read(dir / name);
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return Write("edited-" + name, text);
    }
};

// Taps, a drag and a send, at level 4 from the level flag's store, by a player past the
// tutorials.
constexpr const char* kScript =
    "30 tap-ui TowerCard2\n45 tap-object PlayerCell6\n100 tap-ui UnitCard1\n160 send Cheese\n"
    "300 down 500 400\n305 move 600 400\n310 up 600 400\n";

TEST_F(ReplayTest, AScriptedAndABotPlayedRunReplayWithEveryHash) {
    Write("taps.txt", kScript);
    Record("--seed 7 --level 4 --scene TestGameplay --ticks 1500 --script " +
               (dir / "taps.txt").string(),
           "taps.rep");
    const std::string text = Read(dir / "taps.rep");
    EXPECT_NE(text.find("\nstore i 3 LEVEL_KEY\n"), std::string::npos);
    EXPECT_NE(text.find("\n160 send Cheese\n"), std::string::npos);
    EXPECT_NE(text.find("\n305 move "), std::string::npos);
    test::GameRun run = Replay(dir / "taps.rep");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("1500 ticks, all 1500 hashes match"), std::string::npos)
        << run.output;

    Record("--seed 3 --level 15 --scene TestGameplay --autoplay mirror --ticks 4000", "bot.rep");
    run = Replay(dir / "bot.rep");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("4000 ticks, all 4000 hashes match"), std::string::npos)
        << run.output;
}

TEST_F(ReplayTest, AChangedInputIsNamedAtItsTickWithThePartsItMoved) {
    Write("taps.txt", kScript);
    Record("--seed 7 --level 4 --scene TestGameplay --ticks 400 --script " +
               (dir / "taps.txt").string(),
           "taps.rep");
    struct Case {
        std::string from, to, tick, parts;
    };
    const Case cases[] = {
        // Another food sent: the units differ at once.
        {"\n160 send Cheese\n", "\n160 send Egg\n", "tick 160 differs: units", ""},
        // The unit card never tapped: the hand and the bank differ that tick.
        {"\n100 down ", "\n100 move ", "tick 100 differs: ", "economy"},
    };
    for (const Case& c : cases) {
        const test::GameRun run = Replay(Edited("taps.rep", c.from, c.to));
        EXPECT_EQ(run.exitCode, 4) << c.to << run.output;
        EXPECT_NE(run.output.find(c.tick), std::string::npos) << c.to << run.output;
        EXPECT_NE(run.output.find(c.parts), std::string::npos) << c.to << run.output;
    }
}

TEST_F(ReplayTest, ADamagedFileOtherContentOrAClashingFlagIsRefused) {
    Record("--seed 7 --scene TestGameplay --ticks 50", "short.rep");
    const std::string text = Read(dir / "short.rep");
    std::string otherContent = text;
    const auto at = otherContent.find("\ncontent ") + 9;
    otherContent.replace(at, 16, "0000000000000000");
    struct Case {
        std::string name, text, args, message;
    };
    const Case cases[] = {
        {"cut.rep", text.substr(0, text.rfind("end ")), "", "no end line"},
        {"bad-hash.rep", text.substr(0, text.find(" hash ") + 6) + "xyz\n", "",
         "hash 'xyz': expected 16 hex digits"},
        {"other.rep", "nothing\n", "", "other.rep:1: expected 'pantry-siege-replay 1'"},
        {"content.rep", otherContent, "", "recorded on content 0000000000000000"},
        {"seed.rep", text, "--seed 3", "--seed cannot go with it"},
    };
    for (const Case& c : cases) {
        const test::GameRun run =
            test::RunGame("--replay " + Write(c.name, c.text).string() + " " + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.name << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << run.output;
    }
    EXPECT_EQ(test::RunGame("--replay " + (dir / "none.rep").string()).exitCode, 2);
}

}  // namespace
}  // namespace ps
