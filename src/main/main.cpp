// pantry-siege: the game. Parses the command line, loads the content, opens the store, builds
// the engine and hands it to the runner: headless (as fast as the CPU allows) or in a window
// (real time decides the ticks). The exit code says how the run ended (command_line.h).
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "combat/units/spawners.h"
#include "content/check_content_command.h"
#include "content/content.h"
#include "harness/autoplay.h"
#include "main/command_line.h"
#include "main/demo_scene.h"
#include "main/game_runner.h"
#include "main/game_setup.h"
#include "main/replay.h"
#include "main/ui_dump.h"
#include "match/game_loop_manager.h"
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
// Set but left for the next flush, such as the one a hidden page makes.
extern "C" EMSCRIPTEN_KEEPALIVE void ps_web_store_put_int(ps::Store* store, const char* key,
                                                          int value) {
    store->SetInt(key, value);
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

// A run that records a replay, or plays one back (at most one of them).
struct ReplayRun {
    ps::ReplayRecorder* recorder = nullptr;
    ps::ReplayPlayer* player = nullptr;
    std::string file;
};

// The page learns how the run ended (web/page_pre.js); a run that returns from main says so here,
// a browser run that ends in the page's last frame from RunGame's ending.
// --towers: the names between its commas, each a tower card of the content; none (and the line
// that names the first stranger) when one is not.
std::optional<std::vector<std::string>> TowerDeck(const std::string& list,
                                                  const ps::Content& content) {
    std::vector<std::string> deck;
    std::string known;
    for (const ps::TowerData& tower : content.Towers)
        known += (known.empty() ? "" : ", ") + tower.Name;
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        deck.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    for (const std::string& name : deck) {
        const bool found = std::any_of(content.Towers.begin(), content.Towers.end(),
                                       [&name](const ps::TowerData& t) { return t.Name == name; });
        if (!found) {
            std::fprintf(stderr,
                         "pantry-siege: --towers '%s': expected tower names from %s, "
                         "comma-separated ('%s' is none)\n",
                         list.c_str(), known.c_str(), name.c_str());
            return std::nullopt;
        }
    }
    return deck;
}

// Exactly the deck unlocked and chosen; each card keeps its upgrades.
void StoreTowerDeck(ps::Store& store, const ps::Content& content,
                    const std::vector<std::string>& deck) {
    for (const ps::TowerData& tower : content.Towers) {
        ps::TowerData stored = tower;
        stored.Load(store);
        stored.IsOpen = stored.IsSelected =
            std::find(deck.begin(), deck.end(), tower.Name) != deck.end();
        stored.Save(store);
    }
    store.Flush();
}

int ReportExit(int rc) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (Module['psExited']) Module['psExited']($0);
        },
        rc);
#endif
    return rc;
}

// A replay being written ends with the run; one being played back says whether every hash
// matched.
int EndReplay(const ReplayRun& replay, std::uint64_t ticks, std::uint64_t wanted, int rc) {
    if (std::string error; replay.recorder && !replay.recorder->Close(ticks, error)) {
        std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
        rc = ps::kExitWriteFailed;
    }
    if (!replay.player || rc != ps::kExitOk) return rc;
    if (!replay.player->Difference().empty()) {
        std::fprintf(stderr, "pantry-siege: replay %s\n", replay.player->Difference().c_str());
        return ps::kExitReplayDiffers;
    }
    if (ticks < wanted && !gStopSignal) {
        std::fprintf(stderr, "pantry-siege: replay %s: the run stopped at tick %llu of %llu\n",
                     replay.file.c_str(), static_cast<unsigned long long>(ticks),
                     static_cast<unsigned long long>(wanted));
        return ps::kExitReplayDiffers;
    }
    std::fprintf(stderr, "pantry-siege: replay %s: %llu ticks, all %zu hashes match\n",
                 replay.file.c_str(), static_cast<unsigned long long>(ticks),
                 replay.player->Checked());
    return rc;
}

// The end of every run, after its last tick: quit notifications, the trace and any replay
// closed, the save flushed. It runs where the run ends: here natively, from the page's last
// frame in the browser.
int EndRun(ps::Engine& engine, ps::MatchTrace* trace, ps::Store& store, const ReplayRun& replay,
           std::uint64_t wantedTicks, int rc) {
    engine.Shutdown();
    ps::Log::Info("quitting after {} ticks", engine.GetTime().FrameCount());
    // The services have logged the file and the reason (a replay may run without them).
    if (const ps::Services* services = ps::Services::Of(engine);
        services && services->WriteFailed())
        rc = ps::kExitWriteFailed;
    // The trace's last lines come from the shutdown's quit notifications.
    if (trace && !trace->Close()) rc = ps::kExitWriteFailed;
    rc = EndReplay(replay, engine.GetTime().FrameCount(), wantedTicks, rc);
    // The store has logged why; this line says what it costs the player.
    if (!store.Flush()) {
        ps::Log::Error("the final save to {} failed: this run's progress is not stored",
                       store.Path().string());
        rc = ps::kExitWriteFailed;
    } else if (store.HasLostWrites()) {
        ps::Log::Error("not everything of this run reached {} (said above): the run failed",
                       store.Path().string());
        rc = ps::kExitWriteFailed;
    }
    return rc;
}

int WindowedExitCode(const ps::WindowedResult& r) {
    if (r.screenshotsFailed) return ps::kExitWriteFailed;
    if (!r.opened || r.screenshotsMissed) return ps::kExitStartupFailed;
    return ps::kExitOk;
}

// --quit-after-match: the battle's end quits the run; the rest of that tick still stores the
// result, the reward and the level.
void QuitAfterMatch(ps::Engine& engine) {
    engine.Scenes().OnSceneLoaded.Add([&engine] {
        if (ps::GameLoopManager* loop = ps::GameLoopManager::Instance)
            loop->OnGameEnd.Add([&engine] { engine.Quit(); });
    });
}

// Runs the game on an opened store; returns the exit code of the run, its save flushed.
// `options.seed` is set.
int RunGame(const ps::Options& options, ps::Content& content, ps::Store& store,
            const std::filesystem::path& dataDir, ps::InputScript script, ReplayRun replay) {
    const std::uint64_t seed = *options.seed;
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
    engine.SetPlaybackSpeed(options.speed);
    ps::InstallEngineSystems(engine, {options.headless, dataDir, {}});
    // A replay without --data-dir runs without services.
    if (ps::Services* services = ps::Services::Of(engine)) services->RunStartupHooks(engine);
    auto* input = engine.GetSystem<ps::InputSystem>();
    input->SetScript(std::move(script));
    // A script's `send FOOD` puts one opponent unit of that food on the field.
    const ps::InputSystem::ScriptSender send = [](const std::string& food) {
        return ps::EnemySpawnManager::Instance &&
               ps::EnemySpawnManager::Instance->SendFromScript(food);
    };
    if (replay.recorder) {
        input->SetScriptSender(
            [send, &engine, recorder = replay.recorder](const std::string& food) {
                recorder->Send(engine.GetTime().FrameCount(), food);
                return send(food);
            });
    } else {
        input->SetScriptSender(send);
    }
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
            return EndRun(engine, nullptr, store, replay, 0, ps::kExitStartupFailed);
        }
        trace = engine.AddSystem(std::move(opened));
        trace->SetStatePeriod(60);  // a state hash once a second of play
    }
    ps::RegisterEntryScene(engine.Scenes(), content);
    ps::RegisterDemoScene(engine, {options.demoUnits});
    if (const auto policy = ps::ParseAutoplayPolicy(options.autoplay))
        ps::InstallAutoplay(engine, *policy);
    if (options.quitAfterMatch) QuitAfterMatch(engine);

    ps::UiDumper dumper(engine, render->Sprites(), options.uiDumps);
    if (std::string error; !dumper.Open(error)) {
        std::fprintf(stderr, "pantry-siege: --ui-dump: %s\n", error.c_str());
        return ps::kExitStartupFailed;
    }

    int rc = ps::kExitOk;
    // Only a run a person plays follows the window's focus: a scripted, bot, screenshot or
    // counted run is a recording of its inputs, which another window must not pause.
    const bool interactive = options.script.empty() && options.autoplay.empty() &&
                             options.screenshots.empty() && !options.ticks;
    // Linked shaders are kept beside the save, so a later launch skips compiling them.
    const std::filesystem::path programCache =
        dataDir.empty() ? std::filesystem::path() : dataDir / "shader-cache";
    ps::GameRunner runner(engine, {options.ticks, &gStopSignal, interactive, programCache});
    if (replay.recorder) replay.recorder->Attach(engine, *input, runner);
    if (replay.player) replay.player->Attach(engine, *input, runner, send);
    // The UI dump runs after every tick, after what the replay does there.
    ps::RunHooks hooks = runner.Hooks();
    hooks.afterTick = [&dumper, before = hooks.afterTick] {
        if (before) before();
        dumper.AfterTick();
    };
    runner.SetHooks(std::move(hooks));
    // The window comes first, so the first scene is built with the real renderer.
    if (!options.headless && !runner.OpenWindow(*input))
        return EndRun(engine, trace, store, replay, 0, ps::kExitStartupFailed);
    if (!engine.Scenes().LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "pantry-siege: --scene '%s': no such scene\n", options.scene.c_str());
        rc = ps::kExitBadInput;
    } else if (options.headless) {
        if (replay.player) replay.player->BeforeFirstTick(engine);
        runner.RunHeadless();
    } else {
        // In the browser this never returns; the page's last frame ends the run.
        const ps::WindowedResult r = runner.RunWindowed(
            *input, options.screenshots,
            [&engine, trace, &store, replay,
             ticks = options.ticks.value_or(0)](const ps::WindowedResult& r) {
                ReportExit(EndRun(engine, trace, store, replay, ticks, WindowedExitCode(r)));
            });
        rc = WindowedExitCode(r);
    }
    for (const auto& [tick, file] : dumper.Pending()) {
        ps::Log::Error("UI dump {} at tick {} was never written", file, tick);
        if (rc == ps::kExitOk) rc = ps::kExitStartupFailed;
    }
    if (dumper.Failed()) rc = ps::kExitWriteFailed;
    return EndRun(engine, trace, store, replay, options.ticks.value_or(0), rc);
}

int Main(int argc, char** argv) {
    const ps::CommandLine commandLine = ps::ParseCommandLine(argc, argv, ps::kEntrySceneName);
    if (commandLine.exitCode) return *commandLine.exitCode;
    ps::Options options = commandLine.options;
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
    std::optional<std::vector<std::string>> towerDeck;
    if (!options.towers.empty()) {
        towerDeck = TowerDeck(options.towers, *content.content);
        if (!towerDeck) return ps::kExitBadInput;
    }

    // A replay: its start in place of the flags, checked against this content.
    std::optional<ps::Replay> replay;
    std::string contentHash;
    if (!options.replay.empty() || !options.record.empty()) {
        std::string error;
        contentHash = ps::ContentHash(ps::ReadContentTexts(contentDir, error));
        if (!error.empty()) {
            std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
            return ps::kExitBadInput;
        }
    }
    if (!options.replay.empty()) {
        std::string error;
        replay = ps::Replay::Load(options.replay, error);
        if (!replay) {
            std::fprintf(stderr, "pantry-siege: --replay %s\n", error.c_str());
            return ps::kExitBadInput;
        }
        if (replay->start.content != contentHash) {
            std::fprintf(stderr,
                         "pantry-siege: --replay %s: recorded on content %s, but %s is %s\n",
                         options.replay.c_str(), replay->start.content.c_str(),
                         contentDir.string().c_str(), contentHash.c_str());
            return ps::kExitBadInput;
        }
        if (!replay->start.autoplay.empty() && !ps::ParseAutoplayPolicy(replay->start.autoplay)) {
            std::fprintf(stderr, "pantry-siege: --replay %s: unknown autoplay policy '%s'\n",
                         options.replay.c_str(), replay->start.autoplay.c_str());
            return ps::kExitBadInput;
        }
        options.seed = replay->start.seed;
        options.scene = replay->start.scene;
        options.autoplay = replay->start.autoplay;
        options.ticks = replay->end;
    }
    if (!options.seed) options.seed = std::random_device{}();

    if (const auto plan = ps::ParseAutoplayPolicy(options.autoplay);
        plan && !plan->without.empty()) {
        ps::Content& c = *content.content;
        if (!c.FindTower(plan->without) && !c.FindUnit(plan->without) &&
            !c.FindMagic(plan->without)) {
            std::fprintf(stderr, "pantry-siege: --autoplay '%s': no card named '%s' in %s\n",
                         options.autoplay.c_str(), plan->without.c_str(),
                         contentDir.string().c_str());
            return ps::kExitBadInput;
        }
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Past a file-size limit a write fails with EFBIG and the store says so; the default
    // action would kill the game instead.
    std::signal(SIGXFSZ, SIG_IGN);

    if (!options.headless && !OpenDisplay()) return ps::kExitStartupFailed;

    // A replay plays on a store of its own, so the player's save is neither read nor written;
    // services write only where --data-dir says.
    const std::filesystem::path dataDir = !options.dataDir.empty()
                                              ? std::filesystem::path(options.dataDir)
                                          : replay ? std::filesystem::path()
                                                   : ps::Store::DefaultDataDir();
    ps::Store::OpenResult opened;
    if (replay) {
        opened.store = ps::Store::OpenInMemory();
        for (const ps::Store::Entry& entry : replay->start.store)
            opened.store->SetEntry(entry);
    } else {
        opened = ps::Store::Open(dataDir);
    }
    int rc = ps::kExitStartupFailed;
    if (opened.store && options.level) {
        opened.store->SetInt("LEVEL_KEY", static_cast<int>(*options.level) - 1);
        opened.store->Flush();
    }
    if (opened.store && !options.tutorials.empty()) {
        ps::SetTutorialsDone(*opened.store, options.tutorials == "done");
    }
    if (opened.store && towerDeck) StoreTowerDeck(*opened.store, *content.content, *towerDeck);
    if (!opened.store) {
        std::fprintf(stderr, "pantry-siege: %s\n", opened.error.c_str());
    } else {
#ifdef __EMSCRIPTEN__
        EM_ASM({ Module['psStore'] = $0; }, opened.store.get());
#endif
        ReplayRun replayRun{nullptr, nullptr,
                            options.replay.empty() ? options.record : options.replay};
        std::unique_ptr<ps::ReplayRecorder> recorder;
        std::unique_ptr<ps::ReplayPlayer> player;
        if (!options.record.empty()) {
            std::string error;
            recorder = ps::ReplayRecorder::Open(options.record,
                                                {*options.seed, contentHash, options.scene,
                                                 options.autoplay, opened.store->Entries()},
                                                error);
            if (!recorder) {
                std::fprintf(stderr, "pantry-siege: %s\n", error.c_str());
                if (!options.headless) SDL_Quit();
                return ps::kExitStartupFailed;
            }
            replayRun.recorder = recorder.get();
        }
        if (replay) {
            player = std::make_unique<ps::ReplayPlayer>(std::move(*replay), options.replay);
            replayRun.player = player.get();
        }
        rc = RunGame(options, *content.content, *opened.store, dataDir, std::move(script.script),
                     replayRun);
    }
    if (!options.headless) SDL_Quit();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    return ReportExit(Main(argc, argv));
}
