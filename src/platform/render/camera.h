// Camera: a perspective view of the scene. The game view is always 9:16 (the window letterboxes
// it), so projections do not depend on the window and headless runs project the same points.
// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right; screen points
// are in pixels of a given screen size with the origin at the top left.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/component_list.h"

namespace ps {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};

class Camera : public Component {
    PS_COMPONENT(Camera)

    template <class V>
    void Fields(V& v) {
        v("_fieldOfView", _fieldOfView);
        v("_nearClip", _nearClip);
        v("_farClip", _farClip);
        v("_clearColor", _clearColor);
    }

    static constexpr float kAspect = 9.0f / 16.0f;

    float _fieldOfView = 50.0f;  // vertical, degrees
    float _nearClip = 0.3f;
    float _farClip = 200.0f;
    glm::vec4 _clearColor{0.53f, 0.75f, 0.86f, 1.0f};

    // The camera tagged "MainCamera", else the first enabled one; null when there is none.
    static Camera* Main();

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // x, y in the viewport; z the distance in front of the camera (below 0 = behind it).
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const;

    void OnEnable() override { ComponentList<Camera>::Add(this); }
    void OnDisable() override { ComponentList<Camera>::Remove(this); }
};

}  // namespace ps
