// pantry-siege: the game. Parses the command line, loads the content, opens the store, builds
// the engine and hands it to the runner: headless (as fast as the CPU allows) or in a window
// (real time decides the ticks). The exit code says how the run ended (command_line.h).
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "combat/units/spawners.h"
#include "content/check_content_command.h"
#include "content/content.h"
#include "main/command_line.h"
#include "main/demo_scene.h"
#include "main/game_runner.h"
#include "main/game_setup.h"
#include "main/ui_dump.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer_pick.h"
#include "platform/render/ui_tree_painter.h"
#include "platform/services/services.h"
#include "platform/store/store.h"
#include "platform/trace/trace.h"
#include "harness/autoplay.h"
#include "scenes/entry_scene.h"
#include "tutorial/tutorial_keys.h"

#ifdef __EMSCRIPTEN__
// The page's view of the store (web/page_pre.js): the smoke test reads a value after a reload
// and writes one to read back. The store comes from the page, which got it from main.
extern "C" EMSCRIPTEN_KEEPALIVE int ps_web_store_get_int(ps::Store* store, const char* key,
                                                         int fallback) {
    return store->GetInt(key, fallback);
}
extern "C" EMSCRIPTEN_KEEPALIVE int ps_web_store_has_key(ps::Store* store, const char* key) {
    return store->HasKey(key) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int ps_web_store_set_int(ps::Store* store, const char* key,
                                                         int value) {
    store->SetInt(key, value);
    return store->Flush() ? 1 : 0;
}
#endif

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
void OnStopSignal(int) {
    gStopSignal = 1;
}

// SDL falls back to an invisible off-screen driver when there is no display; a player would
// see nothing, so that counts as no display unless SDL_VIDEODRIVER asked for it.
bool OpenDisplay() {
#ifdef __EMSCRIPTEN__
    // The page's canvas is the display.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    std::fprintf(stderr, "pantry-siege: cannot start SDL in the page: %s\n", SDL_GetError());
    return false;
#endif
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const bool hinted = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    const bool ok = (chosen || hinted) && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    const std::string driver = ok && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (ok && (chosen || (driver != "offscreen" && driver != "dummy"))) return true;
    std::fprintf(stderr, "pantry-siege: no display found (set DISPLAY, or run with --headless)\n");
    if (ok) SDL_Quit();
    return false;
}

// Models without colliders are still tapped: the whole model, so its root object.
void TapRenderedModels(ps::InputSystem& input) {
    input.SetFallbackRaycaster(
        [](const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
            ps::GameObject* hit = ps::RaycastRenderers(origin, direction, maxDistance);
            ps::Transform* t = hit ? hit->GetTransform() : nullptr;
            while (t && t->Parent())
                t = t->Parent();
            return t ? t->GetGameObject() : nullptr;
        },
        ps::RenderedCentre);
}

// Runs the game on an opened store; returns the exit code of the run itself.
int RunGame(const ps::Options& options, ps::Content& content, ps::Store& store,
            const std::filesystem::path& dataDir, ps::InputScript script) {
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    ps::Log::Info("seed {}", seed);

#ifdef __EMSCRIPTEN__
    // The browser runs the frames after this returns (GameRunner::RunWindowed), so what they
    // reach lives on the heap for the life of the page.
    ps::Engine& engine = *new ps::Engine();
#else
    ps::Engine engine;
#endif
    engine.GetRandom().Seed(seed);
    engine.SetStore(&store);
    ps::InstallEngineSystems(engine, {options.headless, dataDir});
    ps::Services::Of(engine)->RunStartupHooks(engine);
    auto* input = engine.GetSystem<ps::InputSystem>();
    input->SetScript(std::move(script));
    // A script's `send FOOD` puts one opponent unit of that food on the field.
    input->SetScriptSender([](const std::string& food) {
        return ps::EnemySpawnManager::Instance &&
               ps::EnemySpawnManager::Instance->SendFromScript(food);
    });
    TapRenderedModels(*input);
    auto* render = engine.AddSystem(std::make_unique<ps::RenderSystem>());
#ifdef __EMSCRIPTEN__
    ps::UiTreePainter& uiTree = *new ps::UiTreePainter(engine, render->Sprites());
#else
    ps::UiTreePainter uiTree(engine, render->Sprites());
#endif
    render->AddPainter(&uiTree);
    ps::MatchTrace* trace = nullptr;
    if (!options.trace.empty()) {
        std::string error;
        auto opened = ps::MatchTrace::Open(engine, options.trace, error);
        if (!opened) {
            std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
            return ps::kExitStartupFailed;
        }
        trace = engine.AddSystem(std::move(opened));
        trace->SetStatePeriod(60);  // a state hash once a second of play
    }
    ps::RegisterEntryScene(engine.Scenes(), content);
    ps::RegisterDemoScene(engine, {options.demoUnits});
    if (const auto policy = ps::ParseAutoplayPolicy(options.autoplay))
        ps::InstallAutoplay(engine, *policy);

    ps::UiDumper dumper(engine, render->Sprites(), options.uiDumps);
    if (std::string error; !dumper.Open(error)) {
        std::fprintf(stderr, "pantry-siege: --ui-dump: %s\n", error.c_str());
        return ps::kExitStartupFailed;
    }

    int rc = ps::kExitOk;
    ps::GameRunner runner(engine, {options.ticks, &gStopSignal});
    runner.SetAfterTick([&dumper] { dumper.AfterTick(); });
    // The window comes first, so the first scene is built with the real renderer.
    if (!options.headless && !runner.OpenWindow(*input)) return ps::kExitStartupFailed;
    if (!engine.Scenes().LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "pantry-siege: --scene '%s': no such scene\n", options.scene.c_str());
        rc = ps::kExitBadInput;
    } else if (options.headless) {
        runner.RunHeadless();
    } else {
        const ps::WindowedResult r = runner.RunWindowed(*input, options.screenshots);
        if (!r.opened || r.screenshotsMissed) rc = ps::kExitStartupFailed;
        if (r.screenshotsFailed) rc = ps::kExitWriteFailed;
    }
    for (const auto& [tick, file] : dumper.Pending()) {
        ps::Log::Error("UI dump {} at tick {} was never written", file, tick);
        if (rc == ps::kExitOk) rc = ps::kExitStartupFailed;
    }
    if (dumper.Failed()) rc = ps::kExitWriteFailed;
    engine.Shutdown();
    ps::Log::Info("quitting after {} ticks", engine.GetTime().FrameCount());
    // The services have logged the file and the reason.
    if (ps::Services::Of(engine)->WriteFailed()) rc = ps::kExitWriteFailed;
    // The trace's last lines come from the shutdown's quit notifications.
    if (trace && !trace->Close()) rc = ps::kExitWriteFailed;
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    const ps::CommandLine commandLine = ps::ParseCommandLine(argc, argv, ps::kEntrySceneName);
    if (commandLine.exitCode) return *commandLine.exitCode;
    const ps::Options& options = commandLine.options;
    ps::InputScript::ParseResult script;
    if (!options.script.empty()) {
        script = ps::InputScript::Load(options.script);
        if (!script.Ok()) {
            std::fprintf(stderr, "pantry-siege: %s\n", script.error.c_str());
            return ps::kExitBadInput;
        }
    }

    const std::filesystem::path contentDir = options.checkContent && !options.checkContent->empty()
                                                 ? std::filesystem::path(*options.checkContent)
                                                 : ps::DefaultContentDir();
    if (options.checkContent) return ps::CheckContentCommand(contentDir);
    // Bad content stops start-up before anything opens.
    const ps::ContentLoadResult content = ps::LoadContent(contentDir);
    if (!content.content) return ps::ReportContentFaults(content.faults, contentDir, std::cerr);
    const std::size_t levels = content.content->Levels.Levels.size();
    if (options.level && *options.level > levels) {
        std::fprintf(stderr, "pantry-siege: --level '%llu': expected a level from 1 to %zu\n",
                     static_cast<unsigned long long>(*options.level), levels);
        return ps::kExitBadInput;
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Past a file-size limit a write fails with EFBIG and the store says so; the default
    // action would kill the game instead.
    std::signal(SIGXFSZ, SIG_IGN);

    if (!options.headless && !OpenDisplay()) return ps::kExitStartupFailed;

    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? ps::Store::DefaultDataDir()
                                              : std::filesystem::path(options.dataDir);
    ps::Store::OpenResult opened = ps::Store::Open(dataDir);
    int rc = ps::kExitStartupFailed;
    if (opened.store && options.level) {
        opened.store->SetInt("LEVEL_KEY", static_cast<int>(*options.level) - 1);
        opened.store->Flush();
    }
    if (opened.store && !options.tutorials.empty()) {
        ps::SetTutorialsDone(*opened.store, options.tutorials == "done");
    }
    if (!opened.store) {
        std::fprintf(stderr, "pantry-siege: %s\n", opened.error.c_str());
    } else {
#ifdef __EMSCRIPTEN__
        EM_ASM({ Module['psStore'] = $0; }, opened.store.get());
#endif
        rc = RunGame(options, *content.content, *opened.store, dataDir, std::move(script.script));
        // The store has logged why; this line says what it costs the player.
        if (!opened.store->Flush()) {
            ps::Log::Error("the final save to {} failed: this run's progress is not stored",
                           opened.store->Path().string());
            rc = ps::kExitWriteFailed;
        } else if (opened.store->HasLostWrites()) {
            ps::Log::Error("not everything of this run reached {} (said above): the run failed",
                           opened.store->Path().string());
            rc = ps::kExitWriteFailed;
        }
    }
    if (!options.headless) SDL_Quit();
    return rc;
}
