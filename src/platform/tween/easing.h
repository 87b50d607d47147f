// Easing curves: maps a tween's progress t in 0..1 to the blend between its start and end
// values. Every curve gives 0 at t = 0 and 1 at t = 1; the Back curves overshoot on the way
// (InBack dips below 0 first, OutBack goes past 1 before settling). OutQuad is the default of
// every tween that does not choose one (punches and shakes default to Linear).
#pragma once

#include <string_view>

namespace ps {

enum class Ease {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InBack = 6,
    OutBack = 7,
    InOutSine = 8,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);
// "OutBack" and so on; null for an unknown value.
const char* EaseName(Ease ease);
// By name, as content files spell it; false when the name is unknown.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace ps
