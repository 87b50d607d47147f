/*
 * Animates menu scenery and the search indicator. LoopScaler starts its endless tweens once in
 * Start and leaves them to the tween system, while Movement and SearchSpinner advance themselves
 * in Update. SearchSpinner derives its whole look from one elapsed time, so Show can redraw it at
 * any moment.
 */
#include "menu/decor.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/graphic.h"

namespace ps {

namespace {

// Endless back-and-forth from the start value, the tween facility's default easing.
void Loop(const TweenPtr& tween) {
    if (tween) tween->SetLoops(-1, LoopType::Yoyo);
}

}  // namespace

// Position and scale are chosen separately but share _maxValue and _duration, so an object that
// uses both moves and pulses in step.
void LoopScaler::Start() {
    Transform& t = *GetTransform();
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
        // Here the target is the point (v, v, v), so all three coordinates change together.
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

// The vector is in units per second: 2 along X over a 0.5 second frame moves the object by 1.
void Movement::Update() {
    Transform& t = *GetTransform();
    t.SetPosition(t.Position() + movementVector * GetTime().DeltaTime());
}

// ---- SearchSpinner ----

void SearchSpinner::OnEnable() {
    // Each showing starts with the first dot lit and no trailing dots, drawn at once without
    // waiting for Update.
    _elapsed = 0.0f;
    Show();
}

void SearchSpinner::Update() {
    _elapsed += GetTime().UnscaledDeltaTime();
    Show();
}

void SearchSpinner::Show() {
    // A turn time of zero or less would break the division, so the ring then rests on the first
    // dot while the caption still counts.
    const float turn = _turnSeconds > 0.0f ? std::fmod(_elapsed / _turnSeconds, 1.0f) : 0.0f;
    const auto count = static_cast<float>(_dots.size());
    for (std::size_t i = 0; i < _dots.size(); ++i) {
        Image* dot = _dots[i].Get();
        if (!dot) continue;
        // How far behind the lit dot this one is, 0 (lit) to 1 (a whole turn behind).
        const float behind = std::fmod(turn * count - static_cast<float>(i) + count, count) / count;
        // With 8 dots and a quarter turn done, dot 2 is lit: behind is 0, alpha 1 and scale 1.4.
        // Dot 1 is 1/8 behind, with alpha 0.9 and scale 1.35. Dot 3, next to light, is 7/8 behind,
        // with alpha 0.3 and scale 1.05.
        glm::vec4 color = dot->Color();
        color.a = 1.0f - 0.8f * behind;
        dot->SetColor(color);
        dot->GetTransform()->SetLocalScale(glm::vec3(1.0f + 0.4f * (1.0f - behind)));
    }
    if (_caption) {
        // Each count lasts half a second and the cycle two: at 1.7 seconds, 3.4 is cut to 3 dots.
        const int shown = static_cast<int>(std::fmod(_elapsed * 2.0f, 4.0f));  // 0 to 3 dots
        _caption->SetText(_text + std::string(static_cast<std::size_t>(shown), '.'));
    }
}

}  // namespace ps
