// Decorative movers for scenery: LoopScaler sways an object along an axis and/or pulses its
// scale for ever; Movement drifts it at a constant velocity. No game logic reads them.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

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

}  // namespace ps
