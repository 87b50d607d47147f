// FloatingText: one floating number. It rises, drifts sideways at random, fades at the end of
// its life and then goes quiet (inactive) until DynamicScreen shows it again.
#pragma once

#include <cstdint>
#include <string>
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class FloatingText final : public Component {
    PS_COMPONENT(FloatingText)

    template <class V>
    void Fields(V& v) {
        v("_text", _text);
        v("_moveY", _moveY);
        v("_duration", _duration);
        v("_fadeTime", _fadeTime);
    }

    static constexpr float kMaxDrift = 70.0f;

    void Awake() override;
    void Update() override;
    void Show(const std::string& message, const glm::vec4& color);
    // Between Show and the end of its life.
    bool IsShowing() const { return _showing; }

    Ref<Text> _text;
    float _moveY = 60.0f;
    float _duration = 1.0f;
    float _fadeTime = 0.3f;

private:
    // Plays the rise and fade at `time` seconds since the show; true once the life is over.
    bool PlayTo(double time);
    void End();

    Ref<RectTransform> _rect;
    bool _showing = false;
    std::uint64_t _shownInFrame = 0;
    double _elapsed = 0.0;
    glm::vec2 _moveFrom{0.0f};
    glm::vec2 _moveTo{0.0f};
    bool _moveStarted = false;
    bool _moveDone = false;
    float _fadeFrom = 1.0f;
    bool _fadeStarted = false;
    bool _fadeDone = false;
};

}  // namespace ps
