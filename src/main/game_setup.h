// The engine systems every run of the game installs, in the order their frame phases need:
// physics, input, navigation (before animation, so animators see this tick's positions),
// animation, tweens, audio and the services with their start-up hooks (run them with
// Services::RunStartupHooks before the first scene loads). Headless runs get the null audio back
// end.
#pragma once

#include <filesystem>
#include <memory>

namespace ps {

class ClipBank;
class Engine;

struct SystemsOptions {
    bool headless = true;
    std::filesystem::path dataDir;    // where the services write; empty: no services
    std::shared_ptr<ClipBank> clips;  // shared synthesized sounds; empty: the engine makes its own
};

void InstallEngineSystems(Engine& engine, const SystemsOptions& options);

}  // namespace ps
