/*
 * Start creates endless tweens once and keeps no handle to them, while Update adds a small step to
 * the position every frame.
 */
#include "menu/decor.h"

#include "platform/core/engine.h"
#include "platform/tween/shortcuts.h"

namespace ps {

namespace {

// Endless back-and-forth from the start value, the tween facility's default easing.
void Loop(const TweenPtr& tween) {
    if (tween) tween->SetLoops(-1, LoopType::Yoyo);
}

}  // namespace

void LoopScaler::Start() {
    Transform& t = *GetTransform();
    // One number is the target of both switches: with 1.5 and both axes set, the object sways
    // toward coordinate 1.5 and pulses toward scale 1.5.
    const float v = _maxValue;
    switch (_moveAxe) {
        case LoopAxe::X:
            Loop(tw::LocalMoveX(t, v, _duration));
            break;
        case LoopAxe::Y:
            Loop(tw::LocalMoveY(t, v, _duration));
            break;
        case LoopAxe::Z:
            Loop(tw::LocalMoveZ(t, v, _duration));
            break;
        case LoopAxe::all:
            Loop(tw::LocalMove(t, glm::vec3(v), _duration));
            break;
        case LoopAxe::none:
            break;
    }
    switch (_scaleAxe) {
        case LoopAxe::X:
            Loop(tw::LocalScaleX(t, v, _duration));
            break;
        case LoopAxe::Y:
            Loop(tw::LocalScaleY(t, v, _duration));
            break;
        case LoopAxe::Z:
            Loop(tw::LocalScaleZ(t, v, _duration));
            break;
        case LoopAxe::all:
            Loop(tw::LocalScale(t, glm::vec3(v), _duration));
            break;
        case LoopAxe::none:
            break;
    }
}

void Movement::Update() {
    Transform& t = *GetTransform();
    // Multiplying by the frame time makes the vector a speed per second: (2, 0, 0) over a 0.5 s
    // frame adds 1 to x, so the speed does not depend on the frame rate.
    t.SetPosition(t.Position() + movementVector * GetTime().DeltaTime());
}

}  // namespace ps
