// The tutorials' screen layout on the 1080×1920 canvas: their layers sit between the screen they
// dim and the controls they raise, and their texts on a card in the middle of the screen.
#pragma once

#include "scenes/ui_builder.h"

namespace ps::tutorial_layout {

using namespace anchor;

// The battle: the HUD at 0, raised cards at 3 (1 once their step is over), the tutorial at 2.
inline constexpr int kBattleTutorialOrder = 2;
// The menu: raised controls at 4 (2 afterwards), the tutorial at 3.
inline constexpr int kMenuTutorialOrder = 3;
inline constexpr int kBattleRestedOrder = 1;
inline constexpr int kMenuRestedOrder = 2;

inline constexpr UiPlace kScreen{kCentre, {0, 260}, {940, 300}};
inline constexpr UiLabel kScreenTitle{56, {kTop, {0, -70}, {880, 80}}, true};
inline constexpr UiLabel kScreenText{40, {kTop, {0, -160}, {880, 60}}, true};
inline constexpr UiLabel kScreenHint{36, {kBottom, {0, 45}, {880, 50}}, true};
inline constexpr UiPlace kMenuScreen{kCentre, {0, 120}, {940, 260}};

// The pointing hand: a fingertip on top of a finger on top of a palm; the element's centre is
// the fingertip, so it points at the place it is put.
inline constexpr UiPlace kHand{kBottomLeft, {0, 0}, {40, 40}};
inline constexpr UiPlace kHandTip{kCentre, {0, -20}, {40, 40}};
inline constexpr UiPlace kHandFinger{kCentre, {0, -60}, {40, 80}};
inline constexpr UiPlace kHandPalm{kCentre, {8, -130}, {96, 90}};
inline constexpr float kHandOutline = 6.0f;
// Over a card: the fingertip a little above its middle.
inline constexpr glm::vec2 kCardHandOffset{40, 30};
// The hand's tap: it presses in and back once a second; the second hand half a beat later.
inline constexpr float kHandPress = 18.0f;
inline constexpr float kHandPeriod = 1.0f;
// How far in front of the first tower the field hand points, in world units (towards the
// player), so its fingertip touches the tower's cell from below: half a cell of this field.
inline constexpr float kFieldHandBack = 2.5f;
inline constexpr float kPopSeconds = 0.3f;

}  // namespace ps::tutorial_layout
