/*
 * Turns eased progress into an offset vector and hands it to a write callback; the start value
 * stays with the callbacks. Begin runs the capture callback, which has to happen before the first
 * write. A punch is a plain formula of progress, while a shake draws its random keys once in Begin
 * and then only interpolates between them.
 */
#include "platform/tween/effects.h"
#include "platform/math/det_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

namespace ps {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

glm::vec3 RandomDirection(Random& rng) {
    // An even height and an even angle spread directions evenly over the sphere. The max keeps
    // rounding from putting a negative number under the root.
    const float z = rng.Range(-1.0f, 1.0f);
    const float phi = rng.Range(0.0f, kTwoPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * detmath::Cos(phi), r * detmath::Sin(phi), z};
}

// `base` turned by up to `spreadDegrees` about a random axis square to it.
glm::vec3 Spread(const glm::vec3& base, float spreadDegrees, Random& rng) {
    glm::vec3 axis = glm::cross(base, RandomDirection(rng));
    // The cross product vanishes when the random direction is parallel to `base`. The z axis is
    // tried next, and if `base` lies along z too, the x axis is square to it.
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(base, glm::vec3(0.0f, 0.0f, 1.0f));
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = glm::radians(rng.Range(-spreadDegrees, spreadDegrees));
    return glm::normalize(detmath::AngleAxis(angle, glm::normalize(axis)) * base);
}

}  // namespace

OffsetTween::OffsetTween(Object* target, float duration, Capture capture, Write write)
    : Tween(duration, target), _capture(std::move(capture)), _write(std::move(write)) {
    // Linear spaces the swings evenly in time; OutQuad would put three quarters of them in the
    // first half.
    SetEase(Ease::Linear);
}

void OffsetTween::Begin() {
    if (_capture) _capture();
}

void OffsetTween::Apply(float e) {
    const TweenSystem* system = System();
    // The zero offset is still written, so a target moved earlier in the tween returns to its
    // start.
    _write(system && system->ReduceMotion() ? glm::vec3(0.0f) : OffsetAt(e));
}

// A vibrato of 0 would hold the sine at 0 throughout, hence the minimum of 1.
PunchTween::PunchTween(Object* target, Capture capture, Write write, const glm::vec3& punch,
                       float duration, int vibrato, float elasticity)
    : OffsetTween(target, duration, std::move(capture), std::move(write)),
      _punch(punch),
      _vibrato(std::max(1, vibrato)),
      _elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {}

glm::vec3 PunchTween::OffsetAt(float e) const {
    const float t = std::clamp(e, 0.0f, 1.0f);
    float swing = detmath::Sin(kTwoPi * static_cast<float>(_vibrato) * t);
    if (swing < 0.0f) swing *= _elasticity;
    // With vibrato 10 the first peak is at t = 0.025 and reaches 0.975 of the punch; the first
    // swing back, at 0.075, reaches 0.925 times the elasticity.
    return _punch * ((1.0f - t) * swing);
}

ShakeTween::ShakeTween(Object* target, Capture capture, Write write, float duration,
                       const Settings& s)
    : OffsetTween(target, duration, std::move(capture), std::move(write)), _settings(s) {
    _settings.vibrato = std::max(1, s.vibrato);
    _settings.randomness = std::clamp(s.randomness, 0.0f, 180.0f);
}

void ShakeTween::Begin() {
    OffsetTween::Begin();
    Random fallback(0);
    Random& rng = Rng() ? *Rng() : fallback;
    const int n = _settings.vibrato;
    const bool full = _settings.mode == ShakeMode::Full;
    const float spread = full ? _settings.randomness : _settings.randomness * 0.5f;
    // The two extra keys stay 0 and pin both ends: vibrato 10 makes 12 keys and 11 segments.
    _keys.assign(static_cast<std::size_t>(n) + 2, glm::vec3(0.0f));
    glm::vec3 dir = RandomDirection(rng);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) dir = Spread(-dir, spread, rng);
        // With 10 jolts the factor falls from 1.0 for the first to 0.1 for the last.
        float size =
            _settings.fadeOut ? static_cast<float>(n + 1 - i) / static_cast<float>(n) : 1.0f;
        if (full) size *= rng.Range(0.6f, 1.0f);
        glm::vec3 offset = dir * size * _settings.strength;
        if (_settings.snapping) offset = glm::round(offset);
        _keys[static_cast<std::size_t>(i)] = offset;
    }
}

glm::vec3 ShakeTween::OffsetAt(float e) const {
    // The keys are empty until Begin has run.
    if (_keys.size() < 2) return glm::vec3(0.0f);
    const float t = std::clamp(e, 0.0f, 1.0f);
    const float segments = static_cast<float>(_keys.size() - 1);
    const float at = t * segments;
    // At t = 1 with 12 keys, `at` is 11; capping i at 10 keeps i + 1 in range and makes f equal 1,
    // which lands on the last key.
    const std::size_t i = std::min(static_cast<std::size_t>(at), _keys.size() - 2);
    const float f = at - static_cast<float>(i);
    glm::vec3 offset = _keys[i] + (_keys[i + 1] - _keys[i]) * f;
    // Blending between whole-number keys gives fractions again, so the result is rounded once
    // more.
    if (_settings.snapping) offset = glm::round(offset);
    return offset;
}

}  // namespace ps
