// Component: the base of all game logic. The engine calls its hooks at fixed moments:
//   Awake      once, when its object is first active in a running scene (all Awakes of a newly
//              activated tree run before any of its OnEnables);
//   OnEnable   each time it becomes enabled and active; OnDisable each time that ends;
//   Start      once, in the first start phase after it was first enabled, before its first
//              Update (a component created during Update starts on the next tick);
//   Update     every tick while enabled and active;
//   OnDestroy  when destroyed (only if it had awoken), after OnDisable.
// Physics, taps and application notices arrive through the remaining hooks.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/time/task.h"

namespace ps {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Random;
class Scene;
class Time;
class Transform;

class Component : public Object, public TaskOwner {
public:
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTap() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool) {}

    // Filled in by PS_COMPONENT.
    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> NewOfSameType() const = 0;
    virtual void CopyFieldsTo(Component& dst, const CloneMap& map) = 0;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
    // False when the class keeps the empty Update, so the scene's update pass can skip it.
    virtual bool HasUpdate() const { return true; }
    // A pooled copy is used again: put back what the class keeps beyond its listed fields (which
    // are copied from the template again) as a new instance starts. Awake and the rest follow.
    virtual void ResetForReuse() {}
    // A class with serialized fields hides this with its own list.
    template <class V>
    void Fields(V&) {}

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    Scene* GetScene() const;
    Engine& GetEngine() const;
    Time& GetTime() const;
    Random& GetRandom() const;

    template <class T>
    T* GetComponent() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in its hierarchy, in a running scene, and awake.
    bool IsActiveAndEnabled() const { return _onEnableCalled; }
    bool HasStarted() const { return _started; }
    bool IsBeingDestroyed() const { return _destroying; }

    Scheduler* TaskScheduler() const override;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class ObjectPool;
    template <class T>
    friend class Singleton;

    // Hooks for engine helpers (singletons) that must run around the game's own hooks.
    virtual void BeforeAwake() {}
    virtual void AfterDestroy() {}

    // Awake, the first time the object is active in a running scene.
    void AwakeIfNeeded();
    // OnEnable / OnDisable to match the current active and enabled state.
    void Refresh();
    bool WantsEnabled() const;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroying = false;
    // Where the scene keeps it in its component and update lists, so a destroy finds it at once.
    std::uint32_t _slot = 0;
    std::uint32_t _updateSlot = kNoSlot;
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
};

}  // namespace ps
