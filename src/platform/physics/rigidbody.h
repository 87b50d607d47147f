// Rigidbody: marks an object as a moving body. There is no gravity and no solver: a body that is
// not kinematic moves by its velocity each physics step; a kinematic one is moved by its owner.
// Contacts are reported only for pairs in which at least one collider belongs to a body.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class PhysicsWorld;

class Rigidbody final : public Component {
    PS_COMPONENT(Rigidbody)

    template <class V>
    void Fields(V& v) {
        v("_velocity", _velocity);
        v("_isKinematic", _isKinematic);
    }

    const glm::vec3& Velocity() const { return _velocity; }
    void SetVelocity(const glm::vec3& velocity) { _velocity = velocity; }
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic) { _isKinematic = kinematic; }
    // Moves by its velocity in the physics step.
    bool Integrates() const { return !_isKinematic && _registered; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    glm::vec3 _velocity{0.0f};
    bool _isKinematic = false;

    PhysicsWorld* _world = nullptr;
    bool _registered = false;
    // This step's displacement, for the swept test of fast bodies.
    glm::vec3 _stepMove{0.0f};
};

}  // namespace ps
