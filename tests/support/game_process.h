// The real executable, run as a player or a script would: its exit code and everything it
// printed, and a temporary data folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ps::test {

struct GameRun {
    int exitCode;        // -1 when the game did not exit by itself
    std::string output;  // stdout and stderr together
};

// The game built beside the tests (ctest sets PS_TEST_BIN_DIR).
inline std::string GameBinary() {
    const char* bin = std::getenv("PS_TEST_BIN_DIR");
    return std::string(bin ? bin : ".") + "/pantry-siege";
}

// The balance simulator built beside the game.
inline std::string SimBinary() {
    const char* bin = std::getenv("PS_TEST_BIN_DIR");
    return std::string(bin ? bin : ".") + "/pantry-sim";
}

// Runs `program` with `args`; `env` goes before the program as VAR=value pairs.
inline GameRun RunProgram(const std::string& program, const std::string& args,
                          const std::string& env = "") {
    const std::string cmd = env + " " + program + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    GameRun r{-1, {}};
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the game with `args`; `env` goes before the program as VAR=value pairs.
inline GameRun RunGame(const std::string& args, const std::string& env = "") {
    return RunProgram(GameBinary(), args, env);
}

// A fixture with a fresh temporary folder, removed afterwards.
struct TempDirTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/ps-test-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace ps::test
