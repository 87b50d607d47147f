// FloatingText: one floating number. It rises, drifts sideways at random, fades at the end of
// its life and destroys itself.
#pragma once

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
    void Show(const std::string& message, const glm::vec4& color);

    Ref<Text> _text;
    float _moveY = 60.0f;
    float _duration = 1.0f;
    float _fadeTime = 0.3f;

private:
    Ref<RectTransform> _rect;
};

}  // namespace ps
