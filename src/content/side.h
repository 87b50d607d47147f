// The two sides of a match. Every body the two sides share carries its side as a value, so
// shared code asks it, instead of a type test or a string of its own.
#pragma once

#include <cstdint>

namespace ps {

// The player's side at the low-z end, the opponent's at the high-z end.
enum class Side : std::uint8_t { Player, Opponent };

// The side's name in the match trace.
constexpr const char* SideName(Side side) {
    return side == Side::Player ? "player" : "enemy";
}

}  // namespace ps
