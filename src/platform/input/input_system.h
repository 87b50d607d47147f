// Pointer input: events from the window back end (sdl_input.h) or from a script, handled in
// the engine's input phase. A tap is a press and a release on the same target:
//   1. UI first: the topmost element under the pointer that blocks taps (see ui/ui_tree.h for
//      which elements block); its button runs its tap actions on release if the release is
//      still over that button; a slider follows the pointer from press to release.
//   2. Else a ray from the main camera through the pointer into the world; when the release's
//      ray hits the same object as the press's, every active component of that object gets
//      OnTap. The ray is the engine's PhysicsWorld ray query (triggers ignored), unless a
//      raycaster was given to SetRaycaster.
// Positions are canvas units (1080×1920, origin bottom-left, y up).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tree.h"

namespace ps {

class Button;
class GameObject;
class Slider;

enum class PointerAction { Down = 0, Up = 1, Move = 2 };

struct PointerEvent {
    PointerAction action = PointerAction::Down;
    glm::vec2 position{0.0f};
};

// The nearest object whose collider the ray meets within maxDistance, or null.
using WorldRaycaster = std::function<GameObject*(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance)>;

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(Engine& engine) : _engine(engine) {}

    // Queued for the next input phase, in order.
    void Push(const PointerEvent& event) { _queue.push_back(event); }
    void PointerDown(const glm::vec2& canvas) { Push({PointerAction::Down, canvas}); }
    void PointerUp(const glm::vec2& canvas) { Push({PointerAction::Up, canvas}); }
    void PointerMove(const glm::vec2& canvas) { Push({PointerAction::Move, canvas}); }
    void Tap(const glm::vec2& canvas) {
        PointerDown(canvas);
        PointerUp(canvas);
    }
    // From window pixels, through the letterbox mapping.
    void PushWindowEvent(PointerAction action, const glm::vec2& windowPixels) {
        Push({action, _viewport.WindowToCanvas(windowPixels)});
    }

    // Scripted input: each entry is pushed in the input phase of its tick.
    void SetScript(InputScript script) { _script = std::move(script); }

    void SetViewport(const CanvasViewport& viewport) { _viewport = viewport; }
    const CanvasViewport& Viewport() const { return _viewport; }
    void SetRaycaster(WorldRaycaster raycaster) { _raycaster = std::move(raycaster); }
    void SetMaxRayDistance(float distance) { _maxRayDistance = distance; }

    // Read during the rest of the tick whose input phase saw the event.
    bool PrimaryReleasedThisFrame() const { return _releasedThisFrame; }
    bool PrimaryPressedThisFrame() const { return _pressedThisFrame; }
    bool IsPointerDown() const { return _down; }
    const glm::vec2& PointerPosition() const { return _position; }
    // Whether the last press landed on UI (a blocking element), not on the world.
    bool PressWasOnUi() const { return _pressOnUi; }

    void ProcessInput() override;
    // Whether a press at this canvas point would land on a world collider.
    bool WouldHitWorld(const glm::vec2& canvas) const { return RaycastWorld(canvas) != nullptr; }

private:
    void Handle(const PointerEvent& event);
    void Press(const glm::vec2& at);
    void Release(const glm::vec2& at);
    void Drag(const glm::vec2& at);
    GameObject* RaycastWorld(const glm::vec2& at) const;
    void SetSliderFrom(Slider& slider, const glm::vec2& at);

    Engine& _engine;
    CanvasViewport _viewport;
    WorldRaycaster _raycaster;
    float _maxRayDistance = 1000.0f;
    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _work;
    InputScript _script;
    UiTree _tree;
    bool _down = false;
    bool _releasedThisFrame = false;
    bool _pressedThisFrame = false;
    bool _pressOnUi = false;
    glm::vec2 _position{0.0f};
    Ref<Button> _pressedButton;
    Ref<Slider> _pressedSlider;
    Ref<GameObject> _pressedObject;
};

}  // namespace ps
