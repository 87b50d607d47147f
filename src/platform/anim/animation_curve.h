// AnimationCurve: keyframes with in and out tangents, evaluated by cubic Hermite segments and
// clamped to the first and last key outside their range. Game code reads many of them over 0..1.
#pragma once

#include <vector>

namespace ps {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key, value per unit of time
    float outTangent = 0.0f;  // slope leaving it
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (a later key at an equal time wins).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: a smooth step from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);

    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }

    // 0 without keys; the first or last value outside the keyed range.
    float Evaluate(float time) const;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace ps
