/*
 * Registers an enabled box with the NavSystem and works out its world-space footprint and height
 * range from the transform at the moment of the call.
 */
#include "platform/nav/nav_modifier.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_system.h"

namespace ps {

std::array<glm::vec3, 4> NavModifier::Footprint() const {
    const Transform* t = GetTransform();
    const glm::vec3 h = _size * 0.5f;
    return {t->TransformPoint(_center + glm::vec3(-h.x, 0, -h.z)),
            t->TransformPoint(_center + glm::vec3(-h.x, 0, h.z)),
            t->TransformPoint(_center + glm::vec3(h.x, 0, h.z)),
            t->TransformPoint(_center + glm::vec3(h.x, 0, -h.z))};
}

void NavModifier::HeightRange(float& low, float& high) const {
    const Transform* t = GetTransform();
    const glm::vec3 h = _size * 0.5f;
    low = 1e30f;
    high = -1e30f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of `i` pick the signs of x, y and z, so i = 5 gives (+x, -y, +z). All
        // eight corners count, since a tilted box can have its lowest point at any of them.
        const glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const float y = t->TransformPoint(_center + corner).y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
}

void NavModifier::OnEnable() {
    _system = GetEngine().GetSystem<NavSystem>();
    if (_system) _system->Add(*this);
}

void NavModifier::OnDisable() {
    if (_system) _system->Remove(*this);
    _system = nullptr;
}

}  // namespace ps
