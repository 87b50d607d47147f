// Collider: a sphere, box or capsule attached to an object, solid or a trigger volume. While it
// is enabled on an active object it takes part in the physics world's steps and queries; the
// world reports its contacts to the components of its object. Sizes are in the object's local
// units and follow its scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

class btCollisionObject;
class btConvexShape;

namespace ps {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Sphere = 0, Box = 1, Capsule = 2 };

class Collider final : public Component {
    PS_COMPONENT(Collider)

    Collider();
    ~Collider() override;

    template <class V>
    void Fields(V& v) {
        v("_shape", _shape);
        v("_center", _center);
        v("_radius", _radius);
        v("_size", _size);
        v("_height", _height);
        v("_isTrigger", _isTrigger);
        v("_layer", _layer);
        v("_layerMask", _layerMask);
    }

    // Collision layers: a collider sits in one layer and meets the layers set in its mask; a
    // pair is tested only when each one's layer is in the other's mask. Bullet's broadphase
    // applies the filter, so a filtered pair never reaches the narrowphase. Queries see every
    // layer.
    static constexpr int kLayerCount = 15;
    static constexpr int kAllLayers = (1 << kLayerCount) - 1;
    static constexpr int LayerBit(int layer) { return 1 << layer; }

    ColliderShape Shape() const { return _shape; }
    void SetShape(ColliderShape shape);
    // Sphere and capsule radius.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Box edge lengths.
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);
    // Capsule length along local y, end caps included.
    float Height() const { return _height; }
    void SetHeight(float height);
    // Offset of the shape's centre in the object's local space.
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center) {
        _center = center;
        _placedAt = kNeverPlaced;
    }
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    int Layer() const { return _layer; }
    // 0 to kLayerCount - 1; others are clamped into that range.
    void SetLayer(int layer);
    int LayerMask() const { return _layerMask; }
    void SetLayerMask(int mask);
    // Whether the filter lets the two meet.
    bool Meets(const Collider& other) const {
        return (_layerMask & LayerBit(other._layer)) && (other._layerMask & LayerBit(_layer));
    }

    // The body this collider moves with: the nearest enabled Rigidbody on its object or above.
    Rigidbody* AttachedRigidbody() const { return _body; }
    // Taking part in the world now.
    bool InWorld() const { return _registered; }
    const std::string& Tag() const { return GetGameObject()->Tag(); }
    bool CompareTag(std::string_view tag) const { return GetGameObject()->CompareTag(tag); }
    glm::vec3 WorldCenter() const;

    void OnEnable() override;
    void OnDisable() override;
    void ResetForReuse() override;

private:
    friend class PhysicsWorld;

    // A new size takes effect at once, so queries right after it see it.
    void Refit();
    // Brings the Bullet shape to the current size and scale; false when it had to be rebuilt.
    bool SyncShape() { return SyncShape(GetTransform()->ChainStamp()); }
    // The Bullet shape and object for the current fields, made if missing.
    void MakeBulletObject();
    // Places the Bullet object where the object now is; false when it had not moved.
    bool SyncTransform() { return SyncTransform(GetTransform()->ChainStamp()); }
    // The same, for the transform's ChainStamp read once by the caller for both.
    bool SyncShape(std::uint64_t stamp);
    bool SyncTransform(std::uint64_t stamp);
    // Half the collider's thinnest extent, in world units: moves longer than this are swept.
    float Thickness() const;
    std::unique_ptr<btConvexShape> MakeShape() const;

    ColliderShape _shape = ColliderShape::Sphere;
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    glm::vec3 _size{1.0f};
    float _height = 2.0f;
    bool _isTrigger = false;
    int _layer = 0;
    int _layerMask = kAllLayers;

    // A new filter takes effect at once.
    void Refilter();

    PhysicsWorld* _world = nullptr;
    Rigidbody* _body = nullptr;
    bool _registered = false;
    bool _shapeDirty = true;
    // The transform's chain stamp when the Bullet object was last placed and sized: a collider
    // that has not moved is not worked out again each step.
    static constexpr std::uint64_t kNeverPlaced = ~std::uint64_t{0};
    std::uint64_t _placedAt = kNeverPlaced;
    // Renewed at each registration: events recorded for an earlier one are dropped.
    std::uint64_t _serial = 0;
    glm::vec3 _builtDims{-1.0f};
    ColliderShape _builtShape = ColliderShape::Sphere;
    std::unique_ptr<btConvexShape> _btShape;
    std::unique_ptr<btCollisionObject> _btObject;
};

}  // namespace ps
