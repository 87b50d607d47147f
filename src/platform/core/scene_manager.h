// SceneManager: named scenes built by scene builders, the deferred scene load, objects kept
// across loads, and the template store (inactive trees that live for the whole run).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/scene.h"

namespace ps {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void RegisterScene(std::string name, Builder builder);
    bool HasScene(std::string_view name) const;

    // Replaces the active scene at the end of this frame; the last request of a frame wins.
    // An unknown name is logged as an error and ignored (returns false).
    bool LoadScene(std::string_view name);
    // Loads at once; for start-up, outside a tick.
    bool LoadSceneNow(std::string_view name);
    // Frame phase 7.
    void ApplyPendingLoad();

    Scene* ActiveScene() const { return _active.get(); }
    Scene& PersistentScene() { return *_persistent; }
    Scene& Templates() { return *_templates; }

    // Keeps the root of `object`'s tree across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    // A new root in the template store; templates never wake.
    GameObject* CreateTemplate(std::string name);

    // Raised after a scene has been built and woken, with no arguments; read ActiveScene().
    Event<> OnSceneLoaded;

    // Destroys every scene's objects (with their hooks): at shutdown.
    void UnloadAll();

private:
    void Load(const std::string& name);

    Engine& _engine;
    std::map<std::string, Builder, std::less<>> _builders;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _templates;
    std::string _pending;
};

}  // namespace ps
