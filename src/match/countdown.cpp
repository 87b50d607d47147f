/*
 * Splits seconds into minutes and a remainder, padding single digits with a zero.
 */
#include "match/countdown.h"

namespace ps {

namespace {
std::string TwoDigits(int n) {
    if (n == 0) return "00";
    if (n >= 1 && n <= 9) return "0" + std::to_string(n);
    return std::to_string(n);
}
}  // namespace

std::string FormatCountdown(int seconds) {
    // 3725 gives 62 and 5, so "62:05": minutes never roll over into hours.
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

}  // namespace ps
