/*
 * Turns a float into the short text shown on screen, rounding before it picks the format.
 */
#include "match/number_text.h"

#include <cmath>

#include <fmt/format.h>

namespace ps {

std::string FormatNumber(float value) {
    if (!std::isfinite(value)) return "0";
    // Rounding to tenths first makes 9.96 count as 100 tenths, so it reads "10".
    const double tenths = std::round(static_cast<double>(value) * 10.0);
    if (std::abs(tenths) >= 100.0) {
        // Rounds the original value, not the tenths: 10.46 gives 10, where 10.5 would give 11.
        const double whole = std::round(static_cast<double>(value));
        return fmt::format("{}", static_cast<long long>(whole));
    }
    if (tenths == 0.0) return "0";  // no "-0"
    if (std::fmod(tenths, 10.0) == 0.0)
        return fmt::format("{}", static_cast<long long>(tenths / 10));
    return fmt::format("{:.1f}", tenths / 10.0);
}

}  // namespace ps
