// What the menu asks of its tutorial. The menu tutorial is not part of the game yet: until a
// scene has one, it counts as finished and finishing one of its steps does nothing.
#pragma once

namespace ps {

inline bool MenuTutorialIsFinished() {
    return true;
}

inline void FinishMenuTutorialStep(int /*step*/) {}

// The sorting order the tutorial gives the elements it highlights, and the one it restores.
inline constexpr int kTutorialHighlightOrder = 4;
inline constexpr int kTutorialRestoredOrder = 2;

// The unit card the menu tutorial is about.
inline constexpr const char* kTutorialUnit = "Cheese";

}  // namespace ps
