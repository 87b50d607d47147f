// The game's sound cues, played where their events happen through the scene's AudioManager
// (silent in a scene without one). Sound is never part of the simulation: nothing here draws a
// random number or touches a game object, so a match plays the same with or without it.
#pragma once

#include <string_view>

#include "content/enums.h"

namespace ps {
class AudioManager;
}

namespace ps::sound {

inline constexpr std::string_view kBuild = "Build";
inline constexpr std::string_view kMerge = "Merge";
inline constexpr std::string_view kUnitStrike = "UnitStrike";
inline constexpr std::string_view kUnitDeath = "UnitDeath";
inline constexpr std::string_view kBaseHit = "BaseHit";
inline constexpr std::string_view kMagic = "Magic";
inline constexpr std::string_view kWin = "WinStinger";
inline constexpr std::string_view kLose = "LoseStinger";

void Play(std::string_view clip);
// Makes every cue a match plays while it runs (all but the result's stingers) ahead, as the
// battle loads.
void PrepareMatchCues(AudioManager& audio);
// Each tower kind's own throw and landing ("AxeShot", "AxeHit", ...).
void TowerShot(TowerType type);
void TowerHit(TowerType type);

}  // namespace ps::sound
