// ComponentList<T>: the enabled components of one type, for systems that visit them every frame
// without walking the whole scene. Per thread, like the per-scene singletons; templates never
// enable, so they never appear.
#pragma once

#include <algorithm>
#include <iterator>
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
    // Each item is listed once. Short-lived ones (shots, bursts) were added last, so the search
    // starts from the back and the shift after it is short.
    static void Remove(T* item) {
        auto& items = Items();
        const auto it = std::find(items.rbegin(), items.rend(), item);
        if (it != items.rend()) items.erase(std::next(it).base());
    }
};

}  // namespace ps
