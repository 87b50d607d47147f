// ParticleEffect: bursts of short-lived sprites (explosions, hits, merges, level-ups, flames).
// Play() emits `_burstCount` particles at the object's position; they fly out at `_speed`, fall
// by `_gravity`, and blend size and colour from start to end over `_lifetime` seconds of game
// time. Looping effects re-emit every `_loopInterval` seconds while playing. Particles live in
// world space, so moving the effect does not drag the live ones along.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/random/random.h"
#include "platform/render/component_list.h"

namespace ps {

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
};

class ParticleEffect : public Component {
    PS_COMPONENT(ParticleEffect)

    template <class V>
    void Fields(V& v) {
        v("_burstCount", _burstCount);
        v("_lifetime", _lifetime);
        v("_speed", _speed);
        v("_spread", _spread);
        v("_gravity", _gravity);
        v("_sizeStart", _sizeStart);
        v("_sizeEnd", _sizeEnd);
        v("_colorStart", _colorStart);
        v("_colorEnd", _colorEnd);
        v("_loop", _loop);
        v("_loopInterval", _loopInterval);
        v("_playOnAwake", _playOnAwake);
        v("_seed", _seed);
    }

    int _burstCount = 24;
    float _lifetime = 0.8f;
    float _speed = 3.0f;
    float _spread = 1.0f;  // 0 = straight up, 1 = every direction
    float _gravity = 4.0f;
    float _sizeStart = 0.35f;
    float _sizeEnd = 0.05f;
    glm::vec4 _colorStart{1.0f, 0.85f, 0.3f, 1.0f};
    glm::vec4 _colorEnd{1.0f, 0.3f, 0.1f, 0.0f};
    bool _loop = false;
    float _loopInterval = 0.25f;
    bool _playOnAwake = false;
    // Particles draw from their own generator, so effects never shift the game's random numbers.
    int _seed = 1;

    void Play();
    // Moves the effect to `position`, then plays.
    void Play(const glm::vec3& position);
    // Stops emitting; live particles finish their lives.
    void Stop() { _emitting = false; }
    void Clear() { _particles.clear(); }
    bool IsPlaying() const { return _emitting || !_particles.empty(); }

    const std::vector<Particle>& Particles() const { return _particles; }
    // Size and colour of a particle at its age.
    float SizeAt(float age) const;
    glm::vec4 ColorAt(float age) const;

    void ResetForReuse() override;
    void Awake() override;
    void OnEnable() override { ComponentList<ParticleEffect>::Add(this); }
    void OnDisable() override { ComponentList<ParticleEffect>::Remove(this); }
    void Update() override;

private:
    void Emit();

    std::vector<Particle> _particles;
    Random _random;
    bool _seeded = false;
    bool _emitting = false;
    float _sinceEmit = 0.0f;
};

}  // namespace ps
