// Field reflection. Each component names its serialized fields once:
//
//     template <class V> void Fields(V& v) { v("_fireRate", _fireRate); v("_target", _target); }
//
// That one list drives cloning (with references remapped into the copy) and the debug dump.
// PS_COMPONENT(Type) wires a class's list into the virtual hooks, in the class body. A header
// that would rather name the types of its Ref<T> fields by a forward declaration puts
// PS_COMPONENT_DECLARE(Type) in the class body and PS_COMPONENT_DEFINE(Type) in its source file,
// where walking the list needs the complete types. A class deriving from another component
// starts its list with `Base::Fields(v);`. Fields that are not values (events, task
// slots, caches) stay off the list: a copy starts them fresh.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ref.h"

namespace ps {

class Object;

// Old object → its copy, for every game object and component of a cloned tree.
using CloneMap = std::unordered_map<const Object*, Object*>;

// An enum field seen as its integer value.
struct EnumField {
    std::function<int()> get;
};

// A reference field seen without its target type: the target's identity.
struct RefField {
    std::function<Object*()> get;
};

// Scene values are written by the scene builders straight into the fields (see the README), so
// a runtime visitor only reads: pointers to the plain kinds, read-only views of enums and
// references; anything else is `Other`.
struct OtherField {};
using FieldValue = std::variant<int*, float*, bool*, std::string*, glm::vec2*, glm::vec3*,
                                glm::vec4*, glm::quat*, EnumField, RefField, OtherField>;

// A runtime visitor over a component's fields (the debug dump).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, FieldValue value) = 0;
};

namespace detail {

template <class T>
void Remap(T&, const CloneMap&) {}

template <class T>
void Remap(Ref<T>& ref, const CloneMap& map) {
    T* target = ref.Get();
    if (!target) return;
    auto it = map.find(static_cast<const Object*>(target));
    if (it != map.end()) ref = Ref<T>(static_cast<T*>(it->second));
}

template <class T>
void Remap(std::vector<T>& list, const CloneMap& map) {
    for (T& item : list)
        Remap(item, map);
}

// Copies every listed field of `src` into `dst` (same type), remapping references.
template <class T>
void CopyFields(T& src, T& dst, const CloneMap& map) {
    // The destination's field addresses in list order; on the stack for the usual short lists,
    // so copying into a reused object allocates nothing.
    constexpr std::size_t kOnStack = 48;
    std::size_t count = 0;
    auto counting = [&](const char*, auto&) { ++count; };
    dst.Fields(counting);
    std::array<void*, kOnStack> onStack;
    std::vector<void*> onHeap;
    void** targets = onStack.data();
    if (count > kOnStack) {
        onHeap.resize(count);
        targets = onHeap.data();
    }
    count = 0;
    auto collect = [&](const char*, auto& field) { targets[count++] = &field; };
    dst.Fields(collect);
    std::size_t i = 0;
    auto copy = [&](const char*, auto& field) {
        using F = std::remove_reference_t<decltype(field)>;
        F& out = *static_cast<F*>(targets[i++]);
        out = field;
        Remap(out, map);
    };
    src.Fields(copy);
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class F>
FieldValue ToFieldValue(F& field) {
    if constexpr (std::is_same_v<F, int> || std::is_same_v<F, float> || std::is_same_v<F, bool> ||
                  std::is_same_v<F, std::string> || std::is_same_v<F, glm::vec2> ||
                  std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4> ||
                  std::is_same_v<F, glm::quat>) {
        return &field;
    } else if constexpr (std::is_enum_v<F>) {
        return EnumField{[&field] { return static_cast<int>(field); }};
    } else if constexpr (IsRef<F>::value) {
        return RefField{[&field]() -> Object* { return field.Get(); }};
    } else {
        return OtherField{};
    }
}

// Adapts a runtime visitor to the template field list.
struct FieldAdapter {
    FieldVisitor& visitor;
    template <class F>
    void operator()(const char* name, F& field) {
        visitor.Visit(name, ToFieldValue(field));
    }
};

}  // namespace detail
}  // namespace ps

// Put first in the body of every concrete component class; leaves the access public.
#define PS_COMPONENT(Type)                                                        \
    PS_COMPONENT_HOOKS_(Type)                                                     \
    void CopyFieldsTo(::ps::Component& dst, const ::ps::CloneMap& map) override { \
        ::ps::detail::CopyFields(*this, static_cast<Type&>(dst), map);            \
    }                                                                             \
    void VisitFields(::ps::FieldVisitor& visitor) override {                      \
        ::ps::detail::FieldAdapter adapter{visitor};                              \
        this->Fields(adapter);                                                    \
    }                                                                             \
                                                                                  \
public:

// PS_COMPONENT with the field walks only declared; PS_COMPONENT_DEFINE(Type) defines them.
#define PS_COMPONENT_DECLARE(Type)                                               \
    PS_COMPONENT_HOOKS_(Type)                                                    \
    void CopyFieldsTo(::ps::Component& dst, const ::ps::CloneMap& map) override; \
    void VisitFields(::ps::FieldVisitor& visitor) override;                      \
                                                                                 \
public:

// At namespace scope in the source file of a PS_COMPONENT_DECLARE class.
#define PS_COMPONENT_DEFINE(Type)                                              \
    void Type::CopyFieldsTo(::ps::Component& dst, const ::ps::CloneMap& map) { \
        ::ps::detail::CopyFields(*this, static_cast<Type&>(dst), map);         \
    }                                                                          \
    void Type::VisitFields(::ps::FieldVisitor& visitor) {                      \
        ::ps::detail::FieldAdapter adapter{visitor};                           \
        this->Fields(adapter);                                                 \
    }

// The hooks that need no field types.
#define PS_COMPONENT_HOOKS_(Type)                                                     \
public:                                                                               \
    const char* TypeName() const override {                                           \
        return #Type;                                                                 \
    }                                                                                 \
    std::unique_ptr<::ps::Component> NewOfSameType() const override {                 \
        return std::make_unique<Type>();                                              \
    }                                                                                 \
    bool HasUpdate() const override {                                                 \
        return !std::is_same_v<decltype(&Type::Update), void (::ps::Component::*)()>; \
    }
