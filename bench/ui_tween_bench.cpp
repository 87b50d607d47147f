// The tween phase with 1,000 running tweens, and the UI layout pass over a battle-sized HUD:
// time per call and heap allocations per call in steady state.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace {

// Both totals are cast to double first, so a rare allocation still shows: 5 allocations over 2,000
// calls report 0.0025 where integer division would give 0. The caller must pass at least one call.
void Report(benchmark::State& state, long long calls, long long allocations) {
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations) / static_cast<double>(calls);
}

void BM_Tweens1000(benchmark::State& state) {
    ps::Engine engine;
    engine.AddSystem(std::make_unique<ps::TweenSystem>(engine));
    engine.Scenes().RegisterScene("Bench", [](ps::Scene&) {});
    engine.Scenes().LoadSceneNow("Bench");
    ps::Scene* scene = engine.Scenes().ActiveScene();
    for (int i = 0; i < 1000; ++i) {
        ps::Transform* t = scene->CreateObject("o")->GetTransform();
        // Even indices move and odd ones scale, 500 of each, with different durations and loop
        // types. The loop count of -1 keeps them from finishing, so the load stays at 1,000 tweens
        // however many iterations are run.
        if (i % 2 == 0) {
            ps::tw::LocalMoveY(*t, 2.0f, 1.0f)->SetLoops(-1, ps::LoopType::Yoyo);
        } else {
            ps::tw::LocalScale(*t, 1.5f, 0.7f)->SetLoops(-1, ps::LoopType::Restart);
        }
    }
    // Whatever the first 60 ticks allocate happens before the counter is read, which leaves only
    // the steady state in the result.
    for (int i = 0; i < 60; ++i)
        engine.Tick();
    ps::TweenSystem& tweens = ps::Tweens(engine);
    const long long before = ps::bench::gAllocations.load();
    long long calls = 0;
    for (auto _ : state) {
        // The tween phase is called directly instead of through Tick, so the rest of a frame is
        // not timed.
        tweens.RunTweens();
        ++calls;
    }
    Report(state, calls, ps::bench::gAllocations.load() - before);
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

// Five canvases: two strips, a hand of eight cards with labels, a row of five buttons and 60
// floating labels.
void BuildHud(ps::Scene& s) {
    auto element = [&](ps::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        ps::GameObject* o = s.CreateObject("e", parent ? parent->GetTransform() : nullptr);
        auto* r = o->AddComponent<ps::RectTransform>();
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    };
    // Each of these five canvases holds 12 cards and each card three labels, which makes 60 cards
    // and 180 labels before the button row is added.
    for (int c = 0; c < 5; ++c) {
        ps::GameObject* canvas = s.CreateObject("canvas");
        canvas->AddComponent<ps::Canvas>()->sortingOrder = c;
        for (int i = 0; i < 12; ++i) {
            // Cards are 160 wide but only 90 apart, with x running from -500 to 490, so neighbours
            // overlap by 70.
            ps::GameObject* card = element(canvas, {i * 90.0f - 500.0f, -800.0f}, {160, 220});
            card->AddComponent<ps::Image>()->sprite = "card";
            card->AddComponent<ps::Button>();
            for (int k = 0; k < 3; ++k) {
                ps::GameObject* label = element(card, {0, k * 50.0f - 50.0f}, {150, 40});
                label->AddComponent<ps::Text>()->text = "12.5";
            }
        }
    }
    ps::GameObject* rowCanvas = s.CreateObject("menu");
    rowCanvas->AddComponent<ps::Canvas>();
    ps::GameObject* row = element(rowCanvas, {0, -900}, {1080, 120});
    row->AddComponent<ps::HorizontalLayoutGroup>()->childForceExpandWidth = true;
    for (int i = 0; i < 5; ++i) {
        ps::GameObject* b = element(row, {}, {150, 120});
        b->AddComponent<ps::Image>();
        // Only the middle button gives a positive preferred width, so the group has to lay out
        // unequal children.
        b->AddComponent<ps::LayoutElement>()->preferredWidth = i == 2 ? 150.0f : -1.0f;
    }
}

void BM_UiLayout(benchmark::State& state) {
    ps::Engine engine;
    engine.Scenes().RegisterScene("Bench", BuildHud);
    engine.Scenes().LoadSceneNow("Bench");
    ps::UiTree tree;
    const ps::CanvasViewport viewport;
    // Two builds run before the count starts, which keeps the allocations of the first layouts out
    // of the result.
    tree.Build(engine, viewport);
    tree.Build(engine, viewport);
    const long long before = ps::bench::gAllocations.load();
    long long calls = 0;
    for (auto _ : state) {
        tree.Build(engine, viewport);
        // The hit test is timed together with the build, and DoNotOptimize keeps the compiler from
        // dropping its otherwise unused result.
        benchmark::DoNotOptimize(tree.HitTest({540, 200}));
        ++calls;
    }
    state.counters["elements"] = static_cast<double>(tree.ScreenElements().size());
    Report(state, calls, ps::bench::gAllocations.load() - before);
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
