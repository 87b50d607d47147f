/*
 * Keeps a collider's Bullet shape and object in step with its fields and its transform. Setters
 * store a value and then ask the world to refit the shape or redo the filter, which happens only
 * while the collider is registered. Sizes pass through Dimensions into _builtDims, from which the
 * shape is built and its thickness is read. SyncShape must run before SyncTransform for the same
 * stamp, because both compare it with _placedAt and only SyncTransform records it.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace ps {
namespace {

constexpr float kMinDimension = 1e-4f;

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    // The world's destructor clears _world, so a collider that outlives it skips this call.
    if (_world && _registered) _world->Unregister(*this);
}

void Collider::SetShape(ColliderShape shape) {
    _shape = shape;
    _shapeDirty = true;
    Refit();
}

void Collider::SetRadius(float radius) {
    _radius = radius;
    _shapeDirty = true;
    Refit();
}

void Collider::SetSize(const glm::vec3& size) {
    _size = size;
    _shapeDirty = true;
    Refit();
}

void Collider::SetHeight(float height) {
    _height = height;
    _shapeDirty = true;
    Refit();
}

void Collider::SetTrigger(bool trigger) {
    // Nothing to rebuild: the world reads the flag when it records a pair, and its Diff ends the
    // old kind of contact.
    _isTrigger = trigger;
}

void Collider::SetLayer(int layer) {
    _layer = std::clamp(layer, 0, kLayerCount - 1);
    Refilter();
}

void Collider::SetLayerMask(int mask) {
    _layerMask = mask & kAllLayers;
    Refilter();
}

void Collider::Refilter() {
    if (_world && _registered) _world->Rejoin(*this);
}

// Outside the world this does nothing; _shapeDirty stays set and MakeBulletObject applies the
// change at registration.
void Collider::Refit() {
    if (_world && _registered) _world->Refit(*this);
}

glm::vec3 Collider::WorldCenter() const {
    return GetTransform()->TransformPoint(_center);
}

void Collider::OnEnable() {
    _world = PhysicsWorld::Of(*this);
    // Register refuses colliders past its limit, so a set _world does not imply _registered; hence
    // both are tested elsewhere.
    if (_world) _world->Register(*this);
}

void Collider::OnDisable() {
    if (_world && _registered) _world->Unregister(*this);
}

// World-space dimensions: sphere (r), box (half extents), capsule (r, half height of the core).
static glm::vec3 Dimensions(ColliderShape shape, float radius, const glm::vec3& size, float height,
                            const glm::vec3& scale) {
    switch (shape) {
        case ColliderShape::Sphere: {
            const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            return glm::vec3(std::max(radius * s, kMinDimension), 0.0f, 0.0f);
        }
        case ColliderShape::Box:
            return glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(kMinDimension));
        case ColliderShape::Capsule: {
            const float r = std::max(radius * MaxAbs(scale.x, scale.z), kMinDimension);
            // Height includes both caps: radius 0.5 and height 2 at scale 1 leave a core of 1,
            // returned as 0.5. A height below two radii gives a core of 0.
            const float core = std::max(height * std::abs(scale.y) - 2.0f * r, 0.0f);
            return glm::vec3(r, core * 0.5f, 0.0f);
        }
    }
    return glm::vec3(kMinDimension);
}

// Reads _builtDims, so SyncShape stores the new dimensions first.
std::unique_ptr<btConvexShape> Collider::MakeShape() const {
    const glm::vec3& d = _builtDims;
    switch (_shape) {
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(d.x);
        case ColliderShape::Box:
            // Bullet keeps the margin inside the box and shrinks it for thin boxes.
            return std::make_unique<btBoxShape>(btVector3(d.x, d.y, d.z));
        case ColliderShape::Capsule:
            return std::make_unique<btCapsuleShape>(d.x, 2.0f * d.y);
    }
    return nullptr;
}

void Collider::MakeBulletObject() {
    SyncShape();
    if (!_btObject) {
        _btObject = std::make_unique<btCollisionObject>();
        _btObject->setUserPointer(this);
        // Keeps the object active, which SyncTransforms requires before it refreshes the bounds.
        _btObject->setActivationState(DISABLE_DEACTIVATION);
    }
    // SyncShape hands its shape only to an existing object, so one just created gets it here.
    _btObject->setCollisionShape(_btShape.get());
}

void Collider::ResetForReuse() {
    // A copy the pool keeps would make its Bullet parts in the tick it is first taken; made as
    // it is put away, taking it allocates nothing.
    if (!_registered) MakeBulletObject();
}

// Returns true only when a new shape object replaced the old one, which tells the caller to rejoin
// the collider.
bool Collider::SyncShape(std::uint64_t stamp) {
    if (!_shapeDirty && _placedAt == stamp) return false;
    const glm::vec3 dims =
        Dimensions(_shape, _radius, _size, _height, GetTransform()->LossyScale());
    // The stamp also changes on plain moves; equal dimensions mean the shape can stay.
    if (!_shapeDirty && dims == _builtDims) return false;
    const bool kindChanged = !_btShape || _builtShape != _shape;
    _shapeDirty = false;
    _builtDims = dims;
    // Growing units change their sphere every frame: resize it in place.
    if (!kindChanged && _shape == ColliderShape::Sphere) {
        static_cast<btSphereShape*>(_btShape.get())->setUnscaledRadius(dims.x);
        return false;
    }
    _btShape = MakeShape();
    _builtShape = _shape;
    // Forces the next SyncTransform to place the object even if the stamp is unchanged.
    _placedAt = kNeverPlaced;
    if (_btObject) _btObject->setCollisionShape(_btShape.get());
    return true;
}

bool Collider::SyncTransform(std::uint64_t stamp) {
    if (stamp == _placedAt) return false;
    const Transform* t = GetTransform();
    _placedAt = stamp;
    const glm::vec3 p = t->TransformPoint(_center);
    const glm::quat q = t->Rotation();
    _btObject->setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
    return true;
}

float Collider::Thickness() const {
    switch (_shape) {
        case ColliderShape::Sphere:
        case ColliderShape::Capsule:
            return _builtDims.x;
        case ColliderShape::Box:
            // Half extents of 2, 0.1 and 3 give 0.1, so CollectSweeps sweeps any longer move.
            return std::min({_builtDims.x, _builtDims.y, _builtDims.z});
    }
    return _builtDims.x;
}

}  // namespace ps
