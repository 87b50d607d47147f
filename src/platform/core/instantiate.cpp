// Instantiate: clone, then remap. The whole tree is copied first; only then are the listed fields
// copied, so every reference into the tree finds its copy in the map.
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace ps {

namespace {
using Pairs = ClonePairs;

// Copies structure only and records each original beside its copy, parents first and a transform
// ahead of its object's other components. For a root and one child with one added component each,
// `pairs` gets 4 entries and `map` gets 6, since it also holds the two objects.
GameObject* CloneTree(GameObject* src, Scene& dst, Transform* parent, CloneMap& map, Pairs& pairs) {
    // Taken first: a copy placed under its own original must not be copied again.
    const std::vector<Transform*> children = src->GetTransform()->Children();
    GameObject* copy = dst.CreateObject(src->Name(), parent);
    copy->SetTag(src->Tag());
    // The caller's open batch keeps this to a flag update, so no hook runs on a half-built copy.
    copy->SetActive(src->ActiveSelf());
    map[src] = copy;
    map[src->GetTransform()] = copy->GetTransform();
    pairs.emplace_back(src->GetTransform(), copy->GetTransform());
    const auto& comps = src->Components();
    for (std::size_t i = 1; i < comps.size(); ++i) {
        // A skipped component gets no map entry, so a copied reference to it is not remapped.
        if (comps[i]->IsBeingDestroyed()) continue;
        std::unique_ptr<Component> fresh = comps[i]->NewOfSameType();
        Component* raw = fresh.get();
        copy->Attach(std::move(fresh));
        map[comps[i].get()] = raw;
        pairs.emplace_back(comps[i].get(), raw);
    }
    for (Transform* child : children) {
        CloneTree(child->GetGameObject(), dst, copy->GetTransform(), map, pairs);
    }
    return copy;
}

template <class Place>
GameObject* InstantiateWith(GameObject* original, Transform* parent, Place place, CloneMap& map,
                            Pairs& pairs) {
    if (!original || !original->IsAlive()) return nullptr;
    // Without a parent the copy goes to the active scene, which may differ from the original's.
    Scene* dst = parent ? parent->GetGameObject()->GetScene()
                        : original->GetScene()->GetEngine().Scenes().ActiveScene();
    if (!dst) {
        Log::Error("Instantiate '{}': no active scene to put the copy in", original->Name());
        return nullptr;
    }
    // Holds back Awake until the fields are copied and the root is placed.
    dst->BeginBatch();
    GameObject* root = CloneTree(original, *dst, parent, map, pairs);
    for (auto& [from, to] : pairs) {
        from->CopyFieldsTo(*to, map);
        to->SetEnabled(from->Enabled());
    }
    // A template in a scene that is not live yields an active root even if its own flag is off;
    // descendants keep their copied flags.
    if (!original->GetScene()->IsLive()) root->SetActive(true);
    // Placing must follow the field copy, which includes the transforms and would overwrite it.
    place(*root->GetTransform());
    dst->EndBatch();
    return root;
}
GameObject* InstantiatePlaced(GameObject* original, Transform* parent, const glm::vec3& position,
                              const glm::quat& rotation, CloneMap& map, Pairs& pairs) {
    return InstantiateWith(
        original, parent,
        [&](Transform& t) {
            t.SetPosition(position);
            t.SetRotation(rotation);
        },
        map, pairs);
}
}  // namespace

GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    CloneMap map;
    Pairs pairs;
    return InstantiatePlaced(original, parent, position, rotation, map, pairs);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    CloneMap map;
    Pairs pairs;
    // The empty placing step leaves the root with the transform values copied from the original.
    return InstantiateWith(
        original, parent, [](Transform&) {}, map, pairs);
}

GameObject* detail::InstantiateRecorded(GameObject* original, const glm::vec3& position,
                                        const glm::quat& rotation, CloneMap& map,
                                        ClonePairs& pairs) {
    // The caller owns `map` and `pairs`, so the pool can repeat the field copy on a later reuse.
    return InstantiatePlaced(original, nullptr, position, rotation, map, pairs);
}

}  // namespace ps
