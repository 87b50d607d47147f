// The menu scene's screen layout on the 1080×1920 canvas: the header with the rank and the
// persistent balance, the rank card, the battle button, and the search screen over them.
#pragma once

#include "scenes/ui_builder.h"

namespace ps::menu_layout {

using namespace anchor;

inline constexpr int kMenuOrder = 0;
inline constexpr int kSearchOrder = 10;

inline constexpr UiPlace kBackground{kCentre, {0, 0}, {1080, 1920}};
inline constexpr UiPlace kHeader{kTop, {0, -90}, {1080, 180}};
inline constexpr UiLabel kGlobalBalance{72, {kRight, {-220, 0}, {380, 100}}};
inline constexpr UiLabel kPlayerRank{56, {kLeft, {200, 0}, {340, 80}}};

// The rank card: the emblem of the rank, its number, the "RANK n" label and a row of level pips.
inline constexpr UiPlace kRankCard{kTop, {0, -520}, {960, 560}};
inline constexpr UiPlace kRankEmblem{kTop, {0, -170}, {220, 220}};
inline constexpr UiLabel kRankEmblemNumber{96, {kCentre, {0, 0}, {220, 220}}};
inline constexpr UiLabel kRankText{64, {kCentre, {0, -70}, {600, 80}}};
inline constexpr float kPipRowY = 90;
inline constexpr float kPipRowWidth = 880;
inline constexpr float kPipMaxPitch = 160;
inline constexpr float kPipWidthShare = 0.7f;  // of the pitch
inline constexpr float kPipHeight = 60;

inline constexpr UiPlace kBattleButton{kBottom, {0, 360}, {640, 220}};
inline constexpr UiLabel kSearchText{60, {kCentre, {0, 0}, {1000, 100}}};

}  // namespace ps::menu_layout
