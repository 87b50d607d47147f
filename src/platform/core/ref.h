// Ref<T>: a weak reference to a game object or component. It reads empty once its target has
// been destroyed (at the end of the frame phase that destroyed it); test it with `if (ref)`.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "platform/core/assert.h"
#include "platform/core/object.h"

namespace ps {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _life(target ? target->Life() : nullptr) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
        : _target(other.Raw()), _life(other.LifeOf()) {}

    // The target, or null once it has been destroyed.
    T* Get() const { return _life && _life->alive ? _target : nullptr; }
    // Reaching through an empty reference is a bug of ours: test it first.
    T* operator->() const {
        T* target = Get();
        PS_ASSERT(target, "Ref: member access through an empty reference");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        PS_ASSERT(target, "Ref: dereferencing an empty reference");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { *this = Ref(); }

    // Equal when both name the same live target, or both are empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // The pointer as stored, dead or alive: for identity only, never to dereference.
    T* Raw() const { return _target; }
    const std::shared_ptr<LifeToken>& LifeOf() const { return _life; }

private:
    T* _target = nullptr;
    std::shared_ptr<LifeToken> _life;
};

// A Ref to a derived type, empty when the target is not one.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace ps
