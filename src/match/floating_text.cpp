#include "match/floating_text.h"

#include <algorithm>

#include "match/dynamic_screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/random/random.h"
#include "platform/tween/easing.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

namespace {
// The same end tolerance as the tweens, so a number ends in the tick it always did.
constexpr double kEndTolerance = 1e-6;

// One eased stretch of `duration` seconds at local time `t`: returns the eased progress, or a
// negative value before it starts. Sets `done` once it reaches its end.
float Progress(double t, float duration, Ease ease, bool& done) {
    if (t < 0.0) return -1.0f;
    if (duration <= 0.0f || t >= duration - kEndTolerance) {
        done = true;
        return 1.0f;
    }
    return Evaluate(ease, static_cast<float>(t / duration));
}
}  // namespace

void FloatingText::Awake() {
    _rect = GetComponent<RectTransform>();
}

void FloatingText::Show(const std::string& message, const glm::vec4& color) {
    Text* label = _text.Get();
    RectTransform* rect = _rect.Get();
    if (!label || !rect) return;
    label->SetText(message);
    label->SetColor(color);

    Random fallback(0);
    Random& random = DynamicScreen::Instance ? DynamicScreen::Instance->CosmeticRandom() : fallback;
    const float drift = random.Range(-kMaxDrift, kMaxDrift);
    _moveTo = rect->AnchoredPosition() + glm::vec2(drift, _moveY);
    _showing = true;
    // Like anything timed, a number shown during a tick first moves in the next one.
    _shownInFrame = GetEngine().GetTime().FrameCount();
    _elapsed = 0.0;
    _moveStarted = _moveDone = false;
    _fadeStarted = _fadeDone = false;
}

void FloatingText::Update() {
    if (!_showing) return;
    const Time& time = GetEngine().GetTime();
    if (time.FrameCount() == _shownInFrame) return;
    _elapsed += time.DeltaTime();
    if (PlayTo(_elapsed)) End();
}

bool FloatingText::PlayTo(double time) {
    Text* label = _text.Get();
    RectTransform* rect = _rect.Get();
    if (!label || !rect) return true;
    // Rise and fade start together on one timeline; the fade waits until the last _fadeTime
    // seconds and the life ends with the later of the two.
    const double fadeAt = std::max(0.0f, _duration - _fadeTime);
    const double end = std::max(static_cast<double>(_duration), fadeAt + _fadeTime);
    const float length = static_cast<float>(end);
    const bool over = length <= 0.0f || time >= length - kEndTolerance;
    const double at = over ? end : static_cast<double>(static_cast<float>(time / length)) * end;

    if (!_moveDone) {
        if (!_moveStarted) {
            _moveStarted = true;
            _moveFrom = rect->AnchoredPosition();
        }
        const float e = Progress(at, _duration, Ease::OutCubic, _moveDone);
        rect->SetAnchoredPosition(_moveFrom + (_moveTo - _moveFrom) * e);
    }
    if (!_fadeDone && at - fadeAt >= 0.0) {
        if (!_fadeStarted) {
            _fadeStarted = true;
            _fadeFrom = label->Alpha();
        }
        const float e = Progress(at - fadeAt, _fadeTime, Ease::InQuad, _fadeDone);
        label->SetAlpha(_fadeFrom + (0.0f - _fadeFrom) * e);
    }
    return over;
}

void FloatingText::End() {
    _showing = false;
    GameObject* self = GetGameObject();
    self->EndLife();
    self->SetActive(false);
}

}  // namespace ps
