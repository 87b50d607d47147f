// ModelBuilder: composes a model from primitive parts, each a child object with its own
// MeshRenderer. Parts share the cache's meshes, so copies of a model batch together.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace ps {

class ModelBuilder {
public:
    ModelBuilder(MeshCache& meshes, GameObject* root) : _meshes(meshes), _root(root) {}

    MeshCache& Meshes() { return _meshes; }
    GameObject* Root() const { return _root; }

    // A part under `parent` (the root by default) at a local position, scale and rotation
    // (Euler angles in degrees, applied y, then x, then z).
    MeshRenderer* Part(const std::string& name, MeshPtr mesh, const glm::vec4& color,
                       const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f),
                       const glm::vec3& eulerDegrees = glm::vec3(0.0f),
                       GameObject* parent = nullptr);
    // An empty pivot to hang parts on (for parts that move together).
    GameObject* Pivot(const std::string& name, const glm::vec3& position,
                      GameObject* parent = nullptr);

private:
    MeshCache& _meshes;
    GameObject* _root;
};

glm::quat EulerDegrees(const glm::vec3& degrees);

}  // namespace ps
