// What the physics world reports: contacts of a collision and the nearest hit of a ray.
#pragma once

#include <span>

#include <glm/glm.hpp>

namespace ps {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};
    // Points from the other collider towards the one receiving the collision.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    // Negative while the two overlap.
    float separation = 0.0f;
};

// Handed to OnCollisionEnter; describes the other party. Valid only during the call.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
    std::span<const ContactPoint> contacts;

    const ContactPoint& GetContact(std::size_t i) const { return contacts[i]; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

}  // namespace ps
