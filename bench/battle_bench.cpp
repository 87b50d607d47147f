// A battle tick with 200 units on the field (100 a side) walking the lane and asking for their
// road every frame, through the real battle scene on the shipped content, beside the same 200
// raw Detour path queries (each unit's position to its opposing base) in one run. Heap
// allocations are counted over the whole tick, Detour's and Bullet's own allocators included.
// BattleTick adds 30 towers of every kind firing at the units and 60 more bullets in flight,
// beside the reference of the same 200 raw queries and one bare Bullet step of the same bodies.
// MagicTick: the same field with magic in play on both sides (speed and strike-rate buffs
// running, the player's units enraged and trailing their buff's sparks).
//
// Measured on the shared 15-core build machine (median of 5 repetitions, both builds run in turn,
// `battle_bench --benchmark_filter=Unit --benchmark_repetitions=5`), UnitTick's `ratio` (tick
// over the raw queries): 1.90 before the engine step was reworked (nearest polygons, sweep and
// prune, packed crowd sweep), 1.24-1.28 after; allocations per tick 0.0067 before, 0 after.
// Allocations per tick once task frames come from the scheduler's pool and the scene keeps its
// scratch lists (`--benchmark_filter='BattleTick|MagicTick'`): BattleTick about 112 before,
// 37.3 after, every one left a template copy (bullet, hit burst, floating number with its
// tweens); MagicTick 0.63 before, 0.45 after, the base's floating number when a unit arrives.
// Once the floating numbers are kept and shown again instead of copied (same command, one run
// each, both builds in turn): BattleTick 37.32 -> 32.67 allocations per tick (tick_us 736 -> 468,
// ratio 0.516 -> 0.518; the machine was busy, so tick_us is noisy), what is left being the bullet
// and hit-burst copies; MagicTick 0.447 -> 0.377, numbers still being added while the run
// has more on screen at once than before.
// Once the match's floating numbers are made when it starts (16 white, 4 gold) instead of the
// first time more are up at once than before (`--benchmark_filter=MagicTick`): MagicTick
// 0.377 -> 0 allocations per tick, units arriving at both bases included.
// Once bullets and hit bursts come from the scene's pool (`--benchmark_filter=BattleTick`, both
// builds in turn): on the old set-up 32.67 allocations per tick before, the pool still growing
// in the measured ticks after; the set-up now grows the pool first, warms the fight up for 6 s
// and leaves the opponent's own decisions out, and on it allocations per tick go 10.94 -> 0,
// with ratio 0.557-0.614 before and 0.549-0.628 after (four runs each; tick_us 415-515 and
// 403-541: the same within the noise of the shared machine).
// BattleTick made honest: its reference steps Bullet with the game's collision filter and
// broadphase, the units fall to the towers and the besieged towers to the units (each replaced
// at its place between ticks, outside the measured tick, so live counts hold), the opponent's
// decision maker runs (kept short of money), and the reference's road queries are full Detour
// searches for every live unit. Side by side with the landed build (`--benchmark_filter=
// 'BattleTick|UnitTick'`, load about 29): landed BattleTick ratio 0.575 (tick 305 us, its old
// reference 531 us, 0 allocations; no unit or tower fell), new ratio 0.405 (tick 144 us,
// reference 356 us; 5 corridor queries and 0.14 full searches a tick in the game, 0.73
// allocations a tick over all ticks, the tile rebuild and effects of a tower's fall, and 0.027
// over the quiet 98 % in which nothing fell, all in Detour and Bullet). UnitTick ratio 1.14
// landed, 0.59 new (tick 235 -> 157 us: its units share corridors).
// With the sixty extra shots made real (pooled tower shots that hit, fired again between ticks,
// about 2.9 a tick) and the steady tick's lists sized ahead, beside the landed build (two runs
// each, in turn, load about 1): BattleTick 425-428 us against its reference's 359-364 us, ratio
// 1.18 (landed 349-403 us against its old reference's 526-554 us, 0.66-0.73, its shots never
// hitting); 0 allocations over the quiet two thirds of ticks and 0.22 over all, each the data of
// a Detour tile rebuilt when a tower falls (dtTileCache allocates it, one a touched tile).
// UnitTick 151-153 us, ratio 0.63, 0 allocations (landed 214-216 us, 1.27); MagicTick 155-159 us,
// 0 allocations (landed 202-204 us).
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/enemy_tasks_controller.h"
#include "alloc_counter.h"
#include "combat/magic/magic_managers.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/bullet.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower.h"
#include "combat/towers/tower_projectiles.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/buff_managers.h"
#include "combat/units/spawners.h"
#include "content/content.h"
#include "library_allocs.h"
#include "match/dynamic_screen.h"
#include "match/game_loop_manager.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_path.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "raw_detour.h"
#include "support/game_engine.h"

namespace {

using namespace ps;
using ps::bench::gAllocations;

constexpr int kUnitsASide = 100;
// Units grow in and set off before measuring; they reach the far base in about 13 s.
constexpr int kWarmUpTicks = 90;
// Shots, bursts and floating numbers reach their most at once a few seconds into the fight.
constexpr int kFightWarmUpTicks = 360;
constexpr int kMeasuredTicks = 300;
constexpr int kBulletsInFlight = 60;
// Copies of each bullet and hit burst made up front: more than the fight has at once.
constexpr int kPooledCopies = 64;
constexpr int kFloatingNumbers = 400;

Content& ShippedContent() {
    static const ContentLoadResult loaded = LoadContent(DefaultContentDir());
    if (!loaded.content) {
        std::fprintf(stderr, "battle_bench: the shipped content has faults\n");
        std::exit(1);
    }
    return *loaded.content;
}

struct Battle {
    // A player past the tutorial battle, whose waits would freeze the match.
    std::unique_ptr<Store> store = [] {
        auto s = Store::OpenInMemory();
        s->SetInt("GameplayTutorial", 1);
        return s;
    }();
    std::unique_ptr<Engine> engine;
    NavSurface* surface = nullptr;
    // Each unit's place on the field at set-up and its goal; a unit that falls or reaches its
    // goal is replaced there between ticks, so the live count stays what it was.
    struct Slot {
        Ref<UnitBase> unit;
        glm::vec3 home;
        glm::vec3 goal;
        bool player;
    };
    std::vector<Slot> slots;
    // The towers likewise, each at its place, on the build cell there when there is one (units
    // look for the towers to besiege through the cells and the building manager).
    struct TowerSlot {
        Ref<TowerBase> tower;
        std::string id;
        glm::vec3 at;
        int level;
    };
    std::vector<TowerSlot> towers;
    std::vector<GridCell*> cells;
    BotPlayer* egg = nullptr;
    Enemy* enemyEgg = nullptr;
    long long replaced = 0;
    long long towersReplaced = 0;
    // The extra shots kept in flight, and how many were fired (outside the measured ticks).
    std::vector<Ref<BulletBase>> volley;
    long long volleyShots = 0;

    Battle() {
        engine = test::MakeGameEngine(ShippedContent(), {store.get(), {}, 3});
        engine->Scenes().LoadSceneNow(kBattleScene);
        engine->Tick();
        GameLoopManager::Instance->SetGameStart();
        surface = BuildingManager::Instance->NavMesh();
        Scene& scene = *engine->Scenes().ActiveScene();
        auto* player = PlayerBotSpawner::Instance;
        auto* enemy = EnemySpawnManager::Instance;
        (void)scene;
        egg = engine->Scenes().Templates().Find("unit.egg")->GetComponent<BotPlayer>();
        enemyEgg = engine->Scenes().Templates().Find("enemy_unit.egg")->GetComponent<Enemy>();
        // Spread over each side's half in a 10 × 10 grid, as a long match leaves them, rather
        // than stacked on the four spawn points.
        for (int i = 0; i < kUnitsASide; ++i) {
            const glm::vec3 at(-8.0f + 1.75f * static_cast<float>(i % 10), 0.0f,
                               -18.0f + 1.3f * static_cast<float>(i / 10));
            slots.push_back({nullptr, at, player->_enemyBase->Position(), true});
            slots.push_back({nullptr, {-at.x, 0.0f, -at.z}, enemy->_playerBase->Position(), false});
        }
        Replace();
        replaced = 0;
        towersReplaced = 0;
        for (int i = 0; i < kWarmUpTicks; ++i)
            engine->Tick();
    }

    // Units fallen or arrived come back at their places (outside the measured tick: a copy of
    // a template allocates, a match's steady state spawns rarely).
    void Replace() {
        for (Slot& slot : slots) {
            if (UnitBase* u = slot.unit.Get(); u && !u->IsDie()) continue;
            UnitBase* unit = nullptr;
            if (slot.player) {
                unit = PlayerBotSpawner::Instance->SpawnBot(egg, 1);
            } else {
                unit = EnemySpawnManager::Instance->SpawnEnemy(enemyEgg, 1);
            }
            unit->GetTransform()->SetPosition(slot.home);
            slot.unit = unit;
            ++replaced;
        }
        // The opponent keeps deciding, but never affords a build or a send in the measured ticks.
        EnemyResourceManager::Instance->_resource = 0.0f;
        ReplaceTowers();
        TopUpVolley();
    }

    // The extra shots are the towers' own, from the pool, aimed and damaging: each flies at a
    // unit of the other side and ends as a shot does (mostly on its target); one that ended is
    // fired again here, so as many are in flight every tick.
    void TopUpVolley() {
        SceneManager& scenes = engine->Scenes();
        for (std::size_t k = 0; k < volley.size(); ++k) {
            if (volley[k].Get()) continue;
            const bool atTheirs = k % 2 == 0;
            HealthBase* target = nullptr;
            for (std::size_t tries = 0; tries < slots.size() && !target; ++tries) {
                const Slot& slot =
                    slots[static_cast<std::size_t>(volleyShots * 7 + tries) % slots.size()];
                UnitBase* unit = slot.unit.Get();
                if (slot.player == atTheirs || !unit || unit->IsDie()) continue;
                GameObject* body = unit->GetGameObject();
                target = atTheirs ? static_cast<HealthBase*>(body->GetComponent<EnemyHealth>())
                                  : static_cast<HealthBase*>(body->GetComponent<PlayerHealth>());
            }
            if (!target) return;
            BulletBase* original = BulletTemplate(scenes, TowerType::Axe, !atTheirs);
            const glm::vec3 aim = target->GetTransform()->Position();
            // Dropping from above its own side, as a lobbed shot does: it meets its target, not
            // the first of the crowd in front of it, after a flight like a tower's.
            const glm::vec3 from(aim.x, 9.0f, aim.z + (atTheirs ? -4.0f : 4.0f));
            GameObject* copy =
                Spawn(original->GetGameObject(), from, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            auto* shot = copy ? copy->GetComponent<BulletBase>() : nullptr;
            if (!shot) return;
            shot->_source = "Axe";
            shot->SetTarget(target);
            shot->SetDmg(original->Damage());
            shot->SetCanUseBullet();
            volley[k] = shot;
            ++volleyShots;
        }
    }

    void ReplaceTowers() {
        const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
        bool placed = false;
        for (TowerSlot& slot : towers) {
            if (const TowerBase* t = slot.tower.Get(); t && !TowerFallen(*t)) continue;
            GameObject* copy =
                Instantiate(engine->Scenes().Templates().Find(slot.id), slot.at, none);
            auto* tower = copy->GetComponent<TowerBase>();
            tower->SetupTowerWithParams(slot.level, false);
            if (auto* mine = dynamic_cast<Tower*>(tower)) BuildingManager::Instance->AddTower(mine);
            if (auto* theirs = dynamic_cast<EnemyTower*>(tower)) {
                for (GridCell* cell : cells) {
                    if (glm::distance(cell->GetTransform()->Position(), slot.at) < 1.0f)
                        cell->_towerType = theirs;
                }
            }
            slot.tower = tower;
            placed = true;
            ++towersReplaced;
        }
        if (placed) BuildingManager::Instance->UpdateNavmesh();
    }
    static bool TowerFallen(const TowerBase& t) {
        if (const auto* mine = dynamic_cast<const Tower*>(&t))
            return !mine->GetPlayerHealth() || mine->GetPlayerHealth()->IsDie();
        const auto* theirs = dynamic_cast<const EnemyTower*>(&t);
        return !theirs || !theirs->GetEnemyHealth() || theirs->GetEnemyHealth()->IsDie();
    }

    // Fifteen towers a side (the twelve cells and three before the castle) that the units
    // besiege and fell, replaced between ticks as the units are; units that fall to the towers;
    // and sixty more shots always in flight at units of both sides. The opponent's decision
    // maker runs, kept short of money.
    void AddFight() {
        Scene& scene = *engine->Scenes().ActiveScene();
        const char* kinds[] = {"axe", "plate", "stick", "wok", "grill"};
        int n = 0;
        auto place = [&](const std::string& side, const glm::vec3& at) {
            towers.push_back({nullptr, side + kinds[n % 5], at, 1 + (n * 3) % 7});
            ++n;
        };
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                const glm::vec3 at(-7.5f + 5.0f * static_cast<float>(col), 0.0f,
                                   -20.5f + 5.0f * static_cast<float>(row));
                place("tower.", at);
                place("enemy_tower.", {-at.x, 0.0f, -at.z});
            }
        }
        for (int col = 0; col < 3; ++col) {
            const float x = -7.5f + 7.5f * static_cast<float>(col);
            place("tower.", {x, 0.0f, -24.0f});
            place("enemy_tower.", {-x, 0.0f, 24.0f});
        }
        scene.FindObjectsOfType(cells);
        ReplaceTowers();
        // The bases stand, so the match never ends; towers and units fall as they would.
        for (HealthBase* h :
             {static_cast<HealthBase*>(PlayerBotSpawner::Instance->_enemyBase->GetGameObject()
                                           ->GetComponent<EnemyHealth>()),
              static_cast<HealthBase*>(EnemySpawnManager::Instance->_playerBase->GetGameObject()
                                           ->GetComponent<PlayerHealth>())}) {
            if (h) h->Setup(1e12f);
        }
        PrewarmPool();
        volley.resize(kBulletsInFlight);
        TopUpVolley();
        for (int i = 0; i < kFightWarmUpTicks; ++i) {
            engine->Tick();
            Replace();
        }
        replaced = 0;
        towersReplaced = 0;
    }

    // The scene's pool grows on first use to the most bullets and bursts in flight at once;
    // grown here, as a longer fight would grow it, so the measured ticks see its steady state.
    void PrewarmPool() {
        SceneManager& scenes = engine->Scenes();
        const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
        std::vector<GameObject*> copies;
        for (const char* kind : {"axe", "plate", "stick", "wok"}) {
            for (const std::string prefix : {"bullet.", "enemy_bullet.", "hit."}) {
                GameObject* original = scenes.Templates().Find(prefix + kind);
                for (int i = 0; i < kPooledCopies; ++i)
                    copies.push_back(Spawn(original, {0.0f, -100.0f, 0.0f}, none));
            }
        }
        for (GameObject* copy : copies)
            Despawn(copy);
        scenes.ActiveScene()->FlushDestroys();
        // The floating numbers likewise: units striking towers keep well over a hundred up at
        // once. These fade within the warm-up.
        for (int i = 0; i < kFloatingNumbers; ++i)
            DynamicScreen::Instance->ShowFloatingText({0.0f, 0.0f, 0.0f}, "0", glm::vec4(1.0f),
                                                      i % 4 == 0);
    }
};

// The raw sequence a unit's road query wraps: both ends onto the mesh, the corridor, the corners.
int RawRoads(const Battle& b, dtPolyRef* polys, float* corners) {
    int total = 0;
    for (const Battle::Slot& slot : b.slots) {
        const UnitBase* unit = slot.unit.Get();
        if (!unit || unit->IsDie()) continue;
        total += bench::RawDetourPath(*b.surface, unit->GetTransform()->Position(), slot.goal,
                                      polys, corners);
    }
    return total;
}

// The scene's colliders in a bare btCollisionWorld, the units' ones following the units: what
// one step of the same bodies costs Bullet alone.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // The game's broadphase, over the field's bounds.
    bt32BitAxisSweep3 broadphase{btVector3(-1000, -1000, -1000), btVector3(1000, 1000, 1000)};
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Bullets of the tick may be gone by the next step: their bodies stay where they were.
    std::vector<std::pair<btCollisionObject*, Ref<Collider>>> moving;

    explicit RawWorld(Scene& scene) {
        std::vector<Collider*> colliders;
        scene.FindObjectsOfType(colliders);
        for (const Collider* c : colliders) {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->Shape() == ColliderShape::Box) {
                const glm::vec3 h = c->Size() * 0.5f;
                shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
            } else {
                shapes.push_back(std::make_unique<btSphereShape>(c->Radius()));
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            Place(*object, *c);
            const bool body = c->GetComponent<Rigidbody>() != nullptr;
            // The game's collision filter: a group per layer and kind (body or not), met only by
            // the layers its mask names, and two colliders without bodies never.
            int mask = btBroadphaseProxy::DefaultFilter;
            for (int layer = 0; layer < Collider::kLayerCount; ++layer) {
                if (!(c->LayerMask() & Collider::LayerBit(layer))) continue;
                mask |= GroupBit(layer, true);
                if (body) mask |= GroupBit(layer, false);
            }
            world.addCollisionObject(object.get(), GroupBit(c->Layer(), body), mask);
            if (body) moving.emplace_back(object.get(), const_cast<Collider*>(c));
            objects.push_back(std::move(object));
        }
    }
    ~RawWorld() {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }
    static int GroupBit(int layer, bool body) { return 1 << (1 + 2 * layer + (body ? 1 : 0)); }
    static void Place(btCollisionObject& object, const Collider& c) {
        const glm::vec3 p = c.WorldCenter();
        object.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    void Step() {
        for (auto& [object, collider] : moving) {
            if (const Collider* c = collider.Get()) Place(*object, *c);
        }
        world.performDiscreteCollisionDetection();
    }
};

// One battle tick, interleaved with the raw queries (and a raw Bullet step of the same bodies)
// for ratios on a noisy machine.
void BM_UnitTick(benchmark::State& state) {
    Battle b;
    RawWorld bullet(*b.engine->Scenes().ActiveScene());
    std::vector<dtPolyRef> polys(256);
    std::vector<float> corners(3 * NavPath::kMaxCorners);
    using Clock = std::chrono::steady_clock;
    Clock::duration tick{}, raw{}, step{};
    long long ticks = 0, allocs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RawRoads(b, polys.data(), corners.data()));
        const auto t1 = Clock::now();
        const long long before = gAllocations.load();
        b.engine->Tick();
        allocs += gAllocations.load() - before;
        const auto t2 = Clock::now();
        bullet.Step();
        const auto t3 = Clock::now();
        raw += t1 - t0;
        tick += t2 - t1;
        step += t3 - t2;
        ++ticks;
    }
    const double stepUs =
        std::chrono::duration<double, std::micro>(step).count() / static_cast<double>(ticks);
    const double tickUs =
        std::chrono::duration<double, std::micro>(tick).count() / static_cast<double>(ticks);
    const double rawUs =
        std::chrono::duration<double, std::micro>(raw).count() / static_cast<double>(ticks);
    state.counters["tick_us"] = tickUs;
    state.counters["raw_us"] = rawUs;
    state.counters["ratio"] = tickUs / rawUs;
    state.counters["bullet_us"] = stepUs;
    state.counters["ratio_with_bullet"] = tickUs / (rawUs + stepUs);
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    state.counters["live"] =
        static_cast<double>(PlayerBotSpawner::Instance->SpawnedBotLinks().size() +
                            EnemySpawnManager::Instance->SpawnedBotLinks().size());
}
BENCHMARK(BM_UnitTick)->Iterations(kMeasuredTicks)->Unit(benchmark::kMicrosecond);

// The battle tick with towers firing and bullets flying, interleaved with the mandated
// reference: the 200 raw road queries and one bare Bullet step of the same bodies.
void BM_BattleTick(benchmark::State& state) {
    Battle b;
    b.AddFight();
    RawWorld bullet(*b.engine->Scenes().ActiveScene());
    std::vector<dtPolyRef> polys(256);
    std::vector<float> corners(3 * NavPath::kMaxCorners);
    using Clock = std::chrono::steady_clock;
    Clock::duration tick{}, reference{};
    long long ticks = 0, allocs = 0;
    const auto searches = b.surface->PathSearches();
    const auto hits = b.surface->CorridorHits();
    const long long shots = b.volleyShots;
    long long quietTicks = 0, quietAllocs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RawRoads(b, polys.data(), corners.data()));
        bullet.Step();
        const auto t1 = Clock::now();
        const long long before = gAllocations.load();
        b.engine->Tick();
        const long long tickAllocs = gAllocations.load() - before;
        allocs += tickAllocs;
        const auto t2 = Clock::now();
        reference += t1 - t0;
        tick += t2 - t1;
        ++ticks;
        // A tick in which nothing fell (nothing to replace after it) is a quiet one.
        const long long fallen = b.replaced + b.towersReplaced;
        b.Replace();
        if (b.replaced + b.towersReplaced == fallen) {
            ++quietTicks;
            quietAllocs += tickAllocs;
        }
    }
    const auto us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(ticks);
    };
    state.counters["searches/tick"] =
        static_cast<double>(b.surface->PathSearches() - searches) / static_cast<double>(ticks);
    state.counters["corridor_hits/tick"] =
        static_cast<double>(b.surface->CorridorHits() - hits) / static_cast<double>(ticks);
    state.counters["quiet_allocs/tick"] =
        static_cast<double>(quietAllocs) / static_cast<double>(quietTicks > 0 ? quietTicks : 1);
    state.counters["quiet_ticks"] = static_cast<double>(quietTicks) / static_cast<double>(ticks);
    state.counters["units_replaced/tick"] =
        static_cast<double>(b.replaced) / static_cast<double>(ticks);
    state.counters["volley_shots/tick"] =
        static_cast<double>(b.volleyShots - shots) / static_cast<double>(ticks);
    state.counters["towers_replaced/tick"] =
        static_cast<double>(b.towersReplaced) / static_cast<double>(ticks);
    state.counters["tick_us"] = us(tick);
    state.counters["reference_us"] = us(reference);
    state.counters["ratio"] = us(tick) / us(reference);
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    std::vector<BulletBase*> bullets;
    b.engine->Scenes().ActiveScene()->FindObjectsOfType(bullets);
    state.counters["bullets"] = static_cast<double>(bullets.size());
    std::vector<TowerBase*> towers;
    b.engine->Scenes().ActiveScene()->FindObjectsOfType(towers);
    state.counters["towers"] = static_cast<double>(towers.size());
    state.counters["live"] =
        static_cast<double>(PlayerBotSpawner::Instance->SpawnedBotLinks().size() +
                            EnemySpawnManager::Instance->SpawnedBotLinks().size());
}
BENCHMARK(BM_BattleTick)
    ->Name("BattleTick")
    ->Iterations(kMeasuredTicks)
    ->Unit(benchmark::kMicrosecond);

// The reference alone, on the same field with the same bodies.
void BM_BattleReference(benchmark::State& state) {
    Battle b;
    b.AddFight();
    RawWorld bullet(*b.engine->Scenes().ActiveScene());
    std::vector<dtPolyRef> polys(256);
    std::vector<float> corners(3 * NavPath::kMaxCorners);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawRoads(b, polys.data(), corners.data()));
        bullet.Step();
    }
}
BENCHMARK(BM_BattleReference)->Name("BattleReference")->Unit(benchmark::kMicrosecond);

Magic MagicOf(MagicType type) {
    Magic m;
    m.Name = "Bench";
    m.MagicType = type;
    m.DestinationType = DestinationType::Field;
    m.MagicCountType = MagicCountType::All;
    m.PowerMultiplier = 1;
    m.SpeedMultiplier = 1.2f;
    m.FirerateMultiplier = 0.8f;
    m.BuffDuration = 60.0f;  // running through the whole measurement
    return m;
}

void BM_MagicTick(benchmark::State& state) {
    Battle b;
    const Magic casts[] = {MagicOf(MagicType::BuffSpeed), MagicOf(MagicType::BuffFirerate),
                           MagicOf(MagicType::Power)};
    for (const Magic& m : casts) {
        PlayerMagicManager::Instance->UseCurrentMagic(m);
        EnemyMagicManager::Instance->UseCurrentMagic(m);
    }
    // The enrage bursts play out and the sparks reach their steady count.
    for (int i = 0; i < kWarmUpTicks; ++i)
        b.engine->Tick();
    long long ticks = 0, allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        b.engine->Tick();
        allocs += gAllocations.load() - before;
        ++ticks;
    }
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    state.counters["speed"] = PlayerBuffManager::Instance->CurrentSpeedMultiplier();
    // Faster units reach the far base within the run: neither that nor magic allocates.
    state.counters["live"] =
        static_cast<double>(PlayerBotSpawner::Instance->SpawnedBotLinks().size() +
                            EnemySpawnManager::Instance->SpawnedBotLinks().size());
}
BENCHMARK(BM_MagicTick)->Iterations(kMeasuredTicks)->Unit(benchmark::kMicrosecond);

// The reference alone: the 200 raw road queries of the same field.
void BM_UnitReference(benchmark::State& state) {
    Battle b;
    std::vector<dtPolyRef> polys(256);
    std::vector<float> corners(3 * NavPath::kMaxCorners);
    for (auto _ : state)
        benchmark::DoNotOptimize(RawRoads(b, polys.data(), corners.data()));
}
BENCHMARK(BM_UnitReference)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ps::bench::CountLibraryAllocations();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
