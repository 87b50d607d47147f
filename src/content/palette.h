// The game's colours, one source for the HUD and the models: the two sides (teal for the player,
// coral for the opponent) and the shared inks and panels.
#pragma once

#include <glm/glm.hpp>

namespace ps::palette {

inline constexpr glm::vec4 kTeal{0.16f, 0.68f, 0.66f, 1.0f};   // the player's side
inline constexpr glm::vec4 kCoral{0.96f, 0.45f, 0.38f, 1.0f};  // the opponent's side
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.12f, 0.10f, 0.09f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};  // rewards
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr glm::vec4 kPanel{0.98f, 0.94f, 0.86f, 1.0f};
inline constexpr glm::vec4 kMuted{0.55f, 0.52f, 0.48f, 1.0f};
inline constexpr glm::vec4 kCountBlue{0.2f, 0.55f, 0.95f, 1.0f};  // how many units a card sends
inline constexpr glm::vec4 kPowerRed{0.92f, 0.3f, 0.25f, 1.0f};   // their power

}  // namespace ps::palette
