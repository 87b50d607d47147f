#include "platform/ui/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/det_math.h"

namespace ps {

glm::mat4 Camera::ViewMatrix() const {
    // Rows right, up and back: the world's +x stays right on screen although the view looks
    // down its -z. This mirrors z, so front faces wind the other way in the view.
    const Transform* t = GetTransform();
    const glm::vec3 eye = t->Position();
    const glm::vec3 r = t->Right(), u = t->Up(), b = -t->Forward();
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = r[i];
        view[i][1] = u[i];
        view[i][2] = b[i];
    }
    view[3] = glm::vec4(-glm::dot(r, eye), -glm::dot(u, eye), -glm::dot(b, eye), 1.0f);
    return view;
}

glm::mat4 Camera::ProjectionMatrix() const {
    return detmath::Perspective(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform* t = GetTransform();
    const float depth = glm::dot(world - t->Position(), t->Forward());
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1.0f);
    // A point on the camera plane has no projection; keep the division finite.
    float w = clip.w;
    if (std::abs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
    const glm::vec2 ndc{clip.x / w, clip.y / w};
    const glm::vec2 screen = (ndc + 1.0f) * 0.5f * screenSize;
    return {screen.x, screen.y, depth};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec2 ndc = screen / screenSize * 2.0f - 1.0f;
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 n = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 f = glm::vec3(farPoint) / farPoint.w;
    return {n, glm::normalize(f - n)};
}

Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (const auto& object : scene.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        Camera* camera = object->GetComponent<Camera>();
        if (!camera || !camera->Enabled()) continue;
        if (object->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

}  // namespace ps
