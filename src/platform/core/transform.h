// Transform: position, rotation and scale of a game object relative to its parent, and the
// parent/child tree. World values are computed through the parent chain on request.
// Forward is local +z, up +y, right +x.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace ps {

class Transform final : public Component {
    PS_COMPONENT(Transform)

    template <class V>
    void Fields(V& v) {
        v("localPosition", _localPosition);
        v("localRotation", _localRotation);
        v("localScale", _localScale);
    }

    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        ++_changes;
    }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& r) {
        _localRotation = glm::normalize(r);
        ++_changes;
    }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        ++_changes;
    }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    // The product of the scales up the chain (exact without rotated non-uniform parents).
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    // Turns forward towards `target` (world point); nothing happens when it is this position.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    // A number that grows whenever this transform's place in the world may have changed: a change
    // to it or to an ancestor, or a new parent. Caches of world values compare it to skip work.
    std::uint64_t ChainStamp() const {
        std::uint64_t sum = 0;
        for (const Transform* t = this; t; t = t->_parent)
            sum += t->_changes;
        return sum;
    }

    Transform* Parent() const { return _parent; }
    // Re-parents (null = a root); by default the world position and rotation stay as they are.
    // Refused (returns false) when `parent` is this transform or one of its descendants, or
    // belongs to another scene.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(index); }
    bool IsChildOf(const Transform* ancestor) const;
    // Moves this to the end of its parent's children, where it draws over its siblings.
    void SetAsLastSibling();
    // The first descendant with this name, depth first; null if none.
    Transform* Find(std::string_view name) const;

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    // Called before the parent changes: the own count jumps past the old chain's, so the stamp
    // grows whatever the new chain adds up to.
    void BeforeReparent() { _changes += (_parent ? _parent->ChainStamp() : 0) + 1; }

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint64_t _changes = 0;
};

}  // namespace ps
