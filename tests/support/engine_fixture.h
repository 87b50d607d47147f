// An engine with one empty live scene, ticked by hand: the base of the engine-layer tests. A test
// installs the systems it exercises with Install, so each test runs the frame phases it needs.
#pragma once

#include <memory>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace ps::test {

struct OneSceneEngine {
    Engine engine;
    Scene* scene = nullptr;

    OneSceneEngine() {
        engine.Scenes().RegisterScene("Test", [](Scene&) {});
        engine.Scenes().LoadSceneNow("Test");
        scene = engine.Scenes().ActiveScene();
    }
    template <class S, class... Args>
    S* Install(Args&&... args) {
        return engine.AddSystem(std::make_unique<S>(std::forward<Args>(args)...));
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick();
    }
};

}  // namespace ps::test
