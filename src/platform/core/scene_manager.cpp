/*
 * Switches between named scenes and keeps two more beside the active one: a live scene that
 * outlasts loads, and a template store. A request only records a name, checked against the
 * registered builders at that moment, so a scene must be registered before it is asked for.
 * ApplyPendingLoad later passes that name to Load, which ends the old scene completely before
 * building the new one.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace ps {

SceneManager::SceneManager(Engine& engine)
    : _engine(engine),
      _persistent(std::make_unique<Scene>(engine, "DontDestroyOnLoad", true)),
      _templates(std::make_unique<Scene>(engine, "Templates", false)) {}

SceneManager::~SceneManager() {
    UnloadAll();
    // The followed claims sit inside the active scene, which is freed after this body, so time
    // must let go of them first.
    _engine.GetTime().FollowClaims(nullptr);
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) const {
    return _builders.contains(name);
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '{}'", name);
        return false;
    }
    _pending = std::string(name);
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (!LoadScene(name)) return false;
    ApplyPendingLoad();
    return true;
}

void SceneManager::ApplyPendingLoad() {
    if (_pending.empty()) return;
    std::string name;
    // Taking the name out first means a request made during the load stays pending for the next
    // call.
    name.swap(_pending);
    Load(name);
}

void SceneManager::Load(const std::string& name) {
    // The old scene's claims on the time scale go with it; the new scene starts with none.
    _engine.GetTime().FollowClaims(nullptr);
    if (_active) {
        // Systems are told while the old scene's objects still exist.
        for (const auto& system : _engine.Systems())
            system->OnSceneUnloading(*_active);
        _active->DestroyAll();
        _active.reset();
    }
    _active = std::make_unique<Scene>(_engine, name, true);
    _engine.GetTime().FollowClaims(&_active->TimeClaims());
    // The whole scene exists before any of it wakes: every Awake, then every OnEnable.
    _active->BeginBatch();
    // The name passed HasScene when requested and builders are never removed, so the lookup
    // succeeds.
    _builders.find(name)->second(*_active);
    _active->EndBatch();
    OnSceneLoaded.Invoke();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object || !_active) return;
    Transform* root = object->GetTransform();
    while (root->Parent())
        root = root->Parent();
    // A root already outside the active scene stays where it is.
    if (root->GetGameObject()->GetScene() == _active.get()) {
        _active->MoveRootTo(root->GetGameObject(), *_persistent);
    }
}

GameObject* SceneManager::CreateTemplate(std::string name) {
    GameObject* t = _templates->CreateObject(std::move(name));
    t->SetActive(false);
    return t;
}

void SceneManager::UnloadAll() {
    for (Scene* scene : {_active.get(), _persistent.get(), _templates.get()}) {
        if (!scene) continue;
        for (const auto& system : _engine.Systems())
            system->OnSceneUnloading(*scene);
        scene->DestroyAll();
    }
}

}  // namespace ps
