/*
 * Answers picking and bounds queries from mesh bounds, not triangles, so a ray can hit the empty
 * corner of a round shape's box. RaycastRenderers scans the listed renderers, testing each box in
 * local space through RayBox. RenderedBounds instead walks one object's tree and merges
 * world-space corners; RenderedCentre takes their midpoint.
 */
#include "platform/render/renderer_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace ps {
namespace {

// Distance along the ray to the box [lo, hi], or a negative number when it misses.
float RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& lo,
             const glm::vec3& hi) {
    // Starting at 0 makes an origin inside the box hit at 0 and a box wholly behind it miss. Slabs
    // spanning 2 to 5 and 3 to 4 overlap from 3, which is returned.
    float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-9f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return -1.0f;
            continue;
        }
        float t0 = (lo[i] - origin[i]) / dir[i], t1 = (hi[i] - origin[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return -1.0f;
    }
    return tMin;
}

}  // namespace

GameObject* RaycastRenderers(const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance) {
    GameObject* best = nullptr;
    float bestDistance = maxDistance;
    for (MeshRenderer* r : ComponentList<MeshRenderer>::Items()) {
        if (!r->GetMesh() || !r->IsActiveAndEnabled()) continue;
        // Test in the renderer's own space, where its bounds are a box.
        const glm::mat4 toWorld = r->GetTransform()->LocalToWorldMatrix();
        const glm::mat4 toLocal = glm::inverse(toWorld);
        const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
        // Left unnormalised, so t means the same in both spaces; w = 0 keeps translation out of a
        // direction.
        const glm::vec3 d = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
        const float t = RayBox(o, d, r->GetMesh()->boundsMin, r->GetMesh()->boundsMax);
        if (t < 0.0f) continue;
        const glm::vec3 hit = glm::vec3(toWorld * glm::vec4(o + d * t, 1.0f));
        const float distance = glm::length(hit - origin);
        // A hit at exactly maxDistance counts, and ties go to the later renderer.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = r->GetGameObject();
        }
    }
    return best;
}

std::optional<std::pair<glm::vec3, glm::vec3>> RenderedBounds(const GameObject& object) {
    std::vector<Transform*> stack{object.GetTransform()};
    // Inverted limits let the first corner set both ends; with no corners lo.x stays above hi.x,
    // which means none.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Transform* c : t->Children())
            stack.push_back(c);
        auto* r = t->GetGameObject()->GetComponent<MeshRenderer>();
        if (!r || !r->GetMesh() || !r->IsActiveAndEnabled()) continue;
        const glm::mat4 m = t->LocalToWorldMatrix();
        const glm::vec3& a = r->GetMesh()->boundsMin;
        const glm::vec3& b = r->GetMesh()->boundsMax;
        // Each bit of k picks min or max on one axis: k = 5 gives b.x, a.y, b.z. Rotation can make
        // any corner the extreme.
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z);
            const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    if (lo.x > hi.x) return std::nullopt;
    return std::pair{lo, hi};
}

std::optional<glm::vec3> RenderedCentre(const GameObject& object) {
    const auto bounds = RenderedBounds(object);
    if (!bounds) return std::nullopt;
    return 0.5f * (bounds->first + bounds->second);
}

}  // namespace ps
