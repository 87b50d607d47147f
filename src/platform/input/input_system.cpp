/*
 * Turns queued pointer events into taps, slider moves, scrolling and world taps, once per input
 * phase. ProcessInput queues the script's events for the tick, then asks the feed, then handles
 * the queue in order. For each event Handle rebuilds the UI tree, which the hit tests and size
 * lookups read, and calls Press, Drag or Release. Press decides what the gesture belongs to and
 * keeps that in the _pressed fields; Drag and Release work from them, and Release clears them.
 */
#include "platform/input/input_system.h"

#include <cmath>
#include <utility>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_rect.h"

namespace ps {
namespace {

// Edges count as inside: a rect of (100, 200, 50, 40) takes x from 100 to 150 and y from 200 to
// 240.
bool Contains(const glm::vec4& rect, const glm::vec2& p) {
    return p.x >= rect.x && p.y >= rect.y && p.x <= rect.x + rect.z && p.y <= rect.y + rect.w;
}

}  // namespace

// The serial, not a pointer or index, identifies a pressed target, since adding or removing
// targets can move the entries. Serials start at 1, which leaves 0 in _pressedTarget to mean none.
void InputSystem::AddScreenTarget(ScreenTarget target) {
    _targets.push_back({std::move(target), _nextSerial++});
}

void InputSystem::RemoveScreenTargets(const void* owner) {
    std::erase_if(_targets, [&](const Target& t) { return t.target.owner == owner; });
}

// Searches backwards because the last one added lies on top. The result points into _targets and
// holds only until a target is added or removed.
const InputSystem::Target* InputSystem::TargetAt(const glm::vec2& at) const {
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        if (it->target.bounds && Contains(it->target.bounds(), at)) return &*it;
    }
    return nullptr;
}

std::optional<glm::vec2> InputSystem::FindUiPoint(const std::string& name) {
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        if (it->target.name != name || !it->target.bounds) continue;
        const glm::vec4 b = it->target.bounds();
        return glm::vec2(b.x + 0.5f * b.z, b.y + 0.5f * b.w);
    }
    Scene* scene = _engine.Scenes().ActiveScene();
    if (!scene) return std::nullopt;
    // Built afresh because script lookups run before this tick's events are handled, when the tree
    // may still be the one from an earlier event.
    _tree.Build(_engine, _viewport);
    for (const auto& object : scene->Objects()) {
        if (object->Name() != name || !object->ActiveInHierarchy()) continue;
        if (const UiElement* e = _tree.Find(object.get()); e && !e->worldSpace) {
            // Where it is drawn: inside a scroll view, the part in view (none when out of view).
            const glm::vec4 b = e->VisibleBounds();
            if (b.z <= 0.0f || b.w <= 0.0f) continue;
            return glm::vec2(b.x + 0.5f * b.z, b.y + 0.5f * b.w);
        }
    }
    return std::nullopt;
}

// Aims at the centre of an enabled collider, else where the locator says, else at the transform's
// position. A tap there still goes through Press, so a screen target or blocking UI element over
// that point takes it first.
std::optional<glm::vec2> InputSystem::FindObjectPoint(const std::string& name) const {
    Scene* scene = _engine.Scenes().ActiveScene();
    const GameObject* object = scene ? scene->Find(name) : nullptr;
    const Camera* camera = MainCamera();
    if (!object || !camera) return std::nullopt;
    std::optional<glm::vec3> world;
    if (const auto* c = object->GetComponent<Collider>(); c && c->IsActiveAndEnabled()) {
        world = c->WorldCenter();
    } else if (_locator) {
        world = _locator(*object);
    }
    if (!world) world = object->GetTransform()->Position();
    const glm::vec3 s = camera->WorldToScreenPoint(*world);
    if (s.z <= 0.0f) return std::nullopt;  // behind the camera
    return glm::vec2(s);
}

void InputSystem::PlayScript() {
    // With the reference height of 1920, a script's y of 1500 becomes 420 here.
    _script.TakeTick(_engine.GetTime().FrameCount(), [this](const InputScript::Entry& e) {
        // Scripts are written the way the screen reads: y down from the top.
        const glm::vec2 at(e.point.x, Canvas::kReferenceResolution.y - e.point.y);
        std::optional<glm::vec2> point;
        switch (e.kind) {
            case InputScript::Kind::Tap:
                Tap(at);
                return;
            case InputScript::Kind::Down:
                PointerDown(at);
                return;
            case InputScript::Kind::Up:
                PointerUp(at);
                return;
            case InputScript::Kind::Move:
                PointerMove(at);
                return;
            case InputScript::Kind::TapUi:
                // Looked up now, while taps from earlier entries of this tick are only queued: an
                // element that such a tap would open cannot be found until a later tick.
                point = FindUiPoint(e.name);
                break;
            case InputScript::Kind::TapObject:
                point = FindObjectPoint(e.name);
                break;
            // Focus, speed and send act at once, ahead of the pointer events still waiting in the
            // queue.
            case InputScript::Kind::Focus:
                _engine.NotifyFocus(e.focused);
                return;
            case InputScript::Kind::Speed:
                _engine.SetPlaybackSpeed(e.speed);
                return;
            case InputScript::Kind::Send:
                if (_sender && _sender(e.name)) return;
                ++_scriptMisses;
                Log::Error("{}:{}: tick {}: nothing answers to 'send {}'", _script.Source(), e.line,
                           e.tick, e.name);
                return;
        }
        if (point) {
            Tap(*point);
            return;
        }
        ++_scriptMisses;
        Log::Error("{}:{}: tick {}: nothing named '{}' to tap", _script.Source(), e.line, e.tick,
                   e.name);
    });
}

void InputSystem::ProcessInput() {
    _releasedThisFrame = false;
    _pressedThisFrame = false;
    // Taken and cleared in one step, so a back press shows for one tick, and several between two
    // phases count as one.
    _backThisFrame = std::exchange(_backQueued, false);
    PlayScript();
    const std::uint64_t tick = _engine.GetTime().FrameCount();
    if (_feed) _feed(tick);
    if (_queue.empty()) return;
    // A tap action may push more input: that waits for the next tick.
    _work.swap(_queue);
    for (const PointerEvent& event : _work) {
        if (_observer) _observer(tick, event);
        Handle(event);
    }
    // Must be empty before the next swap, or these events would go back into _queue and be handled
    // twice.
    _work.clear();
}

void InputSystem::Handle(const PointerEvent& event) {
    _position = event.position;
    // Each event sees the UI as the previous one left it.
    _tree.Build(_engine, _viewport);
    switch (event.action) {
        case PointerAction::Down:
            Press(event.position);
            break;
        case PointerAction::Up:
            Release(event.position);
            break;
        case PointerAction::Move:
            Drag(event.position);
            break;
    }
}

void InputSystem::Press(const glm::vec2& at) {
    if (_down) Release(at);  // a lost release: finish the old press first
    _down = true;
    _pressedThisFrame = true;
    _pressedButton.Reset();
    _pressedSlider.Reset();
    _pressedObject.Reset();
    _pressedTarget = 0;
    if (const Target* target = TargetAt(at)) {
        _pressOnUi = true;
        _pressedTarget = target->serial;
        return;
    }
    const UiHit hit = _tree.HitTest(at);
    _pressOnUi = static_cast<bool>(hit);
    if (hit) {
        _pressedButton = hit.button;
        _pressedSlider = hit.slider;
        _pressedScroll = ScrollAbove(*hit.element->object);
        _pressAt = at;
        _scrollFrom = _pressedScroll ? _pressedScroll->Offset() : 0.0f;
        _scrolling = false;
        if (hit.slider) SetSliderFrom(*hit.slider, at);
        return;
    }
    _pressedObject = RaycastWorld(at);
}

void InputSystem::Drag(const glm::vec2& at) {
    if (_down && _pressedSlider) SetSliderFrom(*_pressedSlider, at);
    if (!_down || !_pressedScroll) return;
    // A press that travels is a scroll: the button under it no longer takes the release.
    if (!_scrolling && std::abs(at.y - _pressAt.y) > ScrollRect::kDragThreshold) {
        _scrolling = true;
        _pressedButton.Reset();
    }
    if (!_scrolling) return;
    ScrollRect& scroll = *_pressedScroll;
    const UiElement* view = _tree.Find(scroll.GetGameObject());
    const UiElement* content =
        scroll.content ? _tree.Find(scroll.content->GetGameObject()) : nullptr;
    if (!view || !content) return;
    // Measured from the press, not from the last move, so nothing accumulates: an offset of 100 at
    // the press and a pointer gone from y 400 to 460 ask for 160.
    scroll.SetOffset(_scrollFrom + (at.y - _pressAt.y), view->size.y, content->size.y);
}

// Starts at the object itself and climbs, so with nested views the innermost enabled one scrolls.
ScrollRect* InputSystem::ScrollAbove(const GameObject& object) const {
    for (const Transform* t = object.GetTransform(); t; t = t->Parent()) {
        auto* scroll = t->GetGameObject()->GetComponent<ScrollRect>();
        if (scroll && scroll->IsActiveAndEnabled()) return scroll;
    }
    return nullptr;
}

void InputSystem::Release(const glm::vec2& at) {
    if (!_down) return;
    _down = false;
    _releasedThisFrame = true;
    if (_pressedTarget) {
        const Target* target = TargetAt(at);
        // The topmost target now must carry the pressed serial: one added over it since blocks the
        // tap, and one removed and added again has a new serial.
        if (target && target->serial == _pressedTarget && target->target.onTap) {
            // Copied: the action may add or remove targets.
            const std::function<void()> onTap = target->target.onTap;
            onTap();
        }
    } else if (_pressOnUi) {
        if (_pressedSlider) SetSliderFrom(*_pressedSlider, at);
        Button* pressed = _pressedButton.Get();
        if (pressed && _tree.HitTest(at).button == pressed) pressed->Press();
    } else if (GameObject* object = _pressedObject.Get(); object && RaycastWorld(at) == object) {
        // OnTap may add or destroy components: collect first.
        std::vector<Ref<Component>> targets;
        for (const auto& c : object->Components())
            targets.emplace_back(c.get());
        // Checked again before each call, as an earlier OnTap may have disabled or destroyed a
        // later component.
        for (const Ref<Component>& c : targets) {
            if (c && c->IsActiveAndEnabled()) c->OnTap();
        }
    }
    // _pressOnUi is left as it is, so PressWasOnUi still answers for this press after the release.
    _pressedButton.Reset();
    _pressedSlider.Reset();
    _pressedScroll.Reset();
    _pressedObject.Reset();
    _pressedTarget = 0;
}

Camera* InputSystem::MainCamera() const {
    Scene* scene = _engine.Scenes().ActiveScene();
    Camera* camera = scene ? Camera::Main(*scene) : nullptr;
    return camera ? camera : Camera::Main(_engine.Scenes().PersistentScene());
}

GameObject* InputSystem::RaycastWorld(const glm::vec2& at) const {
    const Camera* camera = MainCamera();
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(at);
    GameObject* hit = nullptr;
    if (_raycaster) {
        hit = _raycaster(ray.origin, ray.direction, _maxRayDistance);
    } else if (PhysicsWorld* physics = _engine.GetSystem<PhysicsWorld>()) {
        // Objects may have moved since the last physics step.
        physics->SyncTransforms();
        const auto h = physics->Raycast(ray.origin, ray.direction, _maxRayDistance);
        hit = h ? h->collider->GetGameObject() : nullptr;
    }
    if (!hit && _fallbackRaycaster)
        hit = _fallbackRaycaster(ray.origin, ray.direction, _maxRayDistance);
    return hit;
}

void InputSystem::SetSliderFrom(Slider& slider, const glm::vec2& at) {
    const UiElement* e = _tree.Find(slider.GetGameObject());
    if (!e || e->size.x <= 0.0f) return;
    // The inverse takes the canvas point into the slider's own space, where x runs from 0 to its
    // width: 100 on a width of 400 gives 0.25. Past either end the value falls below 0 or above 1
    // and is handed on as it is.
    const glm::vec2 local = glm::vec2(glm::inverse(e->toCanvas) * glm::vec3(at, 1.0f));
    slider.SetNormalizedValue(local.x / e->size.x);
}

}  // namespace ps
