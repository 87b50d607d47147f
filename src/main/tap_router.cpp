/*
 * Collects taps during a tick and routes them in the input phase, trying the registered targets
 * first, then the game's UI and colliders, then a ray against mesh bounds. The same targets, UI
 * tree and camera also serve the reverse question of where a named thing lies on the canvas.
 * Callers use y-down canvas points, while the camera, the UI tree and the input system use y-up,
 * so points are flipped on each crossing. The UI tree is rebuilt before each use, so answers
 * follow the current layout.
 */
#include "main/tap_router.h"

#include "platform/input/input_system.h"

#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/camera.h"

namespace ps {

namespace {

// Distance along `ray` to the box [lo, hi], or a negative number when it misses.
float RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& lo,
             const glm::vec3& hi) {
    // Intersects the ray's spans inside the three pairs of box planes. Starting at 0 makes a box
    // behind the origin a miss and gives 0 for an origin inside the box.
    float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes never crosses them, and dividing by its direction would
        // blow up; it misses unless the origin already lies between them.
        if (std::abs(dir[i]) < 1e-9f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return -1.0f;
            continue;
        }
        float t0 = (lo[i] - origin[i]) / dir[i], t1 = (hi[i] - origin[i]) / dir[i];
        // A negative direction meets the far plane first: from 5 with direction -1, planes 2 and 4
        // give 3 and 1, swapped to 1 and 3.
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return -1.0f;
    }
    return tMin;
}

// The camera's screen points have their origin at the bottom left; the canvas's at the top.
glm::vec2 FlipY(glm::vec2 p) {
    // The flip is its own inverse, so it serves both ways: on a 1920-high canvas 1500 becomes 420,
    // and 420 becomes 1500.
    return {p.x, kCanvasHeight - p.y};
}

}  // namespace

// Owners are compared by address only and never dereferenced. Passing null removes the targets
// that were added without an owner.
void TapRouter::RemoveTargets(const void* owner) {
    std::erase_if(_targets, [&](const UiTarget& t) { return t.owner == owner; });
}

std::optional<glm::vec2> TapRouter::FindTarget(const std::string& name) {
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        if (it->name == name) return it->rect().Center();
    }
    auto* input = _engine.GetSystem<InputSystem>();
    Scene* scene = _engine.Scenes().ActiveScene();
    if (!input || !scene) return std::nullopt;
    _tree.Build(_engine, input->Viewport());
    for (const auto& object : scene->Objects()) {
        if (object->Name() != name || !object->ActiveInHierarchy()) continue;
        // An object without a canvas element does not end the search; a later one with the same
        // name may have it.
        if (const UiElement* e = _tree.Find(object.get()); e && !e->worldSpace) {
            const glm::vec4 b = e->CanvasBounds();
            // The bounds are x, y, width and height: 100, 200, 40, 60 has its centre at (120, 230)
            // before the flip.
            return FlipY(glm::vec2(b.x + 0.5f * b.z, b.y + 0.5f * b.w));
        }
    }
    return std::nullopt;
}

GameObject* TapRouter::PickWorld(const Scene& scene, glm::vec2 canvasPoint) {
    const Camera* camera = Camera::Main(scene);
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(FlipY(canvasPoint));
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (MeshRenderer* r : ComponentList<MeshRenderer>::Items()) {
        if (!r->GetMesh()) continue;
        // Test in the renderer's own space, where its bounds are a box.
        const glm::mat4 toWorld = r->GetTransform()->LocalToWorldMatrix();
        const glm::mat4 toLocal = glm::inverse(toWorld);
        // A w of 1 applies the translation to the origin, and a w of 0 keeps it out of the
        // direction.
        const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
        const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
        const float t = RayBox(o, d, r->GetMesh()->boundsMin, r->GetMesh()->boundsMax);
        if (t < 0.0f) continue;
        // The hit goes back to world space so that renderers with different scales are compared in
        // the same units.
        const glm::vec3 hit = glm::vec3(toWorld * glm::vec4(o + d * t, 1.0f));
        const float distance = glm::length(hit - ray.origin);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = r->GetGameObject();
        }
    }
    return best;
}

std::optional<glm::vec2> TapRouter::ObjectOnCanvas(const GameObject& object) {
    const Camera* camera = Camera::Main(*object.GetScene());
    if (!camera) return std::nullopt;
    std::vector<MeshRenderer*> renderers;
    std::vector<Transform*> stack{object.GetTransform()};
    // The box starts inside out, so the first corner sets both ends, and it stays that way if no
    // renderer contributes.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Transform* c : t->Children())
            stack.push_back(c);
        auto* r = t->GetGameObject()->GetComponent<MeshRenderer>();
        // The children are already on the stack, so a parent with nothing to draw still lets them
        // count.
        if (!r || !r->GetMesh() || !r->IsActiveAndEnabled()) continue;
        const glm::mat4 m = t->LocalToWorldMatrix();
        for (int k = 0; k < 8; ++k) {
            const glm::vec3& a = r->GetMesh()->boundsMin;
            const glm::vec3& b = r->GetMesh()->boundsMax;
            // The bits of k choose min or max per axis: k = 5 gives b.x, a.y, b.z. All eight
            // corners are needed because rotation can make any of them the outermost.
            const glm::vec3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z);
            const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    if (lo.x > hi.x) return std::nullopt;
    const glm::vec3 s = camera->WorldToScreenPoint(0.5f * (lo + hi));
    if (s.z <= 0.0f) return std::nullopt;
    return FlipY(glm::vec2(s));
}

void TapRouter::ProcessInput() {
    // Set before routing, so tap handlers already see it, and cleared again by the next phase with
    // an empty queue.
    _released = !_queued.empty();
    // Taps queued by a handler land in the other vector: they wait for the next phase and cannot
    // disturb the loop below.
    _routing.swap(_queued);
    _queued.clear();
    for (glm::vec2 p : _routing)
        Route(p);
    _routing.clear();
}

void TapRouter::Route(glm::vec2 point) {
    ++_routed;
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        if (it->rect().Contains(point)) {
            // Copied: the handler may add or remove targets.
            const std::function<void()> onTap = it->onTap;
            // A target without a handler still swallows the tap, so nothing beneath it reacts.
            if (onTap) onTap();
            return;
        }
    }
    // The game's own UI and colliders belong to the input system: hand the tap over (it routes
    // it in the next input phase). Only what neither takes falls back to the renderer pick.
    if (auto* input = _engine.GetSystem<InputSystem>()) {
        _tree.Build(_engine, input->Viewport());
        const glm::vec2 up = FlipY(point);
        if (_tree.HitTest(up) || input->WouldHitWorld(up)) {
            input->Tap(up);
            return;
        }
    }
    const Scene* scene = _engine.Scenes().ActiveScene();
    GameObject* hit = scene ? PickWorld(*scene, point) : nullptr;
    // PickWorld flips the point itself, so it gets the y-down one. The climb to the ancestors lets
    // a tap on a child mesh reach a component on its parent.
    for (Transform* t = hit ? hit->GetTransform() : nullptr; t; t = t->Parent()) {
        std::vector<Component*> components;
        for (const auto& c : t->GetGameObject()->Components())
            components.push_back(c.get());
        // Looping over the copied pointers keeps the walk valid if OnTap adds a component. The
        // enabled check comes right before each call, so one handler can switch off a later one.
        for (Component* c : components) {
            if (c->IsActiveAndEnabled()) c->OnTap();
        }
    }
}

}  // namespace ps
