/*
 * Builds scene nodes and keeps each one's active state in step with its ancestors and its scene.
 * Attaching a component or switching a node on or off leads to the components' wake and refresh
 * steps, unless the scene is batching. During a batch only registration and flags are updated, and
 * the hooks are left for later.
 */
#include "platform/core/game_object.h"

#include "platform/core/scene.h"

namespace ps {

GameObject::GameObject(Scene* scene, std::string name) : _scene(scene), _name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    // The transform takes slot 0 and bypasses Attach, which is why the component loops start at 1.
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    _scene->Register(c);
    if (_scene->Batching()) {
        // Only the last entry is compared: attaching to A, A, B, A lists A, B, A.
        if (_scene->_batchObjects.empty() || _scene->_batchObjects.back() != this) {
            _scene->_batchObjects.push_back(this);
        }
        return;
    }
    c->AwakeIfNeeded();
    c->Refresh();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
    // Index loops throughout: hooks may add children or components while we walk.
    struct Walk {
        static void Flags(GameObject* o) {
            const Transform* parent = o->_transform->Parent();
            const bool parentActive = !parent || parent->GetGameObject()->_activeInHierarchy;
            // The parent's flag must already be fresh, so the walk goes top down. A child with its
            // own flag on still gets false under an inactive parent.
            o->_activeInHierarchy = o->_scene->IsLive() && o->_activeSelf && parentActive;
            const auto& children = o->_transform->Children();
            for (std::size_t i = 0; i < children.size(); ++i)
                Flags(children[i]->GetGameObject());
        }
        static void Awake(GameObject* o) {
            for (std::size_t i = 1; i < o->_components.size(); ++i)
                o->_components[i]->AwakeIfNeeded();
            const auto& children = o->_transform->Children();
            for (std::size_t i = 0; i < children.size(); ++i)
                Awake(children[i]->GetGameObject());
        }
        static void Enable(GameObject* o) {
            for (std::size_t i = 1; i < o->_components.size(); ++i) {
                Component* c = o->_components[i].get();
                c->Refresh();
                if (!o->_activeInHierarchy) c->StopAllTasks();
            }
            const auto& children = o->_transform->Children();
            for (std::size_t i = 0; i < children.size(); ++i)
                Enable(children[i]->GetGameObject());
        }
    };
    Walk::Flags(this);
    if (_scene->Batching()) return;
    // Separate passes let the whole subtree awake before any component is refreshed, with all
    // flags already settled.
    Walk::Awake(this);
    Walk::Enable(this);
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : _transform->Children())
        child->GetGameObject()->CollectSubtree(out);
}

}  // namespace ps
