// The engine systems every run of the game installs, in the order their frame phases need:
// physics, input, navigation (before animation, so animators see this tick's positions),
// animation, tweens, audio and the services with their start-up hooks (run them with
// Services::RunStartupHooks before the first scene loads). Headless runs get the null audio back
// end.
#pragma once

#include <filesystem>

namespace ps {

class Engine;

struct SystemsOptions {
    bool headless = true;
    std::filesystem::path dataDir;  // where the services write; empty: no services
};

void InstallEngineSystems(Engine& engine, const SystemsOptions& options);

}  // namespace ps
