/*
 * Computes the blend for a curve and a progress value, and translates curves to and from their
 * names through one shared table. Progress is not clamped here.
 */
#include "platform/tween/easing.h"
#include "platform/math/det_math.h"

#include <cmath>
#include <numbers>

namespace ps {
namespace {

// The usual overshoot constant: OutBack peaks about 10% past its end.
constexpr float kBack = 1.70158f;

}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // Two mirrored parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives
            // 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InBack:
            // The bracket is negative until t reaches about 0.63, which makes the dip.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            // At t = 0.5, u is -0.5 and the result is about 1.088, already past the end.
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutSine:
            return 0.5f * (1.0f - detmath::Cos(std::numbers::pi_v<float> * t));
    }
    return t;
}

namespace {
// Both lookups scan this table, so a new curve needs a row here besides its case in Evaluate.
constexpr std::pair<Ease, const char*> kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InQuad, "InQuad"},   {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
    {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"}, {Ease::InOutSine, "InOutSine"},
};
}  // namespace

const char* EaseName(Ease ease) {
    for (const auto& [e, name] : kNames) {
        if (e == ease) return name;
    }
    return nullptr;
}

bool ParseEase(std::string_view name, Ease& out) {
    for (const auto& [e, n] : kNames) {
        if (name == n) {
            out = e;
            return true;
        }
    }
    // `out` keeps the caller's value on failure.
    return false;
}

}  // namespace ps
