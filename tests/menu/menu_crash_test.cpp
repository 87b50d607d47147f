// An unlock bought in the real executable, killed at random moments and at the store's own
// steps: the save read back holds both the lower balance and the open card, or neither.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "match/enter_point.h"  // the stored keys
#include "match/global_resource_manager.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "support/game_process.h"

namespace ps::test {
namespace {

namespace fs = std::filesystem;

constexpr float kFunds = 500.0f;
constexpr float kCheeseUnlock = 40.0f;  // the shipped Cheese card's price
constexpr const char* kCheeseOpen = "Cheese_bot_IsOpen";

// A test-side generator for the kill delays, seeded, so a failing trial can be replayed.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

struct Save {
    float balance;
    int cheeseOpen;
};

struct MenuCrashTest : TempDirTest {
    fs::path data;
    fs::path script;

    // A funded player past the battle tutorial, so the launch opens the menu.
    void FreshSave() {
        fs::remove_all(dir / "data");
        data = dir / "data";
        Store::OpenResult opened = Store::Open(data);
        ASSERT_TRUE(opened.store) << opened.error;
        opened.store->SetFloat(GlobalResourceManager::GlobalResourceKey, kFunds);
        opened.store->SetInt(EnterPoint::GameplayTutorialKey, 1);
        ASSERT_TRUE(opened.store->Flush());
        script = dir / "unlock.txt";
        std::ofstream(script) << "5 tap-ui MenuButtonCard\n"
                                 "30 tap-ui CollectionButtonCheese\n";
    }
    // Starts the game on the save; `crashAt` names a store step to die at, or is empty.
    pid_t Launch(const std::string& crashAt) {
        const std::string binary = GameBinary();
        const std::vector<std::string> args = {
            binary, "--headless", "--seed",      "3",        "--ticks",
            "90",   "--data-dir", data.string(), "--script", script.string()};
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!crashAt.empty()) ::setenv("PS_STORE_CRASH_AT", crashAt.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }
    // The exit status: the code of a clean exit, else -signal.
    int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    Save ReadSave() {
        Store::OpenResult opened = Store::Open(data);
        EXPECT_TRUE(opened.store) << opened.error;
        if (!opened.store) return {-1, -1};
        return {opened.store->GetFloat(GlobalResourceManager::GlobalResourceKey, -1.0f),
                opened.store->GetInt(kCheeseOpen, -1)};
    }
    // Both or neither; true when the unlock was kept.
    bool ExpectBothOrNeither(const std::string& trial) {
        const Save save = ReadSave();
        const bool bought = save.balance == kFunds - kCheeseUnlock && save.cheeseOpen == 1;
        const bool untouched = save.balance == kFunds && save.cheeseOpen != 1;
        EXPECT_TRUE(bought || untouched)
            << trial << ": balance " << save.balance << ", Cheese open " << save.cheeseOpen;
        return bought;
    }
};

TEST_F(MenuCrashTest, AnUnlockKilledAtAnyMomentKeepsBalanceAndCardTogether) {
    // A run left alone buys the card, and says how long a run takes.
    FreshSave();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Launch("")), 0);
    const auto runTime = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(ExpectBothOrNeither("no kill"));

    // SIGKILL after a seeded delay anywhere in a run's length.
    SplitMix random{20261223};
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() + 1;
    for (int trial = 0; trial < 60; ++trial) {
        FreshSave();
        const auto delay = std::chrono::microseconds(
            static_cast<std::int64_t>(random.Next() % static_cast<std::uint64_t>(span)));
        const pid_t pid = Launch("");
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        Wait(pid);
        ExpectBothOrNeither("kill after " + std::to_string(delay.count()) + " us");
    }

    // The store kills itself between writing a flush and committing it, and just after the
    // commit, at each of the run's first flushes: the purchase's among them.
    bool sawBoth = false, sawNeither = false;
    for (const char* step : {"flush-written", "flush-committed"}) {
        for (int n = 1; n <= 6; ++n) {
            const std::string crashAt = std::string(step) + ":" + std::to_string(n);
            FreshSave();
            Wait(Launch(crashAt));
            (ExpectBothOrNeither(crashAt) ? sawBoth : sawNeither) = true;
        }
    }
    EXPECT_TRUE(sawBoth && sawNeither) << "no crash point landed on both sides of the purchase";
}

}  // namespace
}  // namespace ps::test
