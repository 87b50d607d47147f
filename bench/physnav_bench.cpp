// Physics, navigation and animation costs, each beside the raw library work it wraps. Heap
// allocations are counted by the replaced global operator new of alloc_counter, and Bullet's,
// Recast's and Detour's own allocators (plain malloc underneath) are routed through the same count.
#include <chrono>
#include <cstdlib>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include "content/content.h"

#include "alloc_counter.h"
#include "content/content.h"
#include "library_allocs.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/physics_world.h"
#include "platform/random/random.h"
#include "raw_detour.h"

namespace {

using namespace ps;
using ps::bench::gAllocations;

// The battle field: 20 × 40 m, five 4 m build cells across; 24 towers with 2.5 m footprints in six
// rows of four, each row leaving a different cell free.
struct Field {
    Engine engine;
    Scene* scene = nullptr;
    NavSystem* nav = nullptr;
    NavSurface* surface = nullptr;
    std::vector<glm::vec3> towerSpots;

    // The ground, its settings and the tower modifiers must all be in place before the single
    // build at the end, so a benchmark that only queries finds a finished mesh. towerSpots is
    // filled even when towers is false, which leaves the field open but the spots known.
    explicit Field(float cellSize = 0.25f, bool monotone = true, bool towers = true) {
        nav = engine.AddSystem(std::make_unique<NavSystem>(engine.GetTime()));
        engine.Scenes().RegisterScene("Field", [](Scene&) {});
        engine.Scenes().LoadSceneNow("Field");
        scene = engine.Scenes().ActiveScene();
        surface = scene->CreateObject("ground")->AddComponent<NavSurface>();
        surface->SetGroundSize({20, 40});
        surface->Settings().cellSize = cellSize;
        surface->Settings().monotone = monotone;
        const float rows[6] = {-14.0f, -10.0f, -6.0f, 6.0f, 10.0f, 14.0f};
        for (int row = 0; row < 6; ++row) {
            for (int cell = 0; cell < 5; ++cell) {
                // The free cell is 0, 2, 4, 1, 3, 0 for rows 0 to 5, so a path has to weave. Cell
                // centres lie at x -8 to 8 in steps of 4. Neighbouring 2.5 m towers leave 1.5 m
                // between them, while a free cell between two towers leaves 8 - 2.5 = 5.5 m.
                if (cell != (row * 2) % 5)
                    towerSpots.push_back({-8.0f + 4.0f * static_cast<float>(cell), 0, rows[row]});
            }
        }
        if (towers) {
            for (const glm::vec3& p : towerSpots) {
                GameObject* t = scene->CreateObject("tower");
                t->GetTransform()->SetPosition(p);
                auto* m = t->AddComponent<NavModifier>();
                // A height of 2 centred at y 1 stands the box on the ground, from 0 to 2.
                m->SetCenter({0, 1, 0});
                m->SetSize({2.5f, 2, 2.5f});
            }
        }
        surface->BuildNavMesh();
    }
};

// The shipped field itself, from the content: every build cell of both sides holds a tower, so
// each side's rows close the lane.
void BM_NavRebuildShippedField(benchmark::State& state) {
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    if (!loaded.content) {
        state.SkipWithError("the shipped content does not load");
        return;
    }
    // A reference into loaded, which therefore has to stay alive for the whole benchmark.
    const FieldLayout& field = loaded.content->Battle.Field;
    Engine engine;
    engine.AddSystem(std::make_unique<NavSystem>(engine.GetTime()));
    engine.Scenes().RegisterScene("Field", [](Scene&) {});
    engine.Scenes().LoadSceneNow("Field");
    Scene* scene = engine.Scenes().ActiveScene();
    auto* surface = scene->CreateObject("ground")->AddComponent<NavSurface>();
    surface->SetGroundSize({field.Width, field.Length});
    // Only the size and the agent radius come from the content; cell size and partitioning keep
    // the surface's defaults, unlike Field, which sets both.
    surface->Settings().agentRadius = field.AgentRadius;
    int towers = 0;
    // The same rows are laid out once at positive z and once at negative z, so the tower count
    // comes to 2 * Rows * Columns.
    for (float mirror : {1.0f, -1.0f}) {
        for (int r = 0; r < field.Rows; ++r) {
            for (int c = 0; c < field.Columns; ++c) {
                GameObject* t = scene->CreateObject("tower");
                // Centres the columns on x = 0: five columns of 4 m would run from (0 - 2) * 4 =
                // -8 to (4 - 2) * 4 = 8.
                const float x =
                    (static_cast<float>(c) - 0.5f * static_cast<float>(field.Columns - 1)) *
                    field.CellSize;
                t->GetTransform()->SetPosition(
                    {x, 0, mirror * (field.FirstRowZ + field.CellSize * static_cast<float>(r))});
                auto* m = t->AddComponent<NavModifier>();
                m->SetCenter({0, 1, 0});
                m->SetSize({field.TowerFootprint, 2, field.TowerFootprint});
                ++towers;
            }
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(surface->BuildNavMesh());
    // With every cell taken the far end cannot be reached: the row blocks.
    NavPath path;
    // Uses the mesh left by the last timed build. Both ends sit on the centre line, 1 m inside the
    // field's edges: a length of 40 gives z -19 to 19.
    surface->CalculatePath({0, 0, -0.5f * field.Length + 1.0f}, {0, 0, 0.5f * field.Length - 1.0f},
                           path);
    state.counters["towers"] = towers;
    state.counters["polygons"] = surface->PolygonCount();
    // Partial means the path stops short of its goal. Any other status, a failed query included,
    // reports 0.
    state.counters["blocked"] = path.Status() == NavPathStatus::Partial ? 1 : 0;
}
BENCHMARK(BM_NavRebuildShippedField)->Unit(benchmark::kMillisecond);

// Start points near the player's end and goals near the opponent's, fixed by a seed.
std::vector<std::pair<glm::vec3, glm::vec3>> Queries(int n) {
    Random r;
    r.Seed(7);
    std::vector<std::pair<glm::vec3, glm::vec3>> out;
    for (int i = 0; i < n; ++i) {
        // Braced lists evaluate their elements from left to right, so the random draws happen in a
        // fixed order and the seed gives the same list on each run. x stays 1 m inside the 20 m
        // wide field, and start and goal are at least 30 m apart along z.
        out.push_back({{r.Range(-9.0f, 9.0f), 0, r.Range(-19.0f, -15.0f)},
                       {r.Range(-9.0f, 9.0f), 0, r.Range(15.0f, 19.0f)}});
    }
    return out;
}

using bench::RawDetourPath;

// The first argument is the cell size in hundredths of a metre, since benchmark arguments are
// integers: 25 becomes 0.25. The second picks the partitioning, nonzero for monotone. Field has
// already built the mesh once, so each timed build is a rebuild of an existing surface.
void BM_NavRebuild(benchmark::State& state) {
    const float cell = static_cast<float>(state.range(0)) / 100.0f;
    Field f(cell, state.range(1) != 0);
    long long allocs = 0, builds = 0;
    for (auto _ : state) {
        // The counter is read right around the build, so allocations made by the setup or by the
        // benchmark library stay out of the figure.
        const long long before = gAllocations.load();
        benchmark::DoNotOptimize(f.surface->BuildNavMesh());
        allocs += gAllocations.load() - before;
        ++builds;
    }
    // A build may allocate; this shows the counter counts.
    state.counters["allocs/build"] = static_cast<double>(allocs) / static_cast<double>(builds);
    state.counters["polygons"] = f.surface->PolygonCount();
    state.SetLabel(state.range(1) ? "monotone" : "watershed");
}
BENCHMARK(BM_NavRebuild)
    ->Args({25, 1})
    ->Args({20, 1})
    ->Args({30, 1})
    ->Args({25, 0})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond);

void BM_PathQueryOurs(benchmark::State& state) {
    Field f;
    const auto queries = Queries(256);
    NavPath path;
    std::size_t i = 0;
    long long complete = 0;
    for (auto _ : state) {
        // The mask wraps the index only because there are exactly 256 queries, a power of two:
        // iteration 256 starts again at query 0. Another count needs another mask.
        const auto& [from, to] = queries[i++ & 255];
        f.surface->CalculatePath(from, to, path);
        // Adds 1 for a path that reaches its goal and 0 for any other, which gives the percentage
        // below.
        complete += path.Status() == NavPathStatus::Complete;
        benchmark::DoNotOptimize(path.CornerCount());
    }
    state.counters["polygons"] = f.surface->PolygonCount();
    state.counters["complete%"] =
        100.0 * static_cast<double>(complete) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQueryOurs)->Unit(benchmark::kMicrosecond);

void BM_PathQueryRawDetour(benchmark::State& state) {
    Field f;
    const auto queries = Queries(256);
    // The sizes are those RawDetourPath writes up to: 256 polygons, and three floats for each
    // corner. Allocating them before the loop keeps the buffers out of the timing.
    std::vector<dtPolyRef> polys(256);
    std::vector<float> corners(3 * NavPath::kMaxCorners);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [from, to] = queries[i++ & 255];
        benchmark::DoNotOptimize(RawDetourPath(*f.surface, from, to, polys.data(), corners.data()));
    }
}
BENCHMARK(BM_PathQueryRawDetour)->Unit(benchmark::kMicrosecond);

// Ours and raw interleaved in blocks on the same mesh and queries, for a ratio on a noisy machine.
void BM_PathQueryRatio(benchmark::State& state) {
    Field f;
    const auto queries = Queries(256);
    std::vector<dtPolyRef> polys(256);
    std::vector<float> corners(3 * NavPath::kMaxCorners);
    NavPath path;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, raw{};
    long long n = 0, allocs = 0;
    // One iteration runs all 256 queries raw and then all 256 through our layer, so a slow spell
    // of the machine tends to hit both sides. The time the library reports covers both blocks
    // together; the cost of one query is in the counters.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const auto& [from, to] : queries)
            benchmark::DoNotOptimize(
                RawDetourPath(*f.surface, from, to, polys.data(), corners.data()));
        const auto t1 = Clock::now();
        // Counts allocations in our block only; the raw block has already finished.
        const long long before = gAllocations.load();
        for (const auto& [from, to] : queries)
            benchmark::DoNotOptimize(f.surface->CalculatePath(from, to, path));
        allocs += gAllocations.load() - before;
        const auto t2 = Clock::now();
        raw += t1 - t0;
        ours += t2 - t1;
        // Each side ran this many queries, so the one total divides both times as well as the
        // allocations.
        n += static_cast<long long>(queries.size());
    }
    const double oursUs =
        std::chrono::duration<double, std::micro>(ours).count() / static_cast<double>(n);
    const double rawUs =
        std::chrono::duration<double, std::micro>(raw).count() / static_cast<double>(n);
    state.counters["ours_us"] = oursUs;
    state.counters["raw_us"] = rawUs;
    // Above 1 our layer costs more than the bare Detour calls; 1.1 means a tenth more.
    state.counters["ratio"] = oursUs / rawUs;
    state.counters["allocs/query"] = static_cast<double>(allocs) / static_cast<double>(n);
}
BENCHMARK(BM_PathQueryRatio)->Unit(benchmark::kMillisecond);

// 200 agents each asking for its road every tick and walking it, as the units do.
void BM_AgentsTick(benchmark::State& state) {
    Field f;
    const auto queries = Queries(200);
    std::vector<NavAgent*> agents;
    // Agents are added in query order, so agent k belongs to queries[k]; the tick and the reset
    // below both rely on that.
    for (const auto& [from, to] : queries) {
        GameObject* o = f.scene->CreateObject("unit");
        o->GetTransform()->SetPosition(from);
        auto* a = o->AddComponent<NavAgent>();
        a->SetSpeed(3.0f);
        a->SetRadius(0.4f);
        agents.push_back(a);
    }
    NavPath path;
    auto tick = [&] {
        for (std::size_t k = 0; k < agents.size(); ++k) {
            // When the query returns false the agent is given no new path.
            if (agents[k]->CalculatePath(queries[k].second, path)) agents[k]->SetPath(path);
        }
        // The system is moved directly instead of through an engine tick, so path queries and
        // agent movement are all that is timed.
        f.nav->MoveAgents(1.0f / 60.0f);
    };
    for (int i = 0; i < 10; ++i)
        tick();  // warm-up
    long long allocs = 0, ticks = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        tick();
        allocs += gAllocations.load() - before;
        ++ticks;
        // At 3 m/s an agent covers 0.05 m a tick, about 30 m in 600 ticks, which is also the
        // shortest distance from a start to a goal along z. Change the speed, the interval or the
        // ranges in Queries together, or agents will stand idle at their goals during timed ticks.
        // The reset comes after the allocation reading, so it adds nothing to that count.
        if (ticks % 600 == 0) {  // back to the start before they all arrive
            state.PauseTiming();
            for (std::size_t k = 0; k < agents.size(); ++k)
                agents[k]->GetTransform()->SetPosition(queries[k].first);
            state.ResumeTiming();
        }
    }
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
}
BENCHMARK(BM_AgentsTick)->Unit(benchmark::kMicrosecond);

// 200 moving bodies (units and bullets) among 30 towers, each with a body box and a range trigger.
struct Battle {
    Engine engine;
    PhysicsWorld* world = nullptr;
    Scene* scene = nullptr;
    std::vector<Rigidbody*> bodies;
    Battle() {
        world = engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.Scenes().RegisterScene("Battle", [](Scene&) {});
        engine.Scenes().LoadSceneNow("Battle");
        scene = engine.Scenes().ActiveScene();
        Random r;
        r.Seed(3);
        for (int i = 0; i < 30; ++i) {
            GameObject* t = scene->CreateObject("tower");
            // Six columns 3 m apart and five rows 6 m apart; i / 6 is integer division. Tower 8 is
            // in column 2 and row 1, at x -1.5 and z -6.
            t->GetTransform()->SetPosition(
                {-7.5f + 3.0f * (i % 6), 0, -12.0f + 6.0f * static_cast<float>(i / 6)});
            auto* body = t->AddComponent<Collider>();
            body->SetShape(ColliderShape::Box);
            body->SetSize({2, 2, 2});
            // The trigger sits on a child object, so each object has a single collider.
            // BM_RawBulletStep relies on this when it takes one collider from each object: 30
            // boxes, 30 triggers and 200 movers make its 260 shapes.
            GameObject* range = scene->CreateObject("range", t->GetTransform());
            auto* trigger = range->AddComponent<Collider>();
            trigger->SetRadius(4.0f);
            trigger->SetTrigger(true);
        }
        for (int i = 0; i < 200; ++i) {
            GameObject* u = scene->CreateObject("unit");
            u->GetTransform()->SetPosition({r.Range(-9.0f, 9.0f), 0.5f, r.Range(-19.0f, 19.0f)});
            // The first 140 are units, the other 60 are bullets; the speed below splits at the
            // same index.
            u->AddComponent<Collider>()->SetRadius(i < 140 ? 0.4f : 0.15f);
            auto* rb = u->AddComponent<Rigidbody>();
            const float speed = i < 140 ? 3.0f : 20.0f;  // units walk, bullets fly
            rb->SetVelocity(glm::vec3(r.Range(-1.0f, 1.0f), 0, r.Range(-1.0f, 1.0f)) * speed);
            bodies.push_back(rb);
        }
    }
    // Keeps them on the field: turn back at the edges (outside the timed step).
    void Bounce() {
        for (Rigidbody* rb : bodies) {
            const glm::vec3 p = rb->GetTransform()->Position();
            glm::vec3 v = rb->Velocity();
            // Turns a body only while it is outside and still heading out. At x 10.3 with v.x 5 it
            // gets -5; if it is still outside on the next call, the sign already points inward and
            // is left alone. Testing the position alone would flip it back and forth at the edge.
            if ((p.x > 10 && v.x > 0) || (p.x < -10 && v.x < 0)) v.x = -v.x;
            if ((p.z > 20 && v.z > 0) || (p.z < -20 && v.z < 0)) v.z = -v.z;
            rb->SetVelocity(v);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Battle b;
    // One simulated second before measuring, so that the first steps with a fresh world are
    // neither timed nor counted.
    for (int i = 0; i < 50; ++i) {
        b.world->Step(0.02f);
        b.Bounce();
    }
    long long allocs = 0, steps = 0, pairs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        b.world->Step(0.02f);
        allocs += gAllocations.load() - before;
        pairs += b.world->TouchingPairCount();
        ++steps;
        // Bounce is taken out of the timing here, and it runs after the allocation reading, so it
        // is out of that count too.
        state.PauseTiming();
        b.Bounce();
        state.ResumeTiming();
    }
    state.counters["allocs/step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The same 260 shapes in a bare btCollisionWorld: what the step costs Bullet alone.
void BM_RawBulletStep(benchmark::State& state) {
    // Serves only as the source of shapes, start positions and velocities; its own physics world
    // is never stepped here.
    Battle b;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // The pointer is borrowed from objects below, while the velocity is a copy that move changes
    // by itself.
    struct Moving {
        btCollisionObject* object;
        glm::vec3 velocity;
    };
    std::vector<Moving> moving;
    for (const auto& o : b.scene->Objects()) {
        auto* c = o->GetComponent<Collider>();
        if (!c) continue;
        if (c->Shape() == ColliderShape::Box) {
            // Bullet takes half extents, so 1 on each axis matches the 2 m boxes Battle creates. A
            // change of size there has to be repeated here.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
        } else {
            shapes.push_back(std::make_unique<btSphereShape>(c->Radius()));
        }
        // Held by unique_ptr so that the address given to the world and to moving stays valid
        // while the vector grows.
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shapes.back().get());
        const glm::vec3 p = c->WorldCenter();
        obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        auto* rb = o->GetComponent<Rigidbody>();
        if (rb) {
            world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
            moving.push_back({obj.get(), rb->Velocity()});
        } else {
            // Leaving the static group out of the mask stops towers and triggers from pairing with
            // each other. With ranges of radius 4 standing 3 m apart, those pairs would otherwise
            // add work on each step.
            world.addCollisionObject(
                obj.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        objects.push_back(std::move(obj));
    }
    // The same motion as ours, bouncing at the edges.
    auto move = [&] {
        for (Moving& m : moving) {
            btTransform t = m.object->getWorldTransform();
            const btVector3 p = t.getOrigin();
            glm::vec3& v = m.velocity;
            if ((p.x() > 10 && v.x > 0) || (p.x() < -10 && v.x < 0)) v.x = -v.x;
            if ((p.z() > 20 && v.z > 0) || (p.z() < -20 && v.z < 0)) v.z = -v.z;
            // The same 0.02 s as the step in BM_PhysicsStep, so a bullet moves up to 0.4 m along
            // an axis. Here the motion and the edge test are part of the timed loop.
            t.setOrigin(p + btVector3(v.x, v.y, v.z) * 0.02f);
            m.object->setWorldTransform(t);
        }
    };
    for (int i = 0; i < 50; ++i) {
        move();
        world.performDiscreteCollisionDetection();
    }
    for (auto _ : state) {
        move();
        world.performDiscreteCollisionDetection();
    }
    // The objects are declared after the world and so are destroyed before it. They have to leave
    // it while still alive, or the world's destructor would go through dangling pointers.
    for (auto& o : objects)
        world.removeCollisionObject(o.get());
}
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond);

// Counts the attack events of the animator benchmark.
class Thrower final : public Component, public AnimationEventReceiver {
    PS_COMPONENT(Thrower)
    long long throws = 0;
    // Returns true for any event name but counts only OnAttack, the event placed on the attack
    // clip below.
    bool OnAnimationEvent(std::string_view method) override {
        throws += method == "OnAttack";
        return true;
    }
};

// 200 animators ticking (one per unit), with a looping event clip on the attackers.
void BM_AnimatorsTick(benchmark::State& state) {
    Engine engine;
    auto* anim = engine.AddSystem(std::make_unique<AnimationSystem>(engine.GetTime()));
    engine.Scenes().RegisterScene("A", [](Scene&) {});
    engine.Scenes().LoadSceneNow("A");
    Scene* scene = engine.Scenes().ActiveScene();
    // One controller is shared by all 200 animators, so its states and clips are built once.
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", AnimationClip::Squash("body", 0.1f, 2.0f))
        .AddState("Walk", AnimationClip::Bob("body", 0.2f, 0.5f))
        .AddState("Attack", AnimationClip::Lunge("body", 0.5f, 1.0f).AddEvent(0.3f, "OnAttack"));
    std::vector<Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        GameObject* u = scene->CreateObject("unit");
        // The clips name their target "body", so each unit needs a child with exactly this name.
        scene->CreateObject("body", u->GetTransform());
        auto* a = u->AddComponent<Animator>();
        a->SetController(controller);
        // Every third unit attacks: 67 attackers (0, 3, ... 198) and 133 walkers.
        a->SetBool(i % 3 == 0 ? "Attack" : "Walk", true);
        u->AddComponent<Thrower>();
        animators.push_back(a);
    }
    for (int i = 0; i < 10; ++i)
        anim->Advance(1.0f / 60.0f);
    long long allocs = 0, ticks = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        anim->Advance(1.0f / 60.0f);
        allocs += gAllocations.load() - before;
        ++ticks;
    }
    state.counters["allocs/tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
}
BENCHMARK(BM_AnimatorsTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any benchmark runs, since memory the libraries took earlier would be
    // missing from the counts.
    ps::bench::CountLibraryAllocations();
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
