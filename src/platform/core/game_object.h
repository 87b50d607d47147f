// GameObject: a named, tagged node of a scene with a Transform and owned components.
// Objects are created and owned by their scene; code keeps Ref<GameObject>, never owning pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace ps {

class Scene;
struct PoolSlot;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Activating runs Awake (first time) and OnEnable over the subtree; deactivating runs
    // OnDisable and stops the subtree's timed tasks.
    void SetActive(bool active);
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }

    Transform* GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }
    bool IsBeingDestroyed() const { return _destroying; }

    // Adds a component; on an active object in a running scene its Awake and OnEnable run now.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
        }
    }
    // Searches this object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Adds an already-made component (the cloner's way in); AddComponent<T> is the usual one.
    void Attach(std::unique_ptr<Component> component);

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class ObjectPool;
    GameObject(Scene* scene, std::string name);

    // Recomputes active-in-hierarchy for this subtree and runs the hooks that changes call for.
    void RefreshHierarchy();
    void CollectSubtree(std::vector<GameObject*>& out);

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroying = false;
    // Creation order within the scene: the scene's object list is sorted by it.
    std::uint64_t _serial = 0;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    // The pool slot of a spawned copy (every object of its tree), else null.
    PoolSlot* _poolSlot = nullptr;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children()) {
        if (auto* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = _transform; t; t = t->Parent()) {
        if (auto* c = t->GetGameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

}  // namespace ps
