// Event<Args...>: a multicast list of callbacks (Event<> and Event<float> in the game). Handlers
// run in order of subscription. Invoking is safe while a handler adds or removes: a handler
// removed during the call is skipped, one added during the call first runs on the next invoke.
// A handler bound to a game object or component is skipped once its target is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace ps {

// Names a handler added as a callable, for removing it again.
struct EventHandle {
    std::uint64_t id = 0;
};

template <class... Args>
class Event {
public:
    // A member function of `target`; removed again by the same pair.
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Handler h = MakeMemberHandler(target, method);
        h.fn = [target, method](Args... args) { (target->*method)(args...); };
        Push(std::move(h));
    }
    // A plain function; removed again by the same pointer.
    void Add(void (*fn)(Args...)) {
        Handler h;
        h.target = reinterpret_cast<const void*>(fn);
        h.fn = fn;
        Push(std::move(h));
    }
    // Any other callable (a lambda); removed again by the returned handle.
    template <class F>
    requires std::is_invocable_v<F&, Args...> EventHandle Add(F&& callable) {
        Handler h;
        h.id = ++_nextId;
        h.fn = std::forward<F>(callable);
        const EventHandle handle{h.id};  // `h` is moved from below
        Push(std::move(h));
        return handle;
    }

    // Each Remove takes out one handler: the most recent one added with that identity.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        Handler key = MakeMemberHandler(target, method);
        RemoveWhere([&](const Handler& h) { return h.SameMember(key); });
    }
    void Remove(void (*fn)(Args...)) {
        const void* target = reinterpret_cast<const void*>(fn);
        RemoveWhere(
            [&](const Handler& h) { return h.id == 0 && !h.hasMethod && h.target == target; });
    }
    void Remove(EventHandle handle) {
        if (handle.id == 0) return;
        RemoveWhere([&](const Handler& h) { return h.id == handle.id; });
    }
    void Clear() {
        for (auto* list : {&_handlers, &_added}) {
            for (Handler& h : *list)
                h.removed = true;
        }
        Tidy();
    }

    void Invoke(Args... args) {
        ++_depth;
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            Handler& h = _handlers[i];
            if (h.removed) continue;
            if (h.life && !h.life->alive) {
                h.removed = true;
                continue;
            }
            h.fn(args...);
        }
        --_depth;
        Tidy();
    }

    // Live handlers, including any added during the current invoke.
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto* list : {&_handlers, &_added}) {
            for (const Handler& h : *list)
                n += h.removed ? 0 : 1;
        }
        return n;
    }

private:
    struct Handler {
        std::function<void(Args...)> fn;
        const void* target = nullptr;
        std::array<char, 2 * sizeof(void*)> method{};
        bool hasMethod = false;
        std::uint64_t id = 0;
        std::shared_ptr<LifeToken> life;
        bool removed = false;

        bool SameMember(const Handler& o) const {
            return hasMethod && o.hasMethod && target == o.target && method == o.method;
        }
    };

    template <class T>
    static Handler MakeMemberHandler(T* target, void (T::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(Handler::method));
        Handler h;
        h.target = static_cast<const void*>(target);
        std::memcpy(h.method.data(), &method, sizeof(method));
        h.hasMethod = true;
        if constexpr (std::is_base_of_v<Object, T>) h.life = target->Life();
        return h;
    }

    void Push(Handler&& h) { (_depth > 0 ? _added : _handlers).push_back(std::move(h)); }

    template <class Pred>
    void RemoveWhere(Pred pred) {
        // Newest first: the added-during-invoke list, then the main list from the back.
        for (auto* list : {&_added, &_handlers}) {
            for (auto it = list->rbegin(); it != list->rend(); ++it) {
                if (!it->removed && pred(*it)) {
                    it->removed = true;
                    Tidy();
                    return;
                }
            }
        }
    }

    // Compacts the lists, but only when no invoke is walking them.
    void Tidy() {
        if (_depth > 0) return;
        std::erase_if(_handlers, [](const Handler& h) { return h.removed; });
        for (Handler& h : _added) {
            if (!h.removed) _handlers.push_back(std::move(h));
        }
        _added.clear();
    }

    std::vector<Handler> _handlers;
    std::vector<Handler> _added;
    int _depth = 0;
    std::uint64_t _nextId = 0;
};

}  // namespace ps
