#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"

namespace ps {
namespace {

PointerAction ActionOf(InputScript::Kind kind) {
    switch (kind) {
        case InputScript::Kind::Down:
            return PointerAction::Down;
        case InputScript::Kind::Up:
            return PointerAction::Up;
        default:
            return PointerAction::Move;
    }
}

}  // namespace

void InputSystem::ProcessInput() {
    _releasedThisFrame = false;
    _pressedThisFrame = false;
    _script.TakeTick(_engine.GetTime().FrameCount(), [this](const InputScript::Entry& e) {
        if (e.kind == InputScript::Kind::Tap) {
            Tap(e.position);
        } else {
            Push({ActionOf(e.kind), e.position});
        }
    });
    if (_queue.empty()) return;
    // A tap action may push more input: that waits for the next tick.
    _work.swap(_queue);
    for (const PointerEvent& event : _work)
        Handle(event);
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
    const UiHit hit = _tree.HitTest(at);
    _pressOnUi = static_cast<bool>(hit);
    if (hit) {
        _pressedButton = hit.button;
        _pressedSlider = hit.slider;
        if (hit.slider) SetSliderFrom(*hit.slider, at);
        return;
    }
    _pressedObject = RaycastWorld(at);
}

void InputSystem::Drag(const glm::vec2& at) {
    if (_down && _pressedSlider) SetSliderFrom(*_pressedSlider, at);
}

void InputSystem::Release(const glm::vec2& at) {
    if (!_down) return;
    _down = false;
    _releasedThisFrame = true;
    if (_pressOnUi) {
        if (_pressedSlider) SetSliderFrom(*_pressedSlider, at);
        Button* pressed = _pressedButton.Get();
        if (pressed && _tree.HitTest(at).button == pressed) pressed->Press();
    } else if (GameObject* object = _pressedObject.Get(); object && RaycastWorld(at) == object) {
        // OnTap may add or destroy components: collect first.
        std::vector<Ref<Component>> targets;
        for (const auto& c : object->Components())
            targets.emplace_back(c.get());
        for (const Ref<Component>& c : targets) {
            if (c && c->IsActiveAndEnabled()) c->OnTap();
        }
    }
    _pressedButton.Reset();
    _pressedSlider.Reset();
    _pressedObject.Reset();
}

GameObject* InputSystem::RaycastWorld(const glm::vec2& at) const {
    PhysicsWorld* physics = _raycaster ? nullptr : _engine.GetSystem<PhysicsWorld>();
    if (!_raycaster && !physics) return nullptr;
    Scene* scene = _engine.Scenes().ActiveScene();
    Camera* camera = scene ? Camera::Main(*scene) : nullptr;
    if (!camera) camera = Camera::Main(_engine.Scenes().PersistentScene());
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(at);
    if (_raycaster) return _raycaster(ray.origin, ray.direction, _maxRayDistance);
    // Objects may have moved since the last physics step.
    physics->SyncTransforms();
    const auto hit = physics->Raycast(ray.origin, ray.direction, _maxRayDistance);
    return hit ? hit->collider->GetGameObject() : nullptr;
}

void InputSystem::SetSliderFrom(Slider& slider, const glm::vec2& at) {
    const UiElement* e = _tree.Find(slider.GetGameObject());
    if (!e || e->size.x <= 0.0f) return;
    const glm::vec2 local = glm::vec2(glm::inverse(e->toCanvas) * glm::vec3(at, 1.0f));
    slider.SetNormalizedValue(local.x / e->size.x);
}

}  // namespace ps
