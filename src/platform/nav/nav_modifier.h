// NavModifier: a box volume that carves its footprint out of the walkable surface while it is
// enabled on an active object (a tower on its cell). Takes effect at the surface's next build.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class NavSystem;

class NavModifier final : public Component {
    PS_COMPONENT(NavModifier)

    template <class V>
    void Fields(V& v) {
        v("_center", _center);
        v("_size", _size);
    }

    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& c) { _center = c; }
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& s) { _size = s; }

    // The footprint's corners in world space (x, z; counter-clockwise seen from above) and the
    // volume's world height range.
    std::array<glm::vec3, 4> Footprint() const;
    void HeightRange(float& low, float& high) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
    NavSystem* _system = nullptr;
};

}  // namespace ps
