// TapRouter: window and script taps in y-down canvas units. A tap goes to the topmost named
// demo target under it; else, when a UI element or a collider is under it, to the input system
// (which presses the button or taps the collider's object); else a ray from the main camera
// picks the nearest renderer and OnTap runs on its object and the object's ancestors.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/ui_tree.h"

namespace ps {

class GameObject;

struct UiTarget {
    std::string name;
    std::function<UiRect()> rect;  // canvas units, read when a tap arrives
    std::function<void()> onTap;
    const void* owner = nullptr;
};

class TapRouter final : public EngineSystem {
public:
    explicit TapRouter(Engine& engine) : _engine(engine) {}
    // Routed in the next input phase.
    void QueueTap(glm::vec2 canvasPoint) { _queued.push_back(canvasPoint); }
    // Later targets lie on top of earlier ones.
    void AddTarget(UiTarget target) { _targets.push_back(std::move(target)); }
    void RemoveTargets(const void* owner);
    // The centre of the topmost target with this name, else of the laid-out UI element of the
    // active object with this name.
    std::optional<glm::vec2> FindTarget(const std::string& name);

    // The nearest object whose renderer a ray through this canvas point hits, or null.
    static GameObject* PickWorld(const Scene& scene, glm::vec2 canvasPoint);
    // Where an object's renderers are centred on the canvas; none when it is behind the camera
    // or has nothing drawn.
    static std::optional<glm::vec2> ObjectOnCanvas(const GameObject& object);

    void ProcessInput() override;
    // Set in the input phase of a tick that routed at least one tap.
    bool PrimaryReleasedThisFrame() const { return _released; }
    int TapsRouted() const { return _routed; }

private:
    void Route(glm::vec2 point);

    Engine& _engine;
    std::vector<glm::vec2> _queued;
    std::vector<glm::vec2> _routing;
    std::vector<UiTarget> _targets;
    UiTree _tree;
    bool _released = false;
    int _routed = 0;
};

}  // namespace ps
