// Pointer input: events from the window back end (sdl_input.h) or from a script
// (input_script.h), handled in the engine's input phase. A tap is a press and a release on the
// same target:
//   1. Screen targets first: hand-painted rectangles (AddScreenTarget), the topmost under the
//      pointer; its action runs on release if the release is still over it.
//   2. Then UI: the topmost element under the pointer that blocks taps (see ui/ui_tree.h for
//      which elements block); its button runs its tap actions on release if the release is
//      still over that button; a slider follows the pointer from press to release. A press
//      inside a scroll view (ui/scroll_rect.h) that travels further than its drag threshold
//      scrolls it instead, and its button no longer takes the release.
//   3. Else a ray from the main camera through the pointer into the world; when the release's
//      ray hits the same object as the press's, every active component of that object gets
//      OnTap. The ray is the engine's PhysicsWorld ray query (triggers ignored), unless a
//      raycaster was given to SetRaycaster; only when that meets nothing is the fallback
//      raycaster asked (objects without colliders, picked by what is drawn).
// Positions are canvas units (1080×1920, origin bottom-left, y up).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tree.h"

namespace ps {

class Button;
class Camera;
class GameObject;
class ScrollRect;
class Slider;

enum class PointerAction { Down = 0, Up = 1, Move = 2 };

struct PointerEvent {
    PointerAction action = PointerAction::Down;
    glm::vec2 position{0.0f};
};

// The nearest object whose collider the ray meets within maxDistance, or null.
using WorldRaycaster = std::function<GameObject*(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance)>;

// A rectangle painted by hand rather than built from UI elements that still takes taps, before
// the UI and the world.
struct ScreenTarget {
    std::string name;
    std::function<glm::vec4()> bounds;  // left, bottom, width, height; canvas units, y up
    std::function<void()> onTap;        // may be empty: the target only keeps taps off the rest
    const void* owner = nullptr;
};

// Where an object shows in the world, for taps aimed at it by name; none when it shows nowhere.
using WorldLocator = std::function<std::optional<glm::vec3>(const GameObject& object)>;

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

    // Scripted input: each entry is pushed in the input phase of its tick. A tap-ui or
    // tap-object whose target is not there then is logged with its line and skipped.
    void SetScript(InputScript script) { _script = std::move(script); }
    int ScriptMisses() const { return _scriptMisses; }

    // Later targets lie on top of earlier ones.
    void AddScreenTarget(ScreenTarget target);
    void RemoveScreenTargets(const void* owner);

    // Where a tap on these lands, in canvas units (y up): the centre of the topmost screen
    // target with this name, else of the laid-out UI element of the active object with this
    // name; the main camera's view of the active scene's object with this name.
    std::optional<glm::vec2> FindUiPoint(const std::string& name);
    std::optional<glm::vec2> FindObjectPoint(const std::string& name) const;

    void SetViewport(const CanvasViewport& viewport) { _viewport = viewport; }
    const CanvasViewport& Viewport() const { return _viewport; }
    void SetRaycaster(WorldRaycaster raycaster) { _raycaster = std::move(raycaster); }
    // Asked only when the raycaster meets nothing. The locator tells where objects without a
    // collider are; others are found by their collider, else their position.
    void SetFallbackRaycaster(WorldRaycaster raycaster, WorldLocator locator = {}) {
        _fallbackRaycaster = std::move(raycaster);
        _locator = std::move(locator);
    }
    void SetMaxRayDistance(float distance) { _maxRayDistance = distance; }
    // Handles a script's `send NAME`; false when nothing answers to the name (a miss).
    using ScriptSender = std::function<bool(const std::string&)>;
    void SetScriptSender(ScriptSender sender) { _sender = std::move(sender); }

    // Replays: the observer sees every event as it is handled; the feed is asked, each input
    // phase after the script, for the events of that tick.
    using EventObserver = std::function<void(std::uint64_t tick, const PointerEvent&)>;
    void SetObserver(EventObserver observer) { _observer = std::move(observer); }
    using EventFeed = std::function<void(std::uint64_t tick)>;
    void SetFeed(EventFeed feed) { _feed = std::move(feed); }

    // Read during the rest of the tick whose input phase saw the event.
    bool PrimaryReleasedThisFrame() const { return _releasedThisFrame; }
    bool PrimaryPressedThisFrame() const { return _pressedThisFrame; }
    // The back key (Escape, a phone's back button): queued by the window, read in the tick.
    void PushBack() { _backQueued = true; }
    bool BackPressedThisFrame() const { return _backThisFrame; }
    bool IsPointerDown() const { return _down; }
    const glm::vec2& PointerPosition() const { return _position; }
    // Whether the last press landed on UI (a screen target or a blocking element), not on the
    // world.
    bool PressWasOnUi() const { return _pressOnUi; }

    void ProcessInput() override;

private:
    struct Target {
        ScreenTarget target;
        std::uint64_t serial = 0;
    };
    void PlayScript();
    void Handle(const PointerEvent& event);
    const Target* TargetAt(const glm::vec2& at) const;
    void Press(const glm::vec2& at);
    void Release(const glm::vec2& at);
    void Drag(const glm::vec2& at);
    GameObject* RaycastWorld(const glm::vec2& at) const;
    Camera* MainCamera() const;
    void SetSliderFrom(Slider& slider, const glm::vec2& at);
    ScrollRect* ScrollAbove(const GameObject& object) const;

    Engine& _engine;
    CanvasViewport _viewport;
    WorldRaycaster _raycaster;
    WorldRaycaster _fallbackRaycaster;
    WorldLocator _locator;
    ScriptSender _sender;
    EventObserver _observer;
    EventFeed _feed;
    std::vector<Target> _targets;
    std::uint64_t _nextSerial = 1;
    std::uint64_t _pressedTarget = 0;
    int _scriptMisses = 0;
    float _maxRayDistance = 1000.0f;
    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _work;
    InputScript _script;
    UiTree _tree;
    bool _down = false;
    bool _releasedThisFrame = false;
    bool _pressedThisFrame = false;
    bool _backQueued = false;
    bool _backThisFrame = false;
    bool _pressOnUi = false;
    glm::vec2 _position{0.0f};
    Ref<Button> _pressedButton;
    Ref<Slider> _pressedSlider;
    Ref<ScrollRect> _pressedScroll;
    glm::vec2 _pressAt{0.0f};
    float _scrollFrom = 0.0f;
    bool _scrolling = false;
    Ref<GameObject> _pressedObject;
};

}  // namespace ps
