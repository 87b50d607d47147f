// The match on the shipped content, in the engine the game runs (every system installed, null
// renderer and audio): a whole match with both sides playing (the mirror bot against the
// opponent) at a level, with its heap allocations per tick, and matches per second on worker
// threads playing the same mix at every thread count.
//
// Medians on a shared 15-core machine, the build before and after side by side in one session
// (`match_bench --benchmark_filter='FullMatch|ParallelMatches'`, two rounds each): FullMatch/1
// 97-100 ms before, 68-75 ms after; FullMatch/20 203-212 ms before, 161-176 ms after;
// ParallelMatches/8 28-37 matches/s before, 38-41 after. After: the bare ground rasterized once
// per surface, a direct erosion of the flat field, cells out of the units' layers, a stand-in
// icon painted without per-pixel rounding of its colour, and units that stop asking for a road
// the moment their island does not hold the base; every match outcome and state hash the same.
// A later round, the same way: FullMatch/1 65.9-68.9 ms before, 60.7-60.9 after; FullMatch/20
// 139-145 ms before, 129-134 after; ParallelMatches/8 45-52 matches/s before, 44-55 after (the
// machine busy with other builds). After: destroys that find their list slots directly, the
// erosion tested row by row, icons painted without a root per pixel, state parameters found
// once per controller, units no longer meeting tower bodies; outcomes and hashes the same.
// Where a level-20 match still goes: navmesh rebuilds ~26% (detail mesh ~7, monotone regions
// ~7, contours ~6, the erosion ~2.5), units' road queries ~20% (Detour's findPath,
// findStraightPath and the nearest polygon), physics ~11%, template copies ~8%, animators ~7%,
// deferred destroys ~3.5% (mostly the freed objects' destructors).
//
// FullMatch's allocations (`--benchmark_filter=FullMatch`, one run each, the build before and
// after the magic, decisions and floating numbers stopped allocating): level 1 5.75 -> 5.73 a
// tick over the whole match, 1.62 -> 1.60 over its quiet ticks (99.7% of them); level 20 on the
// same content 15.32 -> 15.15, quiet 4.80 -> 4.73 (99.1%); with the shorter magic wait and the
// retuned levels 14.50, quiet 4.51. Most of a quiet tick's allocations are the towers' bullet
// and hit-burst copies; the rest are a tower's stage shown anew (merges aside: a level magic),
// effect copies a cast or an enrage makes, and lists and task-frame pools still growing to the
// most they hold at once (towers' targets, navigation and physics scratch).
// With the bullet pool, then towers reserving their bullets and hit bursts ahead and the balance
// label replaying one punch (the same command, means of three rounds): level 1 quiet 0.075 ->
// 0.0018 a tick, the whole match 3.42 -> 3.81 (copies made ahead with each tower that are never
// all thrown); level 20 quiet 0.178 -> 0.011, the whole match 7.47 -> 8.54; match times the
// same. What a quiet tick still allocates: heal effects of a cast, task frames and particle
// buffers the first time a match needs that many, an effect shown for the first time.
// The navigation on a tile cache (towers as box obstacles, only their tiles rebuilt, none when
// no footprint changed), corridors shared per start and goal polygon a build, units that stop
// asking once the result froze time, systems found by type once, pooled copies out of the start
// list; against the landed build side by side (`--benchmark_filter='FullMatch'`, three rounds
// each, landed and new in turn, load about 28 on 15 cores): FullMatch/1 42.0-47.3 ms landed,
// 28.0-28.3 new (one round at 52.5 while another build ran), FullMatch/20 81.3-87.0 landed,
// 50.9-53.6 new: 0.64 and 0.62 of the landed time. Roads change with the tiles (outcomes differ
// from the landed build, the same run to run and on worker threads). ParallelMatches/8 (same
// session): landed 28.3 matches/s (its own mix, each thread a different level), new 40.1-45.2
// on the mix of levels 1, 10 and 20, one thread alone 20.2-22.5, efficiency 0.26-0.29 at 8
// threads and 0.38 at 4: the machine ran at a load of 29, so 8 threads got about 1.7 cores
// (3.8 s of user time in 2.3 s of wall, 0.25 s of system time). FirstBattleFrame 3.3-3.8 ms.
// Then the opponents' bars turned to the camera only while shown, the synthesized sounds shared
// between the engines of one process, Bullet's handles and pools sized for the game, a steady
// tick's lists sized ahead and the tile builds on one kept arena; against the landed build side
// by side (`--benchmark_filter='FullMatch|FirstBattleFrame'`, three rounds each, in turn, load
// about 1 on 15 cores): FullMatch/1 40.5-41.3 ms landed, 23.1-23.6 new (0.57); FullMatch/20
// 78.5-81.3 landed, 33.8-34.7 new (0.43); FirstBattleFrame 8.1-8.3 ms, the match's sound cues
// made as the battle loads among it. ParallelMatches on one list of matches (same session): one
// thread 33.0 matches/s, 4 threads 129-131 (efficiency 0.91-0.93), 8 threads 242-244
// (0.85-0.86); the landed bench, each thread its own level, 96 at 8 threads. FullMatch's quiet
// ticks allocate 0.0022 a tick at level 1 and 0.011 at level 20: buffers growing the first time a
// match needs them (a tower stage's particles, task frames, tween slots).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "alloc_counter.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/units/spawners.h"
#include "content/content.h"
#include "harness/autoplay.h"
#include "match/game_loop_manager.h"
#include "match/scene_names.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_surface.h"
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

// What one match cost: its ticks and heap allocations, and the same over its quiet ticks (the
// match running, no unit spawned, no tower built, merged or fallen).
struct MatchCount {
    long long ticks = 0, allocations = 0, quietTicks = 0, quietAllocations = 0;
    MatchCount& operator+=(const MatchCount& o) {
        ticks += o.ticks;
        allocations += o.allocations;
        quietTicks += o.quietTicks;
        quietAllocations += o.quietAllocations;
        return *this;
    }
};

// Changes with every unit spawned on either side, every tower built or merged (the newest
// tower of a side is another) and every rebuild of the field's surface (a tower fallen too).
struct Stir {
    int playerUnits = 0, enemyUnits = 0;
    std::size_t playerTowers = 0, enemyTowers = 0;
    const void* newestPlayerTower = nullptr;
    const void* newestEnemyTower = nullptr;
    std::uint32_t field = 0;
    bool running = false;

    template <class Towers>
    static void NewestTower(const Towers& towers, std::size_t& count, const void*& newest) {
        count = towers.size();
        newest = towers.empty() ? nullptr : towers.back().Get();
    }
    static Stir Now() {
        Stir s;
        if (auto* p = ps::PlayerBotSpawner::Instance) s.playerUnits = p->_count;
        if (auto* e = ps::EnemySpawnManager::Instance) s.enemyUnits = e->_count;
        if (auto* b = ps::BuildingManager::Instance) {
            NewestTower(b->SpawnedTowerLinks(), s.playerTowers, s.newestPlayerTower);
            if (const ps::NavSurface* surface = b->NavMesh()) s.field = surface->Generation();
        }
        if (auto* b = ps::EnemyBuildingManager::Instance)
            NewestTower(b->SpawnedTowerLinks(), s.enemyTowers, s.newestEnemyTower);
        auto* loop = ps::GameLoopManager::Instance;
        s.running = loop && loop->IsGameStart() && !loop->IsGameEnd();
        return s;
    }
    bool QuietUntil(const Stir& after) const {
        return running && after.running && playerUnits == after.playerUnits &&
               enemyUnits == after.enemyUnits && playerTowers == after.playerTowers &&
               enemyTowers == after.enemyTowers && newestPlayerTower == after.newestPlayerTower &&
               newestEnemyTower == after.newestEnemyTower && field == after.field;
    }
};

// The game's one engine makes each sound the first time it plays and keeps it for every match
// after; the fresh engine each match gets here shares one bank of them the same way.
const std::shared_ptr<ps::ClipBank>& SharedClips() {
    static const auto bank = std::make_shared<ps::ClipBank>();
    return bank;
}

// One whole match at `level` (1-based) with the mirror bot on the player's side, from scene
// load to the result. `content` is this thread's own: a battle writes card progression into it.
// The allocation counts are the calling thread's.
MatchCount PlayMirrorMatch(ps::Content& content, int level, std::uint64_t seed) {
    MatchCount count;
    const long long start = ps::bench::gAllocations.load();
    auto store = ps::Store::OpenInMemory();
    store->SetInt("GameplayTutorial", 1);  // a player past the tutorial battle
    store->SetInt("LEVEL_KEY", level - 1);
    auto game = ps::test::MakeGameEngine(content, {store.get(), {}, seed}, SharedClips());
    ps::InstallAutoplay(*game, ps::AutoplayPolicy::Mirror);
    game->Scenes().LoadSceneNow(ps::kBattleScene);
    // A bound past any match, so a bot that never starts one cannot hang the benchmark.
    constexpr int kMaxTicks = 12000;
    while (count.ticks < kMaxTicks &&
           !(ps::GameLoopManager::Instance && ps::GameLoopManager::Instance->IsGameEnd())) {
        const Stir before = Stir::Now();
        const long long allocations = ps::bench::gAllocations.load();
        game->Tick();
        ++count.ticks;
        if (before.QuietUntil(Stir::Now())) {
            ++count.quietTicks;
            count.quietAllocations += ps::bench::gAllocations.load() - allocations;
        }
    }
    count.allocations = ps::bench::gAllocations.load() - start;
    return count;
}

void BM_FullMatch(benchmark::State& state) {
    ps::Content& content = ShippedContent();
    const int level = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    MatchCount total;
    for (auto _ : state)
        total += PlayMirrorMatch(content, level, seed++);
    const auto ratio = [](long long a, long long b) {
        return static_cast<double>(a) / static_cast<double>(b > 0 ? b : 1);
    };
    state.counters["ticks"] = ratio(total.ticks, state.iterations());
    state.counters["allocs/tick"] = ratio(total.allocations, total.ticks);
    state.counters["quiet_ticks"] = ratio(total.quietTicks, total.ticks);
    state.counters["quiet_allocs/tick"] = ratio(total.quietAllocations, total.quietTicks);
}
BENCHMARK(BM_FullMatch)
    ->Name("FullMatch")
    ->Arg(1)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Our part of start-up: from an engine with every system installed to the first battle frame
// (the content already loaded, as the game loads it before any window opens): the templates
// and the models they are built from, the battle scene, its navigation tiles and the first
// tick, on the null renderer. The first frame's draw and the GL context are the driver's.
void BM_FirstBattleFrame(benchmark::State& state) {
    ps::Content& content = ShippedContent();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto store = ps::Store::OpenInMemory();
        auto game = ps::test::MakeGameEngine(content, {store.get(), {}, 7});
        game->Scenes().LoadSceneNow(ps::kBattleScene);
        game->Tick();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_FirstBattleFrame)
    ->Name("FirstBattleFrame")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Matches per second on worker threads, and how well they scale: each round deals the same list
// of matches (levels 1, 10 and 20, as players meet them, four of each per thread, every one its
// own seed) first to one thread alone, then to `threads` threads that take the next match from
// the list as they finish one, as the simulator deals them; each thread has its own content and
// a fresh engine per match. The efficiency is the threads' rate over `threads` times the lone
// thread's, on the very same matches.
constexpr int kMixLevels[] = {1, 10, 20};
constexpr int kMixesPerThread = 4;

struct MixMatch {
    int level;
    std::uint64_t seed;
};

void PlayFromList(ps::Content& content, const std::vector<MixMatch>& list,
                  std::atomic<std::size_t>& next) {
    for (std::size_t k; (k = next++) < list.size();)
        PlayMirrorMatch(content, list[k].level, list[k].seed);
}

void BM_ParallelMatches(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<ps::Content>> contents;
    for (int t = 0; t < threads; ++t) {
        ps::ContentLoadResult loaded = ps::LoadContent(ps::DefaultContentDir());
        contents.push_back(std::move(loaded.content));
    }
    using Clock = std::chrono::steady_clock;
    double parallelSeconds = 0.0, aloneSeconds = 0.0;
    long long matches = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        std::vector<MixMatch> list;
        for (int m = 0; m < threads * kMixesPerThread; ++m) {
            for (int level : kMixLevels)
                list.push_back({level, seed++});
        }
        std::atomic<std::size_t> next{0};
        const auto t0 = Clock::now();
        PlayFromList(*contents[0], list, next);
        const auto t1 = Clock::now();
        next = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back(
                [&, t] { PlayFromList(*contents[static_cast<std::size_t>(t)], list, next); });
        }
        for (std::thread& w : workers)
            w.join();
        const auto t2 = Clock::now();
        const double seconds = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(seconds);
        parallelSeconds += seconds;
        aloneSeconds += std::chrono::duration<double>(t1 - t0).count();
        matches += static_cast<long long>(list.size());
    }
    const double rate = static_cast<double>(matches) / parallelSeconds;
    const double aloneRate = static_cast<double>(matches) / aloneSeconds;
    state.counters["matches_per_s"] = rate;
    state.counters["alone_matches_per_s"] = aloneRate;
    state.counters["efficiency"] = rate / (static_cast<double>(threads) * aloneRate);
}
BENCHMARK(BM_ParallelMatches)
    ->Name("ParallelMatches")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
