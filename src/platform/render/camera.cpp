/*
 * Builds view and projection matrices from the transform and lens settings, and maps points
 * between world, viewport and screen. Both ways go through the same two matrices, so a projected
 * point and the ray back through it agree.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace ps {

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : ComponentList<Camera>::Items()) {
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    const glm::vec3 eye = t->Position();
    // The world is left-handed (+x to the right of a camera looking along +z, as the field's
    // layout assumes); GL's view space is right-handed, so mirror x.
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
           glm::lookAt(eye, eye + t->Forward(), t->Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(_fieldOfView), kAspect, _nearClip, _farClip);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has w = 0; the tiny divisor keeps the result finite.
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    // View space looks along -z, so the sign is turned to make distances in front positive.
    return {0.5f * (clip.x / w + 1.0f), 0.5f * (clip.y / w + 1.0f), -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    // Screen y runs down: viewport y 0.25 on a height of 1600 gives 1200.
    return {v.x * screenSize.x, (1.0f - v.y) * screenSize.y, v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const glm::vec2 ndc = 2.0f * viewport - 1.0f;
    // Unprojects the same spot on the near and far planes. The ray therefore starts on the near
    // plane, not at the eye.
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const {
    return ViewportPointToRay({screen.x / screenSize.x, 1.0f - screen.y / screenSize.y});
}

}  // namespace ps
