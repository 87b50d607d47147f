// End to end: the real game binary, windowed (under Xvfb in ./check), driven by an input
// script, with its screenshots checked for what must be on them.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/demo_scene.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string output;
};

class WindowedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("PS_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        game = fs::path(bin) / "pantry-siege";
        dir = fs::temp_directory_path() /
              ("ps_e2e_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    GameRun Game(const std::string& args) {
        const fs::path log = dir / "game.log";
        // Leak checks would only report the GL driver's own allocations.
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + game.string() + "' --data-dir '" +
                                (dir / "data").string() + "' --seed 7 " +
                                (args.find("--scene") == std::string::npos ? "--scene Demo " : "") +
                                args + " > '" + log.string() + "' 2>&1";
        GameRun r;
        const int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ostringstream text;
        text << std::ifstream(log).rdbuf();
        r.output = text.str();
        return r;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    static bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

    fs::path game, dir;
};

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    glm::ivec3 At(int x, int y) const {
        const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // A canvas point (1080 x 1920) in this image.
    glm::ivec3 AtCanvas(float cx, float cy) const {
        return At(static_cast<int>(cx / 1080.0f * w), static_cast<int>(cy / 1920.0f * h));
    }
};

Image Load(const fs::path& file) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &channels, 3);
    if (data) {
        img.px.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 3);
        stbi_image_free(data);
    }
    return img;
}

::testing::AssertionResult Near(glm::ivec3 got, glm::vec4 want, int tolerance = 14) {
    const glm::ivec3 w(glm::round(glm::vec3(want) * 255.0f));
    const glm::ivec3 d = glm::abs(got - w);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << got.x << ", " << got.y << ", " << got.z << ") is not near (" << w.x
           << ", " << w.y << ", " << w.z << ")";
}

TEST_F(WindowedGameTest, ScriptedTapsShowInTheScreenshots) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (./check starts Xvfb)";
    const fs::path script = Write("taps.txt",
                                  "# press the demo button, then tap a castle and a unit\n"
                                  "90 tap-ui DemoButton\n"
                                  "100 tap-object EnemyCastle\n"
                                  "105 tap-object Tomato\n");
    const GameRun run = Game("--ticks 130 --script '" + script.string() + "' --screenshot 60:'" +
                             (dir / "before.png").string() + "' --screenshot 120:'" +
                             (dir / "after.png").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("nothing named"), std::string::npos) << run.output;

    const Image before = Load(dir / "before.png"), after = Load(dir / "after.png");
    for (const Image* img : {&before, &after}) {
        ASSERT_EQ(img->w, 540);
        ASSERT_EQ(img->h, 960);
        // Not blank: a drawn scene has many colours, a cleared frame one.
        std::set<int> colours;
        for (int y = 0; y < img->h; y += 7) {
            for (int x = 0; x < img->w; x += 7) {
                const glm::ivec3 c = img->At(x, y);
                colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
            }
        }
        EXPECT_GT(colours.size(), 200u);
        // The demo panel's cream where the panel is, beside its button.
        const UiRect& panel = DemoHud::kPanel;
        EXPECT_TRUE(
            Near(img->AtCanvas(panel.x + 60, panel.y + panel.h - 40), {0.99f, 0.93f, 0.78f, 1}));
    }
    // The button turns from teal to gold once tapped.
    const UiRect& b = DemoHud::kButton;
    EXPECT_TRUE(Near(before.AtCanvas(b.x + 30, b.y + 20), {0.16f, 0.68f, 0.66f, 1}));
    EXPECT_TRUE(Near(after.AtCanvas(b.x + 30, b.y + 20), {1.0f, 0.76f, 0.2f, 1}));
    // The VS banner, drawn through the UI tree, darkens the field where it lies.
    const glm::ivec3 banner = before.AtCanvas(320, 700);
    EXPECT_LT(banner.r + banner.g + banner.b, 300)
        << banner.r << " " << banner.g << " " << banner.b;
    // The sky at the top corner is the camera's clear colour: the 3-D view is there.
    EXPECT_TRUE(Near(before.AtCanvas(10, 260), {0.53f, 0.75f, 0.86f, 1}, 20));
}

TEST_F(WindowedGameTest, TheBattleShowsItsFieldAndHud) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (./check starts Xvfb)";
    const GameRun run = Game("--tutorials done --scene TestGameplay --ticks 40 --screenshot 30:'" +
                             (dir / "battle.png").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Image img = Load(dir / "battle.png");
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);
    // The opponent's coral strip on top, the player's teal strip below the field.
    const glm::ivec3 top = img.AtCanvas(540, 100), bottom = img.AtCanvas(400, 1460);
    EXPECT_GT(top.r, top.g + 60) << top.r << " " << top.g << " " << top.b;
    EXPECT_GT(bottom.g, bottom.r + 60) << bottom.r << " " << bottom.g << " " << bottom.b;
    // The counter beside the far cells (wood, cloth or tiles by the arena): the field is drawn
    // there, not the sky's clear colour.
    const glm::ivec3 wood = img.AtCanvas(120, 600);
    EXPECT_FALSE(Near(wood, {0.53f, 0.75f, 0.86f, 1}, 40))
        << wood.r << " " << wood.g << " " << wood.b;
    // The VS banner darkens the field across the middle while the match waits.
    const glm::ivec3 banner = img.AtCanvas(1000, 840);
    EXPECT_LT(2 * (banner.r + banner.g + banner.b), wood.r + wood.g + wood.b);
}

// The window and the speed control change how real time maps to ticks, never what a tick does:
// a bot's match gives the same state hashes in a window, at every speed, as headless.
TEST_F(WindowedGameTest, LinkedShadersAreKeptForTheNextLaunchAndADamagedOneIsRebuilt) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (./check starts Xvfb)";
    const auto launch = [&](const char* shot) {
        const GameRun run =
            Game("--tutorials done --scene TestGameplay --ticks 12 --screenshot 10:'" +
                 (dir / shot).string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    };
    const std::string first = launch("first.png");
    if (first.find("keeps no program binaries") != std::string::npos)
        GTEST_SKIP() << "this GL driver keeps no program binaries";
    EXPECT_NE(first.find("0 of 4 shader programs from the cache"), std::string::npos) << first;
    const fs::path cache = dir / "data" / "shader-cache";
    for (const char* program : {"mesh", "shadow", "particle", "ui"})
        EXPECT_TRUE(fs::exists(cache / (std::string(program) + ".glprog"))) << program;

    const std::string second = launch("second.png");
    EXPECT_NE(second.find("4 of 4 shader programs from the cache"), std::string::npos) << second;
    const Image a = Load(dir / "first.png"), b = Load(dir / "second.png");
    EXPECT_EQ(a.px, b.px) << "the kept programs draw what the compiled ones drew";

    // A damaged file is named, that program is compiled again and its file made whole.
    std::ofstream(cache / "ui.glprog", std::ios::binary | std::ios::trunc) << "PSPB";
    const std::string third = launch("third.png");
    EXPECT_NE(third.find("3 of 4 shader programs from the cache"), std::string::npos) << third;
    EXPECT_NE(third.find("ui.glprog is damaged"), std::string::npos) << third;
    EXPECT_EQ(Load(dir / "third.png").px, a.px);
    const std::string fourth = launch("fourth.png");
    EXPECT_NE(fourth.find("4 of 4 shader programs from the cache"), std::string::npos) << fourth;
}

TEST_F(WindowedGameTest, AWindowedMatchHashesAsTheHeadlessOneAtEverySpeed) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (./check starts Xvfb)";
    auto hashes = [this](const std::string& mode, const std::string& name) {
        const fs::path trace = dir / name;
        const GameRun run = Game(mode + " --autoplay mirror --scene TestGameplay --ticks 900 " +
                                 "--trace '" + trace.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            if (line.find(R"("event":"hash")") != std::string::npos) lines.push_back(line);
        }
        return lines;
    };
    const std::vector<std::string> headless = hashes("--headless", "headless.jsonl");
    ASSERT_EQ(headless.size(), 15u);
    EXPECT_EQ(hashes("", "windowed.jsonl"), headless);
    EXPECT_EQ(hashes("--speed 4", "fast.jsonl"), headless);
    const fs::path steps = Write("speeds.txt", "1 speed 2\n300 speed 0.5\n360 speed 4\n");
    EXPECT_EQ(hashes("--script '" + steps.string() + "'", "stepped.jsonl"), headless);
}

// A hand-played match in a window, recorded, replays headless with every tick's hash matching.
TEST_F(WindowedGameTest, AWindowedRecordingReplaysHeadless) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (./check starts Xvfb)";
    const fs::path replay = dir / "hand.rep";
    const std::string taps = Write("hand.txt",
                                   "30 tap-ui TowerCard2\n45 tap-object PlayerCell6\n"
                                   "100 tap-ui UnitCard1\n200 down 500 400\n205 move 600 400\n"
                                   "210 up 600 400\n")
                                 .string();
    const GameRun run = Game("--scene TestGameplay --ticks 400 --script '" + taps + "' --record '" +
                             replay.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The replay brings its own seed and scene, so it runs without Game's.
    const fs::path log = dir / "replay.log";
    const int status = std::system(
        ("'" + game.string() + "' --replay '" + replay.string() + "' > '" + log.string() + "' 2>&1")
            .c_str());
    std::ostringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    EXPECT_NE(text.str().find("400 ticks, all 400 hashes match"), std::string::npos) << text.str();
}

TEST_F(WindowedGameTest, BadCommandLinesAndScriptsAreNamed) {
    struct Case {
        std::string args, script, message;
    };
    const Case cases[] = {
        {"--headless --ticks 5 --screenshot 3:x.png", "", "--screenshot needs a window"},
        {"--headless --ticks 5 --screenshot x.png", "", "expected TICK:FILE.png"},
        {"--headless --ticks 5 --screenshot 9:x.png", "", "comes after the last tick"},
        {"--headless --ticks 5", "10 tap 1 2\n20 tapp 1 2\n", "taps.txt:2: unknown action 'tapp'"},
        {"--headless --ticks 5", "0 tap 1 2\n", "taps.txt:1: '0' is not a tick"},
        {"--headless --ticks 5", "5 tap 1\n", "tap needs a canvas point"},
        {"--headless --ticks 5 --scene Nowhere", "", "--scene 'Nowhere': no such scene"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        if (!c.script.empty()) args += " --script '" + Write("taps.txt", c.script).string() + "'";
        const GameRun run = Game(args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    }
}

TEST_F(WindowedGameTest, HeadlessRunPlaysTheScriptAndNamesMissingTargets) {
    const fs::path script = Write("taps.txt", "3 tap-ui DemoButton\n4 tap-object NoSuchThing\n");
    const GameRun run = Game("--headless --ticks 10 --script '" + script.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("taps.txt:2: tick 4: nothing named 'NoSuchThing'"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace ps
