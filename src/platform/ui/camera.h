// Camera: a perspective view from its object's transform along its forward axis (+z). Screen
// points are in canvas units of the reference resolution (origin bottom-left, y up), because the
// game's 3-D view fills exactly the letterboxed canvas area; z of a screen point is the depth
// in world units along the camera's forward axis, below 0 behind the camera.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class Scene;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Component {
    PS_COMPONENT(Camera)

    template <class V>
    void Fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClip", nearClip);
        v("farClip", farClip);
        v("screenSize", screenSize);
    }

    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // The screen the camera fills, in canvas units.
    glm::vec2 screenSize{1080.0f, 1920.0f};

    float Aspect() const { return screenSize.x / screenSize.y; }
    glm::mat4 ViewMatrix() const;
    // OpenGL clip conventions (z in -1..1). The view maps the camera's right, up and forward to
    // +x, +y and -z, which mirrors z: triangles wound counter-clockwise in the world appear
    // clockwise on screen.
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The ray from the camera through a screen point (canvas units), starting on the near plane.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // The main camera of a scene: the first active camera tagged "MainCamera", else the first
    // active camera; null if none.
    static Camera* Main(const Scene& scene);
};

}  // namespace ps
