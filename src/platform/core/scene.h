// Scene: owns its game objects and runs their lifecycle phases. Destroy is deferred: the engine
// flushes it at the end of each frame phase, after which every Ref to the destroyed objects
// reads empty. A scene that is not live (the template store) never wakes its objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/time/time_scale.h"

namespace ps {

class Engine;
class ObjectPool;
struct PoolSlot;

class Scene {
public:
    Scene(Engine& engine, std::string name, bool live);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return _name; }
    Engine& GetEngine() const { return _engine; }
    bool IsLive() const { return _live; }

    // A new active object, a root or under `parent` (which must belong to this scene).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Marks for destruction at the end of the current phase (with the object's subtree).
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Ends a copy made by Spawn as Destroy would, at the same moment and with the same hooks,
    // but keeps it for the next Spawn of its template (see ObjectPool); destroys anything else.
    void Despawn(GameObject* object);
    ObjectPool& Pool() { return *_pool; }
    // The claims on the time scale held in this scene; the active scene's set the engine's
    // scale, and they end with the scene.
    TimeScaleClaims& TimeClaims() { return _timeClaims; }

    // The first object with this name, in creation order, active or not; null if none. These
    // finds never see copies waiting in the pool: those are out of the scene.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const;

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }

    // Object creation inside a batch defers Awake/OnEnable until the outermost batch ends, so a
    // whole tree (a scene build, a template copy) is complete before any of it wakes.
    void BeginBatch() { ++_batch; }
    void EndBatch();

    // ---- Engine-internal phases ----
    void RunStarts();
    void RunUpdates();
    void FlushDestroys();
    void DestroyAll();
    // Every active, enabled component (Transforms excluded), in creation order.
    template <class F>
    void ForEachActiveComponent(F&& f);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class ObjectPool;

    struct Doomed {
        GameObject* object;
        Component* component;
        bool keep = false;  // a Despawn: the pool takes the objects back instead of freeing them
        // The object, or the component's: found again by its serial before the request runs,
        // so a request whose object went first is skipped without reading freed memory.
        GameObject* owner = nullptr;
        std::uint64_t serial = 0;
    };

    void Register(Component* c);
    // Empties a destroyed component's slots; the lists close their gaps now and then.
    void Unregister(Component* c);
    void CloseGaps();
    // Takes the dead objects out of the list, found by their serial; a despawn hands them to
    // the pool slot that keeps them, anything else frees them in list order.
    void RemoveObjects(const std::vector<GameObject*>& dead, PoolSlot* keepIn);
    bool Batching() const { return _batch > 0; }
    void MarkDoomed(GameObject* object, bool keep);
    void DestroyNow(const Doomed& doomed);
    bool StillDoomed(const Doomed& doomed) const;
    // Hands a despawned subtree to its pool, or frees it; a freed pooled copy leaves its pool.
    void Release(const Doomed& doomed, const std::vector<GameObject*>& objects);
    void Forget(const std::vector<GameObject*>& objects, const std::vector<Component*>& comps);
    // Moves a root object's subtree into `other` (keep-across-scene-loads).
    void MoveRootTo(GameObject* root, Scene& other);

    Engine& _engine;
    std::string _name;
    bool _live;
    int _batch = 0;
    std::vector<std::unique_ptr<GameObject>> _objects;  // by serial, that is creation order
    std::uint64_t _nextSerial = 0;
    // Live-updating components in creation order, and those of them with an Update; a destroyed
    // one leaves a null slot until enough of them pile up to be worth closing.
    std::vector<Component*> _components;
    std::vector<Component*> _updaters;
    std::size_t _gaps = 0;
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _startWork;
    std::vector<GameObject*> _batchObjects;
    std::vector<Doomed> _destroyQueue;
    std::vector<Doomed> _destroyWork;
    // Scratch lists kept with their capacity, so a steady stream of copies and destroys does
    // not allocate; each is taken out while in use, so a nested call gets a fresh one.
    std::vector<GameObject*> _batchWork;
    std::vector<GameObject*> _subtreeWork;
    std::vector<GameObject*> _doomedObjects;
    std::vector<Component*> _doomedComponents;
    std::vector<std::size_t> _deadSlots;
    // While the whole scene goes, the dead are freed once a round instead of once a destroy,
    // so taking them out of the list is one pass.
    bool _tearingDown = false;
    std::vector<GameObject*> _teardownDead;
    std::unique_ptr<ObjectPool> _pool;
    TimeScaleClaims _timeClaims;
};

template <class T>
T* Scene::FindObjectOfType() const {
    for (const auto& o : _objects) {
        if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out) const {
    for (const auto& o : _objects)
        o->GetComponents(out);
}

template <class F>
void Scene::ForEachActiveComponent(F&& f) {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->IsActiveAndEnabled() && !c->IsBeingDestroyed()) f(*c);
    }
}

// Deferred destruction through the object's own scene.
void Destroy(GameObject* object);
void Destroy(Component* component);

// Deep-copies `original` (a template or any object): components are made fresh and their listed
// fields copied, references into the copied tree are remapped to the copy, references outside it
// are kept. The copy goes under `parent` (or into the active scene as a root) at the given world
// position and rotation. A copy of a template starts active; Awake and OnEnable run once the
// whole copy exists.
GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// As above, keeping the original's local position, rotation and scale under `parent`.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

// A root copy of `original` in the active scene, as Instantiate makes one, taken from the
// scene's pool when a despawned copy of the same original waits there.
GameObject* Spawn(GameObject* original, const glm::vec3& position, const glm::quat& rotation);
// Ends a spawned copy and keeps it for reuse (deferred, like Destroy); destroys anything else.
void Despawn(GameObject* object);

}  // namespace ps
