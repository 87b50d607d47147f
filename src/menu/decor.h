// Decorative movers for scenery: LoopScaler sways an object along an axis and/or pulses its
// scale for ever; Movement drifts it at a constant velocity; SearchSpinner runs the opponent
// search's ring of dots and its trailing dots. No game logic reads them.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace ps {

enum class LoopAxe { none = 0, X = 1, Y = 2, Z = 3, all = 4 };

class LoopScaler final : public Component {
    PS_COMPONENT(LoopScaler)

    template <class V>
    void Fields(V& v) {
        v("_moveAxe", _moveAxe);
        v("_scaleAxe", _scaleAxe);
        v("_maxValue", _maxValue);
        v("_duration", _duration);
    }

    void Start() override;

    LoopAxe _moveAxe = LoopAxe::none;
    LoopAxe _scaleAxe = LoopAxe::none;
    float _maxValue = 1.0f;
    float _duration = 1.0f;
};

class Movement final : public Component {
    PS_COMPONENT(Movement)

    template <class V>
    void Fields(V& v) {
        v("movementVector", movementVector);
    }

    void Update() override;

    glm::vec3 movementVector{0.0f};
};

class Image;
class Text;

// A lit dot runs round the ring (the others dim behind it) and the caption's dots count up, on
// unscaled time, so the screen moves while game time is frozen.
class SearchSpinner final : public Component {
    PS_COMPONENT(SearchSpinner)

    template <class V>
    void Fields(V& v) {
        v("_dots", _dots);
        v("_caption", _caption);
        v("_text", _text);
        v("_turnSeconds", _turnSeconds);
    }

    void OnEnable() override;
    void Update() override;

    std::vector<Ref<Image>> _dots;
    Ref<Text> _caption;
    std::string _text;  // the caption without its dots
    float _turnSeconds = 1.2f;

private:
    void Show();
    float _elapsed = 0.0f;
};

}  // namespace ps
