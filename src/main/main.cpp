// pantry-siege: the game. Parses the command line, opens the store, builds the engine and runs
// it headless (as fast as the CPU allows) or in a window (real time decides the ticks).
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include <CLI/CLI.hpp>

#include "content/check_content_command.h"
#include "content/content.h"
#include "main/entry_scene.h"
#include "main/game_setup.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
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
};

bool Done(const ps::Engine& engine, const Options& options) {
    if (gStopSignal || engine.QuitRequested()) return true;
    return options.ticks && static_cast<long long>(engine.GetTime().FrameCount()) >= *options.ticks;
}

void RunHeadless(ps::Engine& engine, const Options& options) {
    while (!Done(engine, options))
        engine.Tick();
}

// A plain window until the renderer arrives: real time paces the ticks.
int RunWindowed(ps::Engine& engine, const Options& options) {
    SDL_Window* window =
        SDL_CreateWindow("Pantry Siege", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "pantry-siege: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t last = SDL_GetPerformanceCounter();
    double owed = 0.0;
    while (!Done(engine, options)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) engine.Quit();
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine.NotifyFocus(true);
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine.NotifyFocus(false);
        }
        const std::uint64_t now = SDL_GetPerformanceCounter();
        owed += static_cast<double>(now - last) / frequency;
        last = now;
        const double tick = engine.GetTime().UnscaledDeltaTime();
        // At most a few ticks per frame: after a stall the game slows instead of spiralling.
        for (int i = 0; i < 5 && owed >= tick && !Done(engine, options); ++i) {
            engine.Tick();
            owed -= tick;
        }
        if (owed > tick) owed = tick;
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 0xC8, 0x9B, 0x6D, 0xFF);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        } else {
            SDL_Delay(1);
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return 0;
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
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path contentDir = options.checkContent && !options.checkContent->empty()
                                                 ? std::filesystem::path(*options.checkContent)
                                                 : ps::DefaultContentDir();
    if (options.checkContent) return ps::CheckContentCommand(contentDir);
    // Bad content stops start-up before anything opens.
    const ps::ContentLoadResult content = ps::LoadContent(contentDir);
    if (!content.content) return ps::ReportContentFaults(content.faults, contentDir, std::cerr);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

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
        ps::RegisterEntryScene(engine.Scenes());
        engine.Scenes().LoadSceneNow(ps::kEntrySceneName);
        if (options.headless) {
            RunHeadless(engine, options);
        } else {
            rc = RunWindowed(engine, options);
        }
        engine.Shutdown();
    }
    opened.store->Flush();
    if (!options.headless) SDL_Quit();
    return rc;
}
