// Punch and shake: tweens that push a value away from where it stands and bring it back, ending
// exactly at the start value. Both write an offset (a vector added to the start value, or Euler
// degrees applied on top of the start rotation) through the callbacks their shortcut gives.
//   Punch: oscillates along the punch vector, vibrato times in all, fading linearly to 0; the
//          first swing goes the punch's way, swings back are scaled by elasticity (0..1), so no
//          axis ever leaves [-|punch|, |punch|].
//   Shake: vibrato random jolts in all (at least 1), each pointing roughly against the previous
//          one (randomness degrees of spread, 0..180), each axis within ±strength; fade out
//          shrinks the jolts towards the end; snapping rounds the offset to whole units.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/random/random.h"
#include "platform/tween/tween.h"

namespace ps {

// Full spreads each jolt's direction and size at random; Harmonic keeps sizes to the fade and
// halves the direction spread, for a steadier rattle.
enum class ShakeMode { Full = 0, Harmonic = 1 };

class OffsetTween : public Tween {
public:
    using Capture = std::function<void()>;
    using Write = std::function<void(const glm::vec3& offset)>;

    OffsetTween(Object* target, float duration, Capture capture, Write write);
    // The offset at eased progress e (0..1).
    virtual glm::vec3 OffsetAt(float e) const = 0;

protected:
    void Begin() override;
    // Still under reduced motion: the offset stays 0, so the target ends where it started.
    void Apply(float e) override;

private:
    Capture _capture;
    Write _write;
};

class PunchTween final : public OffsetTween {
public:
    PunchTween(Object* target, Capture capture, Write write, const glm::vec3& punch, float duration,
               int vibrato, float elasticity);
    glm::vec3 OffsetAt(float e) const override;

private:
    glm::vec3 _punch;
    int _vibrato;
    float _elasticity;
};

class ShakeTween final : public OffsetTween {
public:
    struct Settings {
        glm::vec3 strength{1.0f};
        int vibrato = 10;
        float randomness = 90.0f;
        bool snapping = false;
        bool fadeOut = true;
        ShakeMode mode = ShakeMode::Full;
    };

    ShakeTween(Object* target, Capture capture, Write write, float duration, const Settings& s);
    glm::vec3 OffsetAt(float e) const override;
    // The jolts drawn when the shake started (the first and last are the start: 0).
    const std::vector<glm::vec3>& Keys() const { return _keys; }

private:
    void Begin() override;

    Settings _settings;
    std::vector<glm::vec3> _keys;
};

}  // namespace ps
