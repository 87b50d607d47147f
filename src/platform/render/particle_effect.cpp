/*
 * Simulates bursts of particles on the CPU. Play seeds the generator if needed and emits one
 * burst; Update then ages, moves and removes particles, and repeats the burst while a looping
 * effect is emitting. SizeAt and ColorAt derive a particle's look from its age alone, so nothing
 * visual is stored per particle.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/time/time.h"

namespace ps {

// A new effect: no particles (the buffer keeps its room, a first burst's at least), seeded again
// on its first Play.
void ParticleEffect::ResetForReuse() {
    _particles.clear();
    _particles.reserve(static_cast<std::size_t>(std::max(_burstCount, 0)));
    _seeded = false;
    _emitting = false;
    _sinceEmit = 0.0f;
}

void ParticleEffect::Awake() {
    if (_playOnAwake) Play();
}

void ParticleEffect::Play() {
    // Seeding once lets a replay continue the random sequence instead of repeating the same burst;
    // ResetForReuse clears the flag, so a reused effect starts the sequence over.
    if (!_seeded) {
        _random.Seed(static_cast<std::uint64_t>(_seed));
        _seeded = true;
    }
    _emitting = _loop;
    _sinceEmit = 0.0f;
    Emit();
}

void ParticleEffect::Play(const glm::vec3& position) {
    GetTransform()->SetPosition(position);
    Play();
}

void ParticleEffect::Emit() {
    const glm::vec3 origin = GetTransform()->Position();
    const float spread = std::clamp(_spread, 0.0f, 1.0f);
    for (int i = 0; i < _burstCount; ++i) {
        // A direction in a cone around +y: `spread` 1 opens it to the whole sphere.
        const float cosTheta = 1.0f - 2.0f * spread * _random.Value();
        // Rounding can push the square just past 1, and the max keeps the root from becoming NaN.
        // At spread 1 a draw of 0.5 gives cosTheta 0 and sinTheta 1, a horizontal direction.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = _random.Range(0.0f, 6.2831853f);
        const glm::vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        const float speed = _speed * _random.Range(0.5f, 1.0f);
        _particles.push_back({origin, dir * speed, 0.0f});
    }
}

void ParticleEffect::Update() {
    const float dt = GetTime().DeltaTime();
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity.y -= _gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before the emission below, so a new burst starts at age 0 and is first
    // moved on the next Update.
    std::erase_if(_particles, [&](const Particle& p) { return p.age >= _lifetime; });
    if (_emitting) {
        _sinceEmit += dt;
        // At most one burst per Update, with the surplus carried over: 0.3 s against an interval
        // of 0.25 leaves 0.05. An interval of zero or less never repeats.
        if (_loopInterval > 0.0f && _sinceEmit >= _loopInterval) {
            _sinceEmit -= _loopInterval;
            Emit();
        }
    }
}

float ParticleEffect::SizeAt(float age) const {
    // A lifetime of zero or less skips the division and counts as fully aged. With the defaults,
    // age 0.4 of 0.8 gives t = 0.5 and size 0.2.
    const float t = _lifetime > 0.0f ? std::clamp(age / _lifetime, 0.0f, 1.0f) : 1.0f;
    return _sizeStart + (_sizeEnd - _sizeStart) * t;
}

glm::vec4 ParticleEffect::ColorAt(float age) const {
    const float t = _lifetime > 0.0f ? std::clamp(age / _lifetime, 0.0f, 1.0f) : 1.0f;
    return _colorStart + (_colorEnd - _colorStart) * t;
}

}  // namespace ps
