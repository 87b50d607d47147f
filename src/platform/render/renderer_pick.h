// Picking by what is drawn: for objects that have a model but no collider (scenery, the demo's
// decorations), where physics has nothing to hit.
#pragma once

#include <optional>
#include <utility>

#include <glm/glm.hpp>

namespace ps {

class GameObject;

// The object of the nearest active renderer whose mesh bounds the ray meets within
// maxDistance, or null.
GameObject* RaycastRenderers(const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance);

// World-space bounds (min, max) of the active renderers of an object and its children; none when
// nothing of it is drawn.
std::optional<std::pair<glm::vec3, glm::vec3>> RenderedBounds(const GameObject& object);

// The world-space centre of the bounds of the active renderers of an object and its children;
// none when nothing of it is drawn.
std::optional<glm::vec3> RenderedCentre(const GameObject& object);

}  // namespace ps
