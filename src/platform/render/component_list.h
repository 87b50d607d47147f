// ComponentList<T>: the enabled components of one type, for systems that visit them every frame
// without walking the whole scene. Per thread, like the per-scene singletons; templates never
// enable, so they never appear.
#pragma once

#include <algorithm>
#include <vector>

namespace ps {

template <class T>
class ComponentList {
public:
    static std::vector<T*>& Items() {
        static thread_local std::vector<T*> items;
        return items;
    }
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }
};

}  // namespace ps
