// pantry-siege: the game. Parses the command line, opens the store, builds the engine and runs
// it headless (as fast as the CPU allows) or in a window (real time decides the ticks).
#include <SDL.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/match_trace.h"
#include "content/check_content_command.h"
#include "content/content.h"
#include "main/demo_scene.h"
#include "main/entry_scene.h"
#include "main/game_setup.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer_pick.h"
#include "platform/render/ui_tree_painter.h"
#include "platform/render/window.h"
#include "platform/services/services.h"
#include "platform/store/store.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
void OnStopSignal(int) {
    gStopSignal = 1;
}

struct Options {
    bool headless = false;
    std::optional<long long> ticks;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::optional<std::string> checkContent;  // set (maybe empty) by --check-content [DIR]
    std::vector<std::string> screenshotSpecs;
    std::multimap<long long, std::string> screenshots;  // tick -> PNG file
    std::string script;
    std::string scene = ps::kEntrySceneName;
    int demoUnits = 14;
    std::string trace;
};

// "TICK:FILE.png" into `options.screenshots`; false with a message naming the bad value.
bool ParseScreenshots(Options& options) {
    for (const std::string& shot : options.screenshotSpecs) {
        const auto colon = shot.find(':');
        long long tick = 0;
        const char* end = shot.data() + (colon == std::string::npos ? shot.size() : colon);
        const auto [ptr, ec] = std::from_chars(shot.data(), end, tick);
        const std::string file = colon == std::string::npos ? "" : shot.substr(colon + 1);
        if (colon == std::string::npos || ec != std::errc{} || ptr != end || tick < 1 ||
            file.empty()) {
            std::fprintf(stderr,
                         "pantry-siege: --screenshot '%s': expected TICK:FILE.png with TICK a "
                         "whole number from 1\n",
                         shot.c_str());
            return false;
        }
        if (options.ticks && tick > *options.ticks) {
            std::fprintf(stderr,
                         "pantry-siege: --screenshot '%s': tick %lld comes after the last tick "
                         "(--ticks %lld)\n",
                         shot.c_str(), tick, *options.ticks);
            return false;
        }
        options.screenshots.emplace(tick, file);
    }
    return true;
}

bool Done(const ps::Engine& engine, const Options& options) {
    if (gStopSignal || engine.QuitRequested()) return true;
    return options.ticks && static_cast<long long>(engine.GetTime().FrameCount()) >= *options.ticks;
}

void RunHeadless(ps::Engine& engine, const Options& options) {
    while (!Done(engine, options))
        engine.Tick();
}

// Real time paces the ticks; each frame draws the state after its last tick. A frame is drawn
// right after each screenshot tick, so the picture is of exactly that tick.
int RunWindowed(ps::Engine& engine, Options& options, ps::InputSystem& input) {
    std::string error;
    std::unique_ptr<ps::Window> window = ps::Window::Open({}, error);
    auto* render = engine.GetSystem<ps::RenderSystem>();
    std::unique_ptr<ps::GlRenderer> gl =
        window ? ps::GlRenderer::Create(render->Sprites(), error) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
        return 1;
    }
    ps::GlRenderer* renderer = gl.get();
    {
        // Pointer events come in window points; later sizes arrive as window events.
        int w = 0, h = 0;
        SDL_GetWindowSize(window->Handle(), &w, &h);
        ps::CanvasViewport viewport = input.Viewport();
        viewport.windowSize = {static_cast<float>(w), static_cast<float>(h)};
        input.SetViewport(viewport);
    }
    render->SetRenderer(std::move(gl));
    ps::Log::Info("window: GL renderer on {}, vsync {}", "OpenGL 3.3 core",
                  window->VsyncOn() ? "on" : "off");

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const std::uint64_t begin = SDL_GetPerformanceCounter();
    std::uint64_t last = begin;
    std::uint64_t frames = 0;
    long long drawCalls = 0;
    double owed = 0.0;
    int failures = 0;
    while (!Done(engine, options)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) engine.Quit();
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine.NotifyFocus(true);
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine.NotifyFocus(false);
            ps::HandleSdlEvent(input, event);
        }
        const std::uint64_t now = SDL_GetPerformanceCounter();
        owed += static_cast<double>(now - last) / frequency;
        last = now;
        const double tick = engine.GetTime().UnscaledDeltaTime();
        // At most a few ticks per frame: after a stall the game slows instead of spiralling.
        for (int i = 0; i < 5 && owed >= tick && !Done(engine, options); ++i) {
            engine.Tick();
            owed -= tick;
            if (options.screenshots.count(static_cast<long long>(engine.GetTime().FrameCount())))
                break;
        }
        if (owed > tick) owed = tick;
        const ps::PixelRect view = window->GameView();
        const glm::ivec2 drawable = window->DrawableSize();
        renderer->SetViewport(view, drawable.x, drawable.y);
        render->Render(engine.Scenes().ActiveScene());
        ++frames;
        drawCalls += render->LastFrame().drawCalls;
        const auto shots =
            options.screenshots.equal_range(static_cast<long long>(engine.GetTime().FrameCount()));
        for (auto it = shots.first; it != shots.second; ++it) {
            if (renderer->SaveScreenshot(it->second, error)) {
                ps::Log::Info("tick {}: screenshot {} ({}x{})", it->first, it->second, view.w,
                              view.h);
            } else {
                ps::Log::Error("tick {}: {}", it->first, error);
                ++failures;
            }
        }
        options.screenshots.erase(shots.first, shots.second);
        window->Swap();
    }
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - begin) / frequency;
    const auto ticks = engine.GetTime().FrameCount();
    const ps::FrameStats& f = render->LastFrame();
    ps::Log::Info(
        "windowed: {} ticks and {} frames in {:.2f} s: {:.1f} ticks/s, {:.1f} frames/s; "
        "{:.1f} draw calls per frame (last frame: {} draw calls, {} mesh instances in {} batches, "
        "{} shadows, {} particles)",
        ticks, frames, seconds, ticks / seconds, frames / seconds,
        frames ? static_cast<double>(drawCalls) / frames : 0.0, f.drawCalls, f.meshInstances,
        f.batches, f.shadows, f.particles);
    render->SetRenderer(std::make_unique<ps::NullRenderer>());
    for (const auto& [tick, file] : options.screenshots) {
        ps::Log::Error("screenshot {} at tick {} was never taken", file, tick);
        ++failures;
    }
    return failures ? 1 : 0;
}

// SDL falls back to an invisible off-screen driver when there is no display; a player would
// see nothing, so that counts as no display unless SDL_VIDEODRIVER asked for it.
bool OpenDisplay() {
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const bool hinted = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    const bool ok = (chosen || hinted) && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    const std::string driver = ok && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (ok && (chosen || (driver != "offscreen" && driver != "dummy"))) return true;
    std::fprintf(stderr, "pantry-siege: no display found (set DISPLAY, or run with --headless)\n");
    if (ok) SDL_Quit();
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pantry Siege: a lane-battle game on a kitchen counter."};
    Options options;
    app.add_flag("--headless", options.headless, "Run without a window, audio or real-time pacing");
    app.add_option("--ticks", options.ticks, "Run this many ticks, then quit cleanly")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed,
                   "Seed of the random generator (default: a fresh one, logged)");
    app.add_option("--data-dir", options.dataDir,
                   "Where the save file lives (default: $XDG_DATA_HOME/pantry-siege)");
    app.add_option("--check-content", options.checkContent,
                   "Check the content (default: the game's content folder) and exit: 0 if "
                   "sound, 2 if not")
        ->expected(0, 1);
    app.add_option(
        "--screenshot", options.screenshotSpecs,
        "Write the frame of tick TICK as a PNG (TICK:FILE.png; repeatable; windowed only)");
    app.add_option(
        "--script", options.script,
        "Play the timed taps of this file (lines: TICK tap X Y | tap-ui NAME | tap-object NAME "
        "| down X Y | move X Y | up X Y)");
    app.add_option("--scene", options.scene,
                   "The scene to start in (default: the entry scene; try Demo)");
    app.add_option("--demo-units", options.demoUnits,
                   "Walking foods in the demo scene (default 14: each kind once per side)")
        ->check(CLI::Range(0, 5000));
    app.add_option("--trace", options.trace,
                   "Write the match's main events to FILE, one JSON object a line");
    CLI11_PARSE(app, argc, argv);
    if (!ParseScreenshots(options)) return 2;
    if (options.headless && !options.screenshots.empty()) {
        std::fprintf(
            stderr,
            "pantry-siege: --screenshot needs a window (the headless run draws no pixels)\n");
        return 2;
    }
    ps::InputScript::ParseResult script;
    if (!options.script.empty()) {
        script = ps::InputScript::Load(options.script);
        if (!script.Ok()) {
            std::fprintf(stderr, "pantry-siege: %s\n", script.error.c_str());
            return 2;
        }
    }

    const std::filesystem::path contentDir = options.checkContent && !options.checkContent->empty()
                                                 ? std::filesystem::path(*options.checkContent)
                                                 : ps::DefaultContentDir();
    if (options.checkContent) return ps::CheckContentCommand(contentDir);
    // Bad content stops start-up before anything opens.
    const ps::ContentLoadResult content = ps::LoadContent(contentDir);
    if (!content.content) return ps::ReportContentFaults(content.faults, contentDir, std::cerr);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Past a file-size limit a write fails with EFBIG and the store says so; the default
    // action would kill the game instead.
    std::signal(SIGXFSZ, SIG_IGN);

    if (!options.headless && !OpenDisplay()) return 1;

    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? ps::Store::DefaultDataDir()
                                              : std::filesystem::path(options.dataDir);
    ps::Store::OpenResult opened = ps::Store::Open(dataDir);
    if (!opened.store) {
        std::fprintf(stderr, "pantry-siege: %s\n", opened.error.c_str());
        if (!options.headless) SDL_Quit();
        return 1;
    }

    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    ps::Log::Info("seed {}", seed);

    int rc = 0;
    {
        ps::Engine engine;
        engine.GetRandom().Seed(seed);
        engine.SetStore(opened.store.get());
        ps::InstallEngineSystems(engine, {options.headless, dataDir});
        ps::Services::Of(engine)->RunStartupHooks(engine);
        auto* input = engine.GetSystem<ps::InputSystem>();
        input->SetScript(std::move(script.script));
        // Models without colliders are still tapped: the whole model, so its root object.
        input->SetFallbackRaycaster(
            [](const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
                ps::GameObject* hit = ps::RaycastRenderers(origin, direction, maxDistance);
                ps::Transform* t = hit ? hit->GetTransform() : nullptr;
                while (t && t->Parent())
                    t = t->Parent();
                return t ? t->GetGameObject() : nullptr;
            },
            ps::RenderedCentre);
        auto* render = engine.AddSystem(std::make_unique<ps::RenderSystem>());
        ps::UiTreePainter uiTree(engine, render->Sprites());
        render->AddPainter(&uiTree);
        if (!options.trace.empty()) {
            std::string error;
            auto trace = ps::MatchTrace::Open(engine, options.trace, error);
            if (!trace) {
                std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
                if (!options.headless) SDL_Quit();
                return 1;
            }
            engine.AddSystem(std::move(trace));
        }
        ps::RegisterEntryScene(engine.Scenes(), *content.content);
        ps::RegisterDemoScene(engine, {options.demoUnits});
        if (!engine.Scenes().LoadSceneNow(options.scene)) {
            std::fprintf(stderr, "pantry-siege: --scene '%s': no such scene\n",
                         options.scene.c_str());
            rc = 2;
        } else if (options.headless) {
            RunHeadless(engine, options);
        } else {
            rc = RunWindowed(engine, options, *input);
        }
        engine.Shutdown();
        ps::Log::Info("quitting after {} ticks", engine.GetTime().FrameCount());
    }
    opened.store->Flush();
    if (!options.headless) SDL_Quit();
    return rc;
}
