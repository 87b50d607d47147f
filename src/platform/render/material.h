// Material: how a renderer's surface looks. Flat colours suit the toy look; hit flashes and
// side colours are written straight into `color`.
#pragma once

#include <glm/glm.hpp>

namespace ps {

struct Material {
    glm::vec4 color{1.0f};
    // 0 = fully lit by the scene's light; 1 = shows its colour as is (glows, flashes).
    float emission = 0.0f;
};

}  // namespace ps
