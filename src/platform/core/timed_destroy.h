// TimedDestroy: ends its object `_seconds` of game time after its first frame. Every effect that
// only plays and goes uses it (hit bursts, magic bursts); a spawned copy goes back to its pool,
// any other copy is destroyed.
#pragma once

#include "platform/core/component.h"

namespace ps {

class TimedDestroy final : public Component {
    PS_COMPONENT(TimedDestroy)

    template <class V>
    void Fields(V& v) {
        v("_seconds", _seconds);
    }

    void ResetForReuse() override { _age = 0.0f; }
    void Update() override;

    float _seconds = 0.0f;

private:
    float _age = 0.0f;
};

}  // namespace ps
