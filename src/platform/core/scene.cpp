#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/object_pool.h"
#include "platform/log/log.h"

namespace ps {

Scene::Scene(Engine& engine, std::string name, bool live)
    : _engine(engine),
      _name(std::move(name)),
      _live(live),
      _pool(std::make_unique<ObjectPool>(*this)) {
    _components.reserve(256);
    _updaters.reserve(64);
    _pendingStart.reserve(64);
    _startWork.reserve(64);
    _destroyQueue.reserve(32);
    _destroyWork.reserve(32);
    _batchObjects.reserve(32);
    _batchWork.reserve(32);
    // A fallen unit or tower is a few dozen objects and a hundred or more components: scratch
    // lists sized for the biggest up front keep a destroy from growing them mid-match.
    _subtreeWork.reserve(256);
    _doomedObjects.reserve(256);
    _doomedComponents.reserve(1024);
    _deadSlots.reserve(256);
}

Scene::~Scene() {
    // Kept copies had their hooks when they were despawned.
    _pool.reset();
    // Normally DestroyAll has run; free whatever is left without hooks.
    for (auto& o : _objects) {
        for (auto& c : o->_components)
            c->MarkDead();
        o->MarkDead();
        // The objects are freed one by one, so both directions of the link are cut first and no
        // transform points at one already freed.
        o->_transform->_parent = nullptr;
        o->_transform->_children.clear();
    }
    // These lists own nothing; they are emptied before the owners go.
    _components.clear();
    _updaters.clear();
    _objects.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    // The object is still made, as a root, so the caller gets a usable pointer.
    if (parent && parent->GetGameObject()->GetScene() != this) {
        Log::Error("CreateObject: parent '{}' belongs to another scene; '{}' made a root",
                   parent->GetGameObject()->Name(), name);
        parent = nullptr;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* o = owned.get();
    // Serials only grow and new objects go to the back, which keeps _objects sorted by serial; the
    // binary search in RemoveObjects depends on it.
    o->_serial = _nextSerial++;
    _objects.push_back(std::move(owned));
    if (parent) {
        // A new object has no old parent to leave and no children to form a cycle with, so it is
        // linked directly instead of through SetParent.
        o->_transform->BeforeReparent();
        o->_transform->_parent = parent;
        parent->_children.push_back(o->_transform);
    }
    if (Batching()) _batchObjects.push_back(o);
    o->RefreshHierarchy();
    return o;
}

// The stored slots let Unregister clear both entries without a search. With 5 entries in
// _components and 2 in _updaters, the next component with an update gets _slot 5 and _updateSlot
// 2.
void Scene::Register(Component* c) {
    c->_slot = static_cast<std::uint32_t>(_components.size());
    _components.push_back(c);
    c->_updateSlot = Component::kNoSlot;
    if (c->HasUpdate()) {
        c->_updateSlot = static_cast<std::uint32_t>(_updaters.size());
        _updaters.push_back(c);
    }
}

void Scene::Unregister(Component* c) {
    // A stale slot number would blank another component's entry.
    PS_ASSERT(c->_slot < _components.size() && _components[c->_slot] == c,
              "a component is unregistered from the scene that holds it");
    _components[c->_slot] = nullptr;
    ++_gaps;
    if (c->_updateSlot != Component::kNoSlot) {
        _updaters[c->_updateSlot] = nullptr;
        c->_updateSlot = Component::kNoSlot;
    }
}

// Closing the gaps touches every component; once they are a quarter of the list, the cost is
// spread over the destroys that made them.
void Scene::CloseGaps() {
    // With 100 entries, 24 gaps return here (96 < 100) and 25 go on. A null in _updaters comes
    // with one in _components, so one counter serves both lists.
    if (_gaps == 0 || _gaps * 4 < _components.size()) return;
    std::erase(_components, nullptr);
    std::erase(_updaters, nullptr);
    // Erasing keeps the order, and with it the update order, but shifts the entries; without new
    // numbers the next Unregister would clear the wrong one.
    for (std::size_t i = 0; i < _components.size(); ++i)
        _components[i]->_slot = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < _updaters.size(); ++i)
        _updaters[i]->_updateSlot = static_cast<std::uint32_t>(i);
    _gaps = 0;
}

void Scene::EndBatch() {
    // Batches nest: only the call that brings the count to zero wakes anything, and a call with no
    // open batch does nothing.
    if (_batch == 0 || --_batch > 0) return;
    // _batchWork lends its capacity and the swap leaves _batchObjects empty, so hooks below can
    // create objects or open another batch without changing the list being walked.
    std::vector<GameObject*> batch = std::move(_batchWork);
    batch.clear();
    batch.swap(_batchObjects);
    // Parents come before their children in creation order, so one pass settles the flags.
    for (GameObject* o : batch) {
        const Transform* parent = o->_transform->Parent();
        const bool parentActive = !parent || parent->GetGameObject()->_activeInHierarchy;
        o->_activeInHierarchy = _live && o->_activeSelf && parentActive;
    }
    for (GameObject* o : batch) {
        for (std::size_t i = 1; i < o->_components.size(); ++i)
            o->_components[i]->AwakeIfNeeded();
    }
    for (GameObject* o : batch) {
        for (std::size_t i = 1; i < o->_components.size(); ++i)
            o->_components[i]->Refresh();
    }
    batch.clear();
    _batchWork = std::move(batch);
}

void Scene::Destroy(GameObject* object) {
    MarkDoomed(object, false);
}

void Scene::Despawn(GameObject* object) {
    if (!object) return;
    const PoolSlot* slot = object->_poolSlot;
    // Only the root of a copy in use is kept; a child of a copy, or an object that was never
    // pooled, is destroyed.
    MarkDoomed(object, slot && slot->inUse && slot->tree.front() == object);
}

void Scene::MarkDoomed(GameObject* object, bool keep) {
    if (!object || object->_destroying || !object->IsAlive()) return;
    // A kept copy is out of the scene: a stale pointer to it has nothing to end.
    if (object->_poolSlot && !object->_poolSlot->inUse) return;
    std::vector<GameObject*> subtree = std::move(_subtreeWork);
    subtree.clear();
    object->CollectSubtree(subtree);
    for (GameObject* o : subtree) {
        o->_destroying = true;
        for (auto& c : o->_components)
            c->_destroying = true;
    }
    _destroyQueue.push_back({object, nullptr, keep, object, object->_serial});
    subtree.clear();
    _subtreeWork = std::move(subtree);
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroying || !component->IsAlive()) return;
    if (component == component->_gameObject->_transform) {
        Log::Warning("Destroy: a Transform goes with its object; destroy the object instead");
        return;
    }
    component->_destroying = true;
    _destroyQueue.push_back(
        {nullptr, component, false, component->_gameObject, component->_gameObject->_serial});
}

// An object marked for destruction is passed over even before the flush, so a replacement with the
// same name can be found at once.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : _objects) {
        if (o->Name() == name && !o->_destroying) return o.get();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : _objects) {
        if (o->CompareTag(tag) && !o->_destroying) return o.get();
    }
    return nullptr;
}

void Scene::RunStarts() {
    _startWork.swap(_pendingStart);
    for (Component* c : _startWork) {
        if (c->_destroying || c->_started) continue;
        // Not enabled (any more): it starts in the first start phase after it is, queued again
        // when it is enabled, so pooled copies put away unstarted are not walked every tick.
        if (!c->_onEnableCalled) {
            c->_startQueued = false;
            continue;
        }
        c->_started = true;
        c->Start();
    }
    _startWork.clear();
}

void Scene::RunUpdates() {
    // The count is fixed first: components registered by an Update wait for the next call, and
    // indexing survives growth of the list.
    const std::size_t count = _updaters.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updaters[i];
        if (c && c->_started && c->_onEnableCalled && !c->_destroying) c->Update();
    }
}

void Scene::FlushDestroys() {
    while (!_destroyQueue.empty()) {
        _destroyWork.swap(_destroyQueue);
        for (std::size_t i = 0; i < _destroyWork.size(); ++i) {
            const Doomed d = _destroyWork[i];
            if (StillDoomed(d)) DestroyNow(d);
        }
        _destroyWork.clear();
    }
    CloseGaps();
}

// A request runs only while its object is still in the scene and alive (and still holds the
// component): one destroyed with a parent, despawned or moved away meanwhile is done with.
bool Scene::StillDoomed(const Doomed& d) const {
    if (!d.owner) return false;
    const auto it = std::lower_bound(
        _objects.begin(), _objects.end(), d.serial,
        [](const auto& owned, std::uint64_t serial) { return owned->_serial < serial; });
    if (it == _objects.end() || it->get() != d.owner || !d.owner->IsAlive()) return false;
    if (!d.component) return true;
    for (const auto& c : d.owner->_components) {
        if (c.get() == d.component) return c->IsAlive();
    }
    return false;
}

void Scene::DestroyNow(const Doomed& d) {
    std::vector<GameObject*> objects = std::move(_doomedObjects);
    std::vector<Component*> comps = std::move(_doomedComponents);
    objects.clear();
    comps.clear();
    if (d.component) {
        comps.push_back(d.component);
    } else {
        // Collected afresh, so objects put under it since it was marked go too.
        d.object->CollectSubtree(objects);
        for (GameObject* o : objects) {
            for (std::size_t i = 1; i < o->_components.size(); ++i)
                comps.push_back(o->_components[i].get());
        }
    }
    // Hooks first, all OnDisables before any OnDestroy; nothing is freed until all have run.
    for (Component* c : comps) {
        if (c->_onEnableCalled) {
            c->_onEnableCalled = false;
            c->OnDisable();
        }
    }
    for (Component* c : comps) {
        c->StopAllTasks();
        // A component that never woke gets no OnDestroy. AfterDestroy runs either way; a Singleton
        // clears its Instance there.
        if (c->_awoken) c->OnDestroy();
        c->AfterDestroy();
    }
    if (d.object) {
        // A surviving parent would otherwise keep a pointer to a freed child. Links inside the
        // subtree stay, as it is freed or kept whole.
        d.object->_transform->DetachFromParent();
        for (GameObject* o : objects)
            o->_transform->MarkDead();
    }
    for (Component* c : comps)
        c->MarkDead();
    for (GameObject* o : objects)
        o->MarkDead();
    // Everything must be marked dead by now: Forget picks entries out of _pendingStart and
    // _batchObjects by asking IsAlive.
    Forget(objects, comps);
    if (d.component) {
        std::erase_if(d.component->_gameObject->_components,
                      [&](const auto& c) { return c.get() == d.component; });
    } else {
        Release(d, objects);
    }
    objects.clear();
    comps.clear();
    _doomedObjects = std::move(objects);
    _doomedComponents = std::move(comps);
}

void Scene::Release(const Doomed& d, const std::vector<GameObject*>& objects) {
    PoolSlot* slot = d.object->_poolSlot;
    const bool keep = d.keep && slot && ObjectPool::Unchanged(*slot, objects);
    if (!keep) {
        for (GameObject* o : objects) {
            if (o->_poolSlot) _pool->Drop(o->_poolSlot);
        }
    }
    if (_tearingDown && !keep) {
        _teardownDead.insert(_teardownDead.end(), objects.begin(), objects.end());
        return;
    }
    RemoveObjects(objects, keep ? slot : nullptr);
    if (keep) _pool->Keep(*slot);
}

void Scene::Forget(const std::vector<GameObject*>& objects, const std::vector<Component*>& comps) {
    for (Component* c : comps)
        Unregister(c);
    // Only a component that has not started can wait in the start list.
    const bool anyPending =
        std::any_of(comps.begin(), comps.end(), [](const Component* c) { return !c->_started; });
    if (anyPending && !_pendingStart.empty())
        std::erase_if(_pendingStart, [](const Component* c) { return !c->IsAlive(); });
    if (!_batchObjects.empty() && !objects.empty())
        std::erase_if(_batchObjects, [](const GameObject* o) { return !o->IsAlive(); });
}

// Each dead object is found by its serial, then all are freed in list order, as one sweep of the
// list would free them; closing the gaps compares addresses only, without reading every object.
void Scene::RemoveObjects(const std::vector<GameObject*>& dead, PoolSlot* keepIn) {
    if (dead.empty()) return;
    _deadSlots.clear();
    for (const GameObject* o : dead) {
        // With serials 3, 7 and 9 in the list, serial 7 is found at index 1. The comparison reads
        // through each owner it probes, so all lookups finish before the first slot is emptied.
        const auto it = std::lower_bound(
            _objects.begin(), _objects.end(), o->_serial,
            [](const auto& owned, std::uint64_t serial) { return owned->_serial < serial; });
        PS_ASSERT(it != _objects.end() && it->get() == o, "a destroyed object is in its scene");
        _deadSlots.push_back(static_cast<std::size_t>(it - _objects.begin()));
    }
    // Subtree order need not be creation order after reparenting; sorting also puts the lowest
    // slot in front, where the compaction starts.
    std::sort(_deadSlots.begin(), _deadSlots.end());
    for (const std::size_t slot : _deadSlots) {
        std::unique_ptr<GameObject>& owned = _objects[slot];
        if (keepIn) {
            // kept runs parallel to tree: the owner of tree[i] goes into kept[i].
            const auto at = std::find(keepIn->tree.begin(), keepIn->tree.end(), owned.get());
            keepIn->kept[static_cast<std::size_t>(at - keepIn->tree.begin())] = std::move(owned);
        } else {
            owned.reset();
        }
    }
    // Entries before the first hole stay put. With slots 2 and 5 of 8 emptied, entries 3 and 4
    // move to 2 and 3, 6 and 7 move to 4 and 5, and 6 remain.
    const auto from = _objects.begin() + static_cast<std::ptrdiff_t>(_deadSlots.front());
    _objects.erase(std::remove(from, _objects.end(), nullptr), _objects.end());
}

void Scene::DestroyAll() {
    // Hooks may create objects while the scene unloads; a few rounds catch them.
    for (int round = 0; round < 8 && !_objects.empty(); ++round) {
        std::vector<GameObject*> roots;
        for (const auto& o : _objects) {
            if (!o->_transform->Parent()) roots.push_back(o.get());
        }
        _tearingDown = true;
        for (GameObject* root : roots)
            Destroy(root);
        FlushDestroys();
        _tearingDown = false;
        RemoveObjects(_teardownDead, nullptr);
        _teardownDead.clear();
    }
}

// Hands over ownership and registration without running any hook. It does not detach the root, so
// the caller must pass one without a parent.
void Scene::MoveRootTo(GameObject* root, Scene& other) {
    std::vector<GameObject*> subtree;
    root->CollectSubtree(subtree);
    // A spawned copy that leaves with it is an ordinary object from now on.
    for (GameObject* o : subtree) {
        if (o->_poolSlot) _pool->Drop(o->_poolSlot);
    }
    for (GameObject* o : subtree) {
        auto it = std::find_if(_objects.begin(), _objects.end(),
                               [&](const auto& owned) { return owned.get() == o; });
        // A fresh serial from the receiving scene keeps that scene's list sorted; the old number
        // could be lower than ones already there.
        o->_serial = other._nextSerial++;
        other._objects.push_back(std::move(*it));
        _objects.erase(it);
        o->_scene = &other;
        for (std::size_t i = 1; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            Unregister(c);
            other.Register(c);
            // A component still waiting for its Start has to wait in the new scene's list, or it
            // would be left behind in this one.
            if (std::find(_pendingStart.begin(), _pendingStart.end(), c) != _pendingStart.end()) {
                std::erase(_pendingStart, c);
                other._pendingStart.push_back(c);
            }
        }
    }
    CloseGaps();
}

void Destroy(GameObject* object) {
    if (object) object->GetScene()->Destroy(object);
}

void Destroy(Component* component) {
    // A component without an object has no scene to queue it in, so the request is ignored.
    if (component && component->GetGameObject()) component->GetScene()->Destroy(component);
}

}  // namespace ps
