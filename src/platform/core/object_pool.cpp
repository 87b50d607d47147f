#include "platform/core/object_pool.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace ps {

namespace {
// Room for the dead life tokens waiting for their last holder to let go.
constexpr std::size_t kSpareLives = 256;
}  // namespace

ObjectPool::ObjectPool(Scene& scene) : _scene(scene) {
    _spareLives.reserve(kSpareLives);
}

ObjectPool::~ObjectPool() = default;

ObjectPool::Shelf& ObjectPool::ShelfOf(GameObject* original) {
    for (Shelf& shelf : _shelves) {
        if (shelf.original.Get() == original) return shelf;
    }
    return _shelves.emplace_back(Shelf{original, {}});
}

GameObject* ObjectPool::Spawn(GameObject* original, const glm::vec3& position,
                              const glm::quat& rotation) {
    if (!original || !original->IsAlive()) return nullptr;
    Shelf& shelf = ShelfOf(original);
    if (!shelf.free.empty()) {
        PoolSlot* slot = shelf.free.back();
        shelf.free.pop_back();
        return Reuse(*slot, position, rotation);
    }
    auto slot = std::make_unique<PoolSlot>();
    GameObject* copy =
        detail::InstantiateRecorded(original, position, rotation, slot->map, slot->pairs);
    // A copy that went to another scene, or a tree the copy did not follow, is not kept.
    if (!copy || copy->GetScene() != &_scene || !Record(*slot, original, copy)) return copy;
    slot->inUse = true;
    slot->used = true;
    _slots.push_back(std::move(slot));
    return copy;
}

bool ObjectPool::Record(PoolSlot& slot, GameObject* original, GameObject* copy) {
    original->CollectSubtree(slot.sources);
    copy->CollectSubtree(slot.tree);
    if (slot.sources.size() != slot.tree.size()) return false;
    for (GameObject* o : slot.tree) {
        slot.componentCounts.push_back(o->_components.size());
        o->_poolSlot = &slot;
    }
    slot.original = original;
    slot.kept.resize(slot.tree.size());
    // Room on the shelf for every copy there is, made with the copy, so putting one away never
    // grows the list in a later tick.
    Shelf& shelf = ShelfOf(original);
    const auto copies = static_cast<std::size_t>(++shelf.copies);
    if (shelf.free.capacity() < copies)
        shelf.free.reserve(std::max(copies, 2 * shelf.free.capacity()));
    // A spare life for when a despawn finds one of the copy's tokens held elsewhere (a trigger's
    // list, say): made now, so a despawn in the tick need not.
    _spareLives.push_back(std::make_shared<LifeToken>());
    return true;
}

void ObjectPool::Reserve(GameObject* original, int count) {
    if (!original || !original->IsAlive()) return;
    if (_scene.GetEngine().Scenes().ActiveScene() != &_scene) return;
    for (int i = 0; i < count; ++i) {
        if (!PutAwayNew(original)) return;
    }
}

bool ObjectPool::PutAwayNew(GameObject* original) {
    auto slot = std::make_unique<PoolSlot>();
    // The batch stays open over the copy, so nothing of it wakes; it leaves the scene unwoken.
    _scene.BeginBatch();
    GameObject* copy = detail::InstantiateRecorded(
        original, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), slot->map, slot->pairs);
    if (!copy || copy->GetScene() != &_scene) {
        _scene.EndBatch();
        return false;
    }
    if (!Record(*slot, original, copy)) {
        // A tree the copy did not follow: an ordinary copy, gone again at once.
        _scene.EndBatch();
        _scene.Destroy(copy);
        return false;
    }
    for (GameObject* o : slot->tree) {
        for (std::size_t k = 1; k < o->_components.size(); ++k)
            _scene.Unregister(o->_components[k].get());
    }
    std::erase_if(_scene._batchObjects,
                  [&](const GameObject* o) { return o->_poolSlot == slot.get(); });
    _scene.RemoveObjects(slot->tree, slot.get());
    PoolSlot& kept = *slot;
    _slots.push_back(std::move(slot));
    Keep(kept);
    // Reset as a reuse will: what a reset gives room for (particle buffers) is made now.
    for (auto& [from, to] : kept.pairs)
        to->ResetForReuse();
    _scene.EndBatch();
    return true;
}

// The steps of Instantiate over the kept objects: into the scene in creation order, the fields
// copied from the template, placed, then woken together when the batch ends.
GameObject* ObjectPool::Reuse(PoolSlot& slot, const glm::vec3& position,
                              const glm::quat& rotation) {
    _scene.BeginBatch();
    for (std::size_t i = 0; i < slot.tree.size(); ++i) {
        GameObject* o = slot.tree[i];
        const GameObject* src = slot.sources[i];
        // A new serial: the scene's list stays in creation order, which its destroys search.
        o->_serial = _scene._nextSerial++;
        _scene._objects.push_back(std::move(slot.kept[i]));
        _scene._batchObjects.push_back(o);
        if (o->_name != src->_name) o->_name = src->_name;
        if (o->_tag != src->_tag) o->_tag = src->_tag;
        o->_activeSelf = src->_activeSelf || (i == 0 && !src->GetScene()->IsLive());
        for (std::size_t k = 1; k < o->_components.size(); ++k)
            _scene.Register(o->_components[k].get());
    }
    for (auto& [from, to] : slot.pairs)
        to->ResetForReuse();
    for (auto& [from, to] : slot.pairs) {
        from->CopyFieldsTo(*to, slot.map);
        to->SetEnabled(from->Enabled());
    }
    // Fields are copied past the setters: the stamps must still grow for caches of world values.
    for (GameObject* o : slot.tree)
        o->_transform->SetLocalScale(o->_transform->LocalScale());
    Transform* root = slot.tree.front()->_transform;
    root->SetPosition(position);
    root->SetRotation(rotation);
    slot.inUse = true;
    slot.used = true;
    _scene.EndBatch();
    return slot.tree.front();
}

bool ObjectPool::Unchanged(const PoolSlot& slot, const std::vector<GameObject*>& objects) {
    if (objects != slot.tree) return false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->_components.size() != slot.componentCounts[i]) return false;
    }
    return true;
}

void ObjectPool::Keep(PoolSlot& slot) {
    // Back to the template's values without remapping: the copy's references into its own tree
    // let go of it, so its life tokens are free to go on unless someone else holds one.
    for (auto& [from, to] : slot.pairs)
        from->CopyFieldsTo(*to, _noRemap);
    for (GameObject* o : slot.tree) {
        Renew(*o);
        o->_destroying = false;
        o->_activeInHierarchy = false;
        for (auto& c : o->_components) {
            Renew(*c);
            c->_destroying = false;
            c->_awoken = false;
            c->_started = false;
            c->_startQueued = false;
        }
    }
    slot.inUse = false;
    if (!slot.original) {
        // Its template is gone: nothing will ask for this copy again.
        std::erase_if(_slots, [&](const auto& s) { return s.get() == &slot; });
        return;
    }
    ShelfOf(slot.original.Get()).free.push_back(&slot);
}

void ObjectPool::Drop(PoolSlot* slot) {
    for (GameObject* o : slot->tree)
        o->_poolSlot = nullptr;
    std::erase_if(_slots, [&](const auto& s) { return s.get() == slot; });
}

void ObjectPool::Renew(Object& o) {
    std::shared_ptr<LifeToken>& life = o._life;
    if (life.use_count() == 1) {
        life->alive = true;
        return;
    }
    // The oldest dead tokens are the likeliest to be free: a copy's own fields let go of
    // theirs when it is spawned again.
    std::shared_ptr<LifeToken> next;
    for (std::shared_ptr<LifeToken>& spare : _spareLives) {
        if (spare.use_count() != 1) continue;
        next = std::move(spare);
        spare = std::move(life);
        break;
    }
    if (!next) {
        next = std::make_shared<LifeToken>();
        _spareLives.push_back(std::move(life));
    }
    next->alive = true;
    life = std::move(next);
}

int ObjectPool::FreeCount(const GameObject* original, bool used) const {
    for (const Shelf& shelf : _shelves) {
        if (shelf.original.Get() != original) continue;
        return static_cast<int>(std::count_if(shelf.free.begin(), shelf.free.end(),
                                              [&](const PoolSlot* s) { return s->used == used; }));
    }
    return 0;
}

int ObjectPool::KeptCount(const GameObject* original) const {
    return FreeCount(original, true);
}

int ObjectPool::ReservedCount(const GameObject* original) const {
    return FreeCount(original, false);
}

GameObject* Spawn(GameObject* original, const glm::vec3& position, const glm::quat& rotation) {
    if (!original || !original->IsAlive()) return nullptr;
    Scene* dst = original->GetScene()->GetEngine().Scenes().ActiveScene();
    if (!dst) {
        Log::Error("Spawn '{}': no active scene to put the copy in", original->Name());
        return nullptr;
    }
    return dst->Pool().Spawn(original, position, rotation);
}

void Despawn(GameObject* object) {
    if (object) object->GetScene()->Despawn(object);
}

}  // namespace ps
