// The engine tick with 1,000 objects, each with an updating component and a task that waits
// for game time in a loop: ticks per second, and heap allocations per steady-state tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace {

class Spinner : public ps::Component {
    PS_COMPONENT(Spinner)

    float angle = 0.0f;
    int wakes = 0;
    ps::TaskSlot slot{this};

    void Start() override { slot.Start(Wait()); }
    void Update() override {
        angle += GetTime().DeltaTime();
        GetTransform()->SetLocalRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
    }
    ps::Task Wait() {
        for (;;) {
            // Staggered so a few tasks wake on most ticks.
            co_await ps::WaitSeconds(0.25f + 0.001f * static_cast<float>(wakes % 7));
            ++wakes;
        }
    }
};

void BM_Tick1000(benchmark::State& state) {
    ps::Engine engine;
    engine.Scenes().RegisterScene("Bench", [](ps::Scene& s) {
        for (int i = 0; i < 1000; ++i)
            s.CreateObject("o")->AddComponent<Spinner>();
    });
    engine.Scenes().LoadSceneNow("Bench");
    for (int i = 0; i < 120; ++i)
        engine.Tick();  // warm up: every task has waited and woken
    const long long before = ps::bench::gAllocations.load();
    long long ticks = 0;
    for (auto _ : state) {
        engine.Tick();
        ++ticks;
    }
    const long long allocations = ps::bench::gAllocations.load() - before;
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["allocs_per_tick"] =
        static_cast<double>(allocations) / static_cast<double>(ticks);
}
BENCHMARK(BM_Tick1000)->Unit(benchmark::kMicrosecond);

// The end of a scene with N roots of four objects each (a unit and its parts), as a quit or a
// scene load ends a field full of units: it should grow with N, not with N squared.
void BM_SceneTeardown(benchmark::State& state) {
    const auto roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<ps::Engine>();
        engine->Scenes().RegisterScene("Teardown", [roots](ps::Scene& s) {
            for (int i = 0; i < roots; ++i) {
                ps::GameObject* root = s.CreateObject("unit");
                root->AddComponent<Spinner>();
                for (int k = 0; k < 3; ++k)
                    s.CreateObject("part", root->GetTransform());
            }
        });
        engine->Scenes().LoadSceneNow("Teardown");
        engine->Tick();
        ps::Scene* scene = engine->Scenes().ActiveScene();
        state.ResumeTiming();
        scene->DestroyAll();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneTeardown)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
