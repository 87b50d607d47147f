// The match on the shipped content, in the engine the game runs (every system installed, null
// renderer and audio): a whole 3-minute battle headless, from scene load to the result (bases
// untouched, so the countdown decides), and heap allocations per running tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "alloc_counter.h"
#include "content/content.h"
#include "match/game_loop_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "support/game_engine.h"

namespace {

ps::Content& ShippedContent() {
    static const ps::ContentLoadResult loaded = ps::LoadContent(ps::DefaultContentDir());
    if (!loaded.content) {
        std::fprintf(stderr, "match_bench: the shipped content has faults\n");
        std::exit(1);
    }
    return *loaded.content;
}

struct Battle {
    std::unique_ptr<ps::Store> store = ps::Store::OpenInMemory();
    std::unique_ptr<ps::Engine> game;
    ps::Engine& engine;
    explicit Battle(ps::Content& content)
        : game(ps::test::MakeGameEngine(content, {store.get(), {}, 0})), engine(*game) {
        engine.Scenes().LoadSceneNow(ps::kBattleScene);
        engine.Tick();
        ps::GameLoopManager::Instance->SetGameStart();
    }
};

void BM_ThreeMinuteMatch(benchmark::State& state) {
    ps::Content& content = ShippedContent();
    long long ticks = 0;
    for (auto _ : state) {
        Battle battle(content);
        while (!ps::GameLoopManager::Instance->IsGameEnd()) {
            battle.engine.Tick();
            ++ticks;
        }
    }
    state.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThreeMinuteMatch)->Unit(benchmark::kMillisecond);

void BM_RunningMatchTick(benchmark::State& state) {
    Battle battle(ShippedContent());
    for (int i = 0; i < 120; ++i)
        battle.engine.Tick();  // warm up: both income loops and the countdown have cycled
    const long long before = ps::bench::gAllocations.load();
    long long ticks = 0;
    for (auto _ : state) {
        // Stay inside the match: a result would freeze time and change the work.
        if (ps::GameLoopManager::Instance->GameDuration() < 5) {
            state.SkipWithError("the match ran out; raise the duration");
            break;
        }
        battle.engine.Tick();
        ++ticks;
    }
    const long long allocations = ps::bench::gAllocations.load() - before;
    state.counters["allocs_per_tick"] =
        static_cast<double>(allocations) / static_cast<double>(ticks > 0 ? ticks : 1);
}
BENCHMARK(BM_RunningMatchTick)->Unit(benchmark::kMicrosecond)->Iterations(9000);

}  // namespace

BENCHMARK_MAIN();
