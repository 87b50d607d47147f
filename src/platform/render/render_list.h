// RenderList: everything one frame draws, gathered from the enabled cameras, lights, renderers,
// shadows and effects, with mesh instances grouped into batches of one shared mesh each. The
// batches are what keep draw calls flat as identical objects multiply.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"
#include "platform/render/ui_draw_list.h"

namespace ps {

class GameObject;
class Scene;

struct MeshInstance {
    const Mesh* mesh;
    glm::mat4 model;
    glm::vec4 color;
    float emission;
};

struct MeshBatch {
    MeshPtr mesh;
    std::uint32_t first;  // into RenderList::instances
    std::uint32_t count;
};

struct ShadowInstance {
    glm::vec3 position;
    float radius;
    float opacity;
};

struct ParticleInstance {
    glm::vec3 position;
    float size;
    glm::vec4 color;
};

struct RenderList {
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};

    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    glm::vec3 lightColor{0.0f};
    glm::vec3 ambientSky{1.0f};
    glm::vec3 ambientGround{1.0f};

    std::vector<MeshInstance> instances;  // grouped by mesh, in batch order
    std::vector<MeshBatch> batches;
    std::vector<ShadowInstance> shadows;
    std::vector<ParticleInstance> particles;
    UiDrawList ui;

    void Clear();
    // Fills the 3-D part from the enabled components of this thread's live scenes, seen by the
    // main camera of `cameraScene` (nothing 3-D without one).
    void CollectScene(const Scene* cameraScene);
    // Adds the meshes of `root`'s whole tree, shown or not (a template's model), and batches.
    void CollectTree(const GameObject& root);
    // Sorts `instances` by mesh and rebuilds `batches`.
    void BuildBatches();

private:
    std::vector<MeshPtr> _meshOfInstance;
    std::vector<std::uint32_t> _sortOrder;
    std::vector<MeshInstance> _sorted;
};

}  // namespace ps
