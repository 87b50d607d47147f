/*
 * Flattens scene state into plain arrays for a renderer to draw. CollectScene reads the lists of
 * enabled components, while CollectTree walks one object's tree; both append mesh instances and
 * finish in BuildBatches, which regroups them by mesh. Each instance holds a raw mesh pointer, and
 * a parallel array of shared pointers keeps those meshes alive. Clear must run before a list is
 * collected into again.
 */
#include "platform/render/render_list.h"

#include <algorithm>
#include <numeric>

#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/camera.h"

namespace ps {

// Camera and light values stay as they were; hasCamera tells whether the matrices belong to the
// current collection.
void RenderList::Clear() {
    hasCamera = false;
    instances.clear();
    batches.clear();
    shadows.clear();
    particles.clear();
    ui.Clear();
    _meshOfInstance.clear();
}

void RenderList::CollectScene(const Scene* cameraScene) {
    // Without a main camera the rest is still gathered, and hasCamera stays as Clear left it.
    if (const Camera* camera = cameraScene ? Camera::Main(*cameraScene) : nullptr) {
        hasCamera = true;
        view = camera->ViewMatrix();
        projection = camera->ProjectionMatrix();
        cameraPosition = camera->GetTransform()->Position();
    }
    const auto& lights = ComponentList<DirectionalLight>::Items();
    // Only the first enabled light counts. With none, direct light is black and ambient is full
    // white, while lightDirection keeps its previous value.
    if (!lights.empty()) {
        const DirectionalLight* light = lights.front();
        lightDirection = light->GetTransform()->Forward();
        lightColor = light->_color * light->_intensity;
        ambientSky = light->_ambientSky;
        ambientGround = light->_ambientGround;
    } else {
        lightColor = glm::vec3(0.0f);
        ambientSky = ambientGround = glm::vec3(1.0f);
    }
    for (const MeshRenderer* r : ComponentList<MeshRenderer>::Items()) {
        // Skipping happens before either push, so entry i of _meshOfInstance owns the mesh of
        // instance i.
        if (!r->GetMesh()) continue;
        const Material& m = r->GetMaterial();
        instances.push_back(
            {r->GetMesh().get(), r->GetTransform()->LocalToWorldMatrix(), m.color, m.emission});
        _meshOfInstance.push_back(r->GetMesh());
    }
    for (const BlobShadow* s : ComponentList<BlobShadow>::Items()) {
        glm::vec3 p = s->GetTransform()->Position();
        // The shadow stays at ground height however high its object rises.
        p.y = s->_groundHeight;
        shadows.push_back({p, s->_radius, s->_opacity});
    }
    for (const ParticleEffect* e : ComponentList<ParticleEffect>::Items()) {
        for (const Particle& p : e->Particles()) {
            particles.push_back({p.position, e->SizeAt(p.age), e->ColorAt(p.age)});
        }
    }
    BuildBatches();
}

void RenderList::CollectTree(const GameObject& root) {
    // An explicit stack replaces recursion; visiting order matters little, since batching regroups
    // the instances anyway.
    std::vector<const GameObject*> open{&root};
    while (!open.empty()) {
        const GameObject* object = open.back();
        open.pop_back();
        if (const auto* r = object->GetComponent<MeshRenderer>(); r && r->GetMesh()) {
            const Material& m = r->GetMaterial();
            instances.push_back(
                {r->GetMesh().get(), r->GetTransform()->LocalToWorldMatrix(), m.color, m.emission});
            _meshOfInstance.push_back(r->GetMesh());
        }
        for (const Transform* child : object->GetTransform()->Children())
            open.push_back(child->GetGameObject());
    }
    BuildBatches();
}

void RenderList::BuildBatches() {
    batches.clear();
    _sortOrder.resize(instances.size());
    std::iota(_sortOrder.begin(), _sortOrder.end(), 0u);
    // Indices are sorted rather than instances, so each sorted slot can still find its owner in
    // _meshOfInstance. Equal meshes keep their collection order; the order between meshes follows
    // their addresses and can differ from run to run.
    std::stable_sort(_sortOrder.begin(), _sortOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        return instances[a].mesh < instances[b].mesh;
    });
    _sorted.clear();
    for (std::uint32_t k = 0; k < _sortOrder.size(); ++k) {
        const std::uint32_t i = _sortOrder[k];
        _sorted.push_back(instances[i]);
        // A change of mesh opens a batch at k. Meshes A, B, A with A sorting first give order 0,
        // 2, 1 and batches (first 0, count 2) and (first 2, count 1).
        if (batches.empty() || batches.back().mesh.get() != instances[i].mesh) {
            MeshPtr keep = i < _meshOfInstance.size() ? _meshOfInstance[i] : nullptr;
            batches.push_back({std::move(keep), k, 0});
        }
        ++batches.back().count;
    }
    // Instances are now in batch order but _meshOfInstance is not, so the two no longer match by
    // index. The swap also keeps the old storage for the next sort.
    instances.swap(_sorted);
}

}  // namespace ps
