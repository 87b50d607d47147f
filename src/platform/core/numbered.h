// FindNumbered: the components of a numbered run of objects ("TowerCard1", "TowerCard2", …), in
// order, up to the first number that is missing or lacks the component. Scenes name their rows
// of cards and cells this way; bots and tutorials find them by it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace ps {

// `objects`, when given, receives the objects beside their components.
template <class T>
std::vector<Ref<T>> FindNumbered(Scene& scene, const std::string& prefix,
                                 std::vector<GameObject*>* objects = nullptr) {
    std::vector<Ref<T>> found;
    for (int n = 1;; ++n) {
        GameObject* object = scene.Find(prefix + std::to_string(n));
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (!component) return found;
        found.emplace_back(component);
        if (objects) objects->push_back(object);
    }
}

}  // namespace ps
