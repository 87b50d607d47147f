// The game's scenes, by the names they are loaded with.
#pragma once

namespace ps {

inline constexpr const char* kEntryScene = "Entry";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kBattleScene = "TestGameplay";

}  // namespace ps
