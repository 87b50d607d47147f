/*
 * Builds a headless engine: store and seed go in first, then the engine systems, the renderer and
 * the scene registrations. No scene is loaded here; the caller does that before playing.
 */
#include "support/game_engine.h"

#include "main/game_setup.h"
#include "platform/render/render_system.h"
#include "scenes/game_scenes.h"

namespace ps::test {

std::unique_ptr<Engine> MakeGameEngine(Content& content, const GameEngineOptions& options,
                                       std::shared_ptr<ClipBank> clips) {
    auto engine = std::make_unique<Engine>();
    engine->SetStore(options.store);
    engine->GetRandom().Seed(options.seed);
    InstallEngineSystems(*engine, {true, options.dataDir, std::move(clips)});
    engine->AddSystem(std::make_unique<RenderSystem>());
    RegisterGameScenes(engine->Scenes(), content);
    return engine;
}

}  // namespace ps::test
