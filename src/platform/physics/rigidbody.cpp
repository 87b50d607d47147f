/*
 * Joins the body to its engine's physics world when enabled and takes it out when disabled, if it
 * is registered.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"

namespace ps {

void Rigidbody::OnEnable() {
    _world = PhysicsWorld::Of(*this);
    if (_world) _world->Register(*this);
}

void Rigidbody::OnDisable() {
    if (_world && _registered) _world->Unregister(*this);
}

}  // namespace ps
