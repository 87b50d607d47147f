// MagicPulse: a flare that tells the player magic has just changed a HUD element (a card in the
// hand, the income). Its `_ring`, an image laid behind the element, shows in the magic's colour,
// swells and fades `_beats` times over `_seconds` of game time, then hides again. It only draws:
// nothing in the match reads it.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace ps {

class MagicPulse final : public Component {
    PS_COMPONENT(MagicPulse)

    template <class V>
    void Fields(V& v) {
        v("_ring", _ring);
        v("_seconds", _seconds);
        v("_beats", _beats);
        v("_grow", _grow);
    }

    // Starts the flare again from its first beat, in `color`.
    void Play(const glm::vec4& color);
    bool IsPlaying() const { return _run.IsRunning(); }
    void OnDisable() override;

    Ref<Image> _ring;
    float _seconds = 1.0f;
    int _beats = 2;
    float _grow = 0.18f;  // how much larger than the element the ring ends each beat

private:
    Task Run();
    void Hide();

    glm::vec4 _color{1.0f};
    TaskSlot _run{this};
};

}  // namespace ps
