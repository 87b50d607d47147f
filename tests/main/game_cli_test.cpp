// Runs the real executable and reads what it prints and stores.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/store/store.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode;
    std::string output;
};

GameRun RunGame(const std::string& args) {
    const std::string cmd = std::string(PS_GAME) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    GameRun r{-1, {}};
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct GameCli : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/ps-cli-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(GameCli, TicksRunsThatManyAndQuitsCleanly) {
    const GameRun r = RunGame("--headless --ticks 125 --seed 3 --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("seed 3"), std::string::npos);
    EXPECT_NE(r.output.find("tick 121: 2 s of game time"), std::string::npos) << r.output;
    // The quit notice ran, after exactly 125 ticks.
    EXPECT_NE(r.output.find("quitting after 125 ticks"), std::string::npos) << r.output;
    auto store = Store::Open(dir);
    ASSERT_TRUE(store.store);
    EXPECT_EQ(store.store->GetInt("Launches", 0), 1);
}

TEST_F(GameCli, WithoutADisplaySaysSoInOneLine) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            std::string(PS_GAME) + " --data-dir " + dir.string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    const int status = ::pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "pantry-siege: no display found (set DISPLAY, or run with --headless)\n");
}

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
