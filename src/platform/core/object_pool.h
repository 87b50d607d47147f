// ObjectPool: copies of templates that a scene keeps for reuse, so short-lived objects (bullets,
// hit bursts) stop costing a deep copy and a teardown each. Spawn hands out a kept copy made
// ready as a fresh copy would be, or makes a new copy when none is free; Despawn ends a use as
// Destroy would (the same hooks at the same moment, every Ref taken during it reads empty) but
// keeps the objects, their components and what those hold (physics objects, particle buffers)
// for the next Spawn of the same template.
//
// A kept copy is out of the scene: no find, update, physics, drawing or hash sees it. When it is
// taken again its components live a fresh life: ResetForReuse, the listed fields copied from
// the template again, then Awake, OnEnable and Start as on a new copy, in creation order at the
// end of the scene. A copy whose tree changed while in use (objects or components added or
// removed) is destroyed instead of kept.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace ps {

class Scene;

using ClonePairs = std::vector<std::pair<Component*, Component*>>;

// One copy of a template and what it takes to make it fresh again.
struct PoolSlot {
    Ref<GameObject> original;
    std::vector<GameObject*> sources;  // the template's objects, parents first
    std::vector<GameObject*> tree;     // the copy's objects in the same order
    std::vector<std::size_t> componentCounts;
    CloneMap map;      // template → copy, for copying the fields again
    ClonePairs pairs;  // (template component, copy component), transforms included
    std::vector<std::unique_ptr<GameObject>> kept;  // owned while put away, parallel to `tree`
    bool inUse = false;
    bool used = false;  // spawned at least once; a reserved copy is not until its first spawn
};

class ObjectPool {
public:
    explicit ObjectPool(Scene& scene);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool();

    // A root copy of `original` at the given world position and rotation.
    GameObject* Spawn(GameObject* original, const glm::vec3& position, const glm::quat& rotation);
    // Copies of `original` waiting to be spawned again.
    int KeptCount(const GameObject* original) const;
    // Copies of `original` made by Reserve and not spawned yet.
    int ReservedCount(const GameObject* original) const;
    // Makes `count` more copies of `original` ahead and puts them away unwoken (no hook runs),
    // so that as many more spawns at once cost no deep copy. Only for the active scene's pool,
    // which is where Spawn puts a copy.
    void Reserve(GameObject* original, int count);

private:
    friend class Scene;

    struct Shelf {
        Ref<GameObject> original;
        std::vector<PoolSlot*> free;
        int copies = 0;  // made of the original, kept or out
    };

    Shelf& ShelfOf(GameObject* original);
    int FreeCount(const GameObject* original, bool used) const;
    // Records `copy` as the slot's copy of `original`; false when it did not follow the
    // template's tree, which is then not kept.
    bool Record(PoolSlot& slot, GameObject* original, GameObject* copy);
    // One more copy of `original` put away as Keep leaves a despawned one; false if none could be.
    bool PutAwayNew(GameObject* original);
    GameObject* Reuse(PoolSlot& slot, const glm::vec3& position, const glm::quat& rotation);
    // Whether `root`'s subtree (collected in `objects`) is still the tree the slot copied.
    static bool Unchanged(const PoolSlot& slot, const std::vector<GameObject*>& objects);
    // Scene side of a Despawn, once its hooks ran and the scene let go of the objects.
    void Keep(PoolSlot& slot);
    // The slot's copy is being destroyed for real.
    void Drop(PoolSlot* slot);
    // A Ref-visible life for `o` again: its own token when nobody else holds it, else one that
    // nobody holds any more (the old one stays dead for its holders).
    void Renew(Object& o);

    Scene& _scene;
    std::vector<std::unique_ptr<PoolSlot>> _slots;
    std::vector<Shelf> _shelves;
    std::vector<std::shared_ptr<LifeToken>> _spareLives;
    const CloneMap _noRemap;
};

namespace detail {
// Instantiate as a root at position and rotation, handing back the clone map and the pairs of
// copied components.
GameObject* InstantiateRecorded(GameObject* original, const glm::vec3& position,
                                const glm::quat& rotation, CloneMap& map, ClonePairs& pairs);
}  // namespace detail

}  // namespace ps
