/*
 * Gives the engine ownership of each system it builds; the raw pointers that AddSystem hands back
 * serve only to finish setting up audio and the services.
 */
#include "main/game_setup.h"

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/physics_world.h"
#include "platform/services/sdk_startup.h"
#include "platform/services/services.h"
#include "platform/tween/tween.h"

namespace ps {

void InstallEngineSystems(Engine& engine, const SystemsOptions& options) {
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<InputSystem>(engine));
    engine.AddSystem(std::make_unique<NavSystem>(engine.GetTime()));
    engine.AddSystem(std::make_unique<AnimationSystem>(engine.GetTime()));
    engine.AddSystem(std::make_unique<TweenSystem>(engine));
    std::unique_ptr<AudioBackend> backend;
    if (options.headless) {
        backend = std::make_unique<NullAudioBackend>();
    } else {
        backend = MakeSdlAudioBackend();
    }
    // The backend is moved into the audio system, so it has to be chosen before this line and is
    // null after it.
    auto* audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, std::move(backend)));
    audio->RegisterSynthesizedClips();
    audio->ShareSynthesizedClips(options.clips);
    // With an empty dataDir, as in a replay played without --data-dir, no Services is added, so
    // RunGame tests Services::Of for null before it runs the start-up hooks.
    if (!options.dataDir.empty()) {
        Services* services = engine.AddSystem(Services::Local(options.dataDir));
        AddServiceStartupHooks(*services, options.dataDir);
    }
}

}  // namespace ps
