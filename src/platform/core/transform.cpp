/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by walking up the parent chain, so a moved parent needs no update of its children. The world
 * setters convert into the parent's space before storing, and raise _changes. Reparenting keeps a
 * child's _parent and the parent's _children in step.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace ps {

// A point is scaled, then rotated, then moved: with position (5,0,0), no rotation and scale 2,
// local (1,0,0) becomes (7,0,0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return _parent ? _parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
    ++_changes;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const glm::quat r = glm::normalize(world);
    // Rotation multiplies the parent's rotation on the left, so its inverse is applied on the left
    // here to cancel it.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * r) : r;
    ++_changes;
}

glm::vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - Position();
    const float len = glm::length(dir);
    // Too close to give a direction; the rotation stays as it was.
    if (len < 1e-6f) return;
    const glm::vec3 forward = dir / len;
    // Looking straight along the up axis: pick another up so the basis stays defined.
    glm::vec3 up = worldUp;
    // Looking straight down with up (0,1,0) gives a zero cross product, so z becomes up; if
    // forward lies along z as well, x is used.
    if (glm::length(glm::cross(up, forward)) < 1e-5f) up = glm::vec3(0, 0, 1);
    if (glm::length(glm::cross(up, forward)) < 1e-5f) up = glm::vec3(1, 0, 0);
    SetRotation(glm::quatLookAtLH(forward, up));
}

// A transform counts as a child of itself, which lets SetParent refuse self-parenting with the
// same test.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == ancestor) return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view name) const {
    // Depth first: a match below the first child wins over the second child itself.
    for (Transform* child : _children) {
        if (child->GetGameObject()->Name() == name) return child;
        if (Transform* deeper = child->Find(name)) return deeper;
    }
    return nullptr;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    BeforeReparent();
    std::erase(_parent->_children, this);
    _parent = nullptr;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return true;
    // A parent from its own subtree would close a loop, and every walk up the chain would run
    // forever.
    if (parent && (parent->IsChildOf(this) ||
                   parent->GetGameObject()->GetScene() != GetGameObject()->GetScene())) {
        return false;
    }
    // Read before unlinking, as they depend on the old parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    DetachFromParent();
    BeforeReparent();
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // World scale 6 under a parent scale of 3 gives local 2; an axis with parent scale 0
            // keeps its local value.
            if (parentScale[i] != 0.0f) _localScale[i] = worldScale[i] / parentScale[i];
        }
        ++_changes;
    }
    GetGameObject()->RefreshHierarchy();
    return true;
}

void Transform::SetAsLastSibling() {
    if (!_parent) return;
    std::vector<Transform*>& siblings = _parent->_children;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    // The others keep their order: A, this, B, C becomes A, B, C, this.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

}  // namespace ps
