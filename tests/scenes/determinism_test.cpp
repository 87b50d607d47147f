// A run is a function of its seed and its inputs: the same seed plays the same match to the same
// state; the state is read through the field lists of every object in the scene.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "combat/units/bot_button.h"
#include "combat/units/spawners.h"
#include "content/content.h"
#include "harness/autoplay.h"
#include "harness/match_recorder.h"
#include "match/game_loop_manager.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "platform/core/debug_dump.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "support/game_engine.h"

namespace ps::test {
namespace {

// Both sides send their first unit cards a few times, the last shortly before the dump.
void SendUnits(Engine& engine, int tick) {
    if ((tick % 300 != 0 || tick > 600) && tick != 2300) return;
    ResourceManager::Instance->_resource = 1000.0f;
    auto* card = engine.Scenes().ActiveScene()->Find("UnitCard1")->GetComponent<BotButton>();
    card->Click();
    EnemySpawnManager* enemy = EnemySpawnManager::Instance;
    enemy->SpawnEnemyBot(enemy->EnemiesInHand().front().Get());
}

// Plays 40 s of a started match on the shipped content and dumps the whole scene.
std::string PlayAndDump(Content& content, std::uint64_t seed, bool units = false) {
    auto store = Store::OpenInMemory();
    std::string dump;
    {
        std::unique_ptr<Engine> game = MakeGameEngine(content, {store.get(), {}, seed});
        Engine& engine = *game;
        engine.Scenes().LoadSceneNow(kBattleScene);
        engine.Tick();
        GameLoopManager::Instance->SetGameStart();
        for (int i = 0; i < 40 * 60; ++i) {
            if (units) SendUnits(engine, i);
            engine.Tick();
        }
        for (const auto& object : engine.Scenes().ActiveScene()->Objects()) {
            if (!object->GetTransform()->Parent()) dump += DumpTree(*object);
        }
    }
    return dump;
}

TEST(Determinism, TheSameSeedPlaysTheSameMatch) {
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    ASSERT_TRUE(loaded.content);
    const std::string first = PlayAndDump(*loaded.content, 7);
    EXPECT_EQ(PlayAndDump(*loaded.content, 7), first);
    // The seed does reach the match (opponent name, arena): some seed among a few changes it.
    bool anyDiffers = false;
    for (std::uint64_t seed = 8; seed < 16 && !anyDiffers; ++seed) {
        anyDiffers = PlayAndDump(*loaded.content, seed) != first;
    }
    EXPECT_TRUE(anyDiffers);
    EXPECT_GT(first.size(), 1000u);
}

// Avoidance priorities and every other unit state start afresh with each match.
TEST(Determinism, TwoMatchesWithUnitsInOneProcessGiveTheSameState) {
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    ASSERT_TRUE(loaded.content);
    const std::string first = PlayAndDump(*loaded.content, 7, true);
    EXPECT_NE(first.find("_avoidancePriority"), std::string::npos);
    EXPECT_EQ(PlayAndDump(*loaded.content, 7, true), first);
}

// A whole mirror match at `level`: the state hash every 60 ticks up to the result.
std::vector<std::uint64_t> MirrorHashes(Content& content, int level, std::uint64_t seed) {
    auto store = Store::OpenInMemory();
    store->SetInt("LEVEL_KEY", level - 1);
    std::unique_ptr<Engine> game = MakeGameEngine(content, {store.get(), {}, seed});
    InstallAutoplay(*game, AutoplayPolicy::Mirror);
    game->Scenes().LoadSceneNow(kBattleScene);
    std::vector<std::uint64_t> hashes;
    for (int tick = 0; tick < 12000; ++tick) {
        game->Tick();
        if (tick % 60 == 0) hashes.push_back(BattleStateHash(*game->Scenes().ActiveScene()));
        if (GameLoopManager::Instance && GameLoopManager::Instance->IsGameEnd()) break;
    }
    return hashes;
}

// Matches on worker threads, side by side, each play as the same match alone: roads, corridors
// and tiles are the surface's own, shared with no other match.
TEST(Determinism, MatchesOnWorkerThreadsPlayAsAlone) {
    const int levels[] = {1, 10, 20};
    std::vector<std::unique_ptr<Content>> contents;
    std::vector<std::vector<std::uint64_t>> alone, threaded(std::size(levels));
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        contents.push_back(LoadContent(DefaultContentDir()).content);
        ASSERT_TRUE(contents.back());
        alone.push_back(MirrorHashes(*contents.back(), levels[i], 5 + i));
        contents.back() = LoadContent(DefaultContentDir()).content;
    }
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        workers.emplace_back(
            [&, i] { threaded[i] = MirrorHashes(*contents[i], levels[i], 5 + i); });
    }
    for (std::thread& w : workers)
        w.join();
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        EXPECT_GT(alone[i].size(), 10u) << "level " << levels[i];
        EXPECT_EQ(threaded[i], alone[i]) << "level " << levels[i];
    }
}

}  // namespace
}  // namespace ps::test
