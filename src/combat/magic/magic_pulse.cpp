#include "combat/magic/magic_pulse.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"

namespace ps {

void MagicPulse::Play(const glm::vec4& color) {
    _color = color;
    if (!_ring) return;
    _ring->GetGameObject()->SetActive(true);
    _run.Start(Run());
}

// Each beat the ring grows from the element's size and fades out as it goes.
Task MagicPulse::Run() {
    const int beats = std::max(_beats, 1);
    const float beat = std::max(_seconds, 0.01f) / static_cast<float>(beats);
    float t = 0.0f;
    while (t < beat * static_cast<float>(beats)) {
        Image* ring = _ring.Get();
        if (!ring) co_return;
        const float p = std::clamp((t - beat * std::floor(t / beat)) / beat, 0.0f, 1.0f);
        ring->GetTransform()->SetLocalScale(glm::vec3(1.0f + _grow * p));
        ring->SetColor({_color.r, _color.g, _color.b, _color.a * (1.0f - p * p)});
        co_await NextFrame();
        t += GetTime().DeltaTime();
    }
    Hide();
}

// A card put away mid-flare comes back without it.
void MagicPulse::OnDisable() {
    _run.Stop();
    Hide();
}

void MagicPulse::Hide() {
    if (Image* ring = _ring.Get()) {
        ring->GetTransform()->SetLocalScale(glm::vec3(1.0f));
        ring->GetGameObject()->SetActive(false);
    }
}

}  // namespace ps
