// The battle scene's screen layout on the 1080×1920 canvas, top to bottom: the opponent's strip,
// the countdown, the VS banner, the player's strip; then the result screens and the layer of
// floating numbers. Field sizes come from the content (battle.json); these are the screen's.
#pragma once

#include "scenes/ui_builder.h"

namespace ps::battle_layout {

// Sorting orders: the HUD at the back, floating numbers over it, results over everything.
inline constexpr int kHudOrder = 0;
inline constexpr int kFloatingOrder = 5;
inline constexpr int kResultOrder = 10;
inline constexpr float kStripAlpha = 0.85f;

// The main camera, behind and above the player's wall, framed by the field's length.
inline constexpr float kCameraFieldOfView = 60.0f;
// The collider under the counter top that stops bullets missing low.
inline constexpr float kGroundThickness = 1.0f;
inline constexpr float kCameraHeight = 2.3f;  // × half the field's length
inline constexpr float kCameraBack = 0.8f;    // × half the length, behind the player's wall
inline constexpr float kCameraLookAt = 0.4f;  // × half the length, short of the middle
inline constexpr float kFallbackHalfLength = 10.0f;
inline constexpr int kArenaVariants = 3;

// The opponent's strip: name and rank on the left, base health, its bar and the level right;
// the strip's two top corners stay free for the pause and speed buttons. Names run to "Duchess
// Dumpling": a long one shrinks to its rect.
inline constexpr float kCornerRoom = 130;
inline constexpr UiPlace kEnemyStrip{kTop, {0, -100}, {1080, 200}};
inline constexpr UiLabel kEnemyName{48, {kLeft, {kCornerRoom + 215, 35}, {420, 64}}, true};
inline constexpr UiLabel kEnemyRank{40, {kLeft, {kCornerRoom + 215, -40}, {420, 56}}};
inline constexpr UiLabel kEnemyHealthText{44, {kRight, {-kCornerRoom - 175, 45}, {350, 60}}};
inline constexpr UiLabel kEnemyLevelText{36, {kRight, {-kCornerRoom - 175, -70}, {350, 48}}};
inline constexpr UiPlace kEnemyHealthBar{kRight, {-kCornerRoom - 175, -12}, {350, 40}};
// The base bars' fill stands out from both strips and from its dark track.
inline constexpr glm::vec4 kBaseHealthFill{0.55f, 0.95f, 0.35f, 1.0f};

// The countdown panel under the opponent's strip, left of the opponent's castle and clear of the
// field, and the VS banner across the middle.
inline constexpr UiPlace kTimer{kTopLeft, {190, -265}, {300, 100}};
inline constexpr UiLabel kTimerText{80, {kCentre, {0, 0}, {300, 100}}};
inline constexpr UiPlace kVs{kCentre, {0, 120}, {1080, 280}};
inline constexpr UiLabel kVsText{170, {kCentre, {0, 20}, {600, 200}}};
inline constexpr UiLabel kVsHint{44, {kCentre, {0, -100}, {1000, 60}}};

// The player's strip above the hand: base health and its bar left, rank, balance and income.
inline constexpr UiPlace kPlayerStrip{kBottom, {0, 400}, {1080, 150}};
inline constexpr UiLabel kPlayerHealthText{44, {kLeft, {230, 35}, {420, 60}}};
inline constexpr UiPlace kPlayerHealthBar{kLeft, {230, -25}, {420, 40}};
inline constexpr UiLabel kPlayerRank{40, {kCentre, {60, 0}, {200, 56}}};
inline constexpr UiLabel kBalance{72, {kRight, {-300, 0}, {260, 90}}};
inline constexpr UiLabel kIncome{48, {kRight, {-100, 0}, {180, 64}}};

// The hand along the bottom edge: the tower cards from the left, each a card face with the
// tower's icon, name, level star and price. Offsets inside a card are from its centre.
inline constexpr int kTowerCards = 2;
inline constexpr glm::vec2 kTowerCardSize{200, 270};
inline constexpr float kFirstTowerCardX = 116;  // centre, from the left edge
inline constexpr float kTowerCardStep = 212;
inline constexpr float kHandY = 160;  // card centres, from the bottom edge
inline constexpr UiPlace kCardFrame{kCentre, {0, 0}, {220, 290}};
// The flare round a card magic has just changed, behind the card, and the one behind the income.
inline constexpr UiPlace kCardPulse{kCentre, {0, 0}, {236, 306}};
inline constexpr UiPlace kIncomePulse{kCentre, {0, 0}, {190, 80}};
inline constexpr UiPlace kCardFace{kCentre, {0, 0}, {200, 270}};
inline constexpr UiPlace kCardIcon{kCentre, {0, 30}, {140, 140}};
inline constexpr UiPlace kCardMask{kCentre, {0, 0}, {200, 270}};
// Names run from "Egg" to "Protein Boost"; long ones shrink to the card.
inline constexpr UiLabel kCardName{36, {kBottom, {0, 84}, {196, 44}}, true};
inline constexpr UiPlace kCardStar{kTopLeft, {30, -30}, {64, 64}};
inline constexpr UiLabel kCardLevel{38, {kCentre, {0, 0}, {64, 64}}};
inline constexpr UiLabel kCardCost{44, {kBottom, {0, 32}, {196, 52}}};
inline constexpr glm::vec4 kCardFaceColor{0.98f, 0.94f, 0.86f, 1.0f};
inline constexpr glm::vec4 kCardNoMoneyStar{0.55f, 0.52f, 0.48f, 1.0f};

// The unit cards right of the tower cards, UnitCard1 … from the left: the food's icon, name,
// price, the count and power badges and the income mark (one, two or three dots).
inline constexpr int kUnitCards = 2;
inline constexpr float kFirstUnitCardX = 540;
inline constexpr float kUnitCardStep = 212;
inline constexpr UiPlace kUnitCount{kTopLeft, {30, -30}, {64, 64}};
inline constexpr UiLabel kUnitCountText{38, {kCentre, {0, 0}, {64, 64}}};
inline constexpr UiPlace kUnitPower{kTopRight, {-30, -30}, {64, 64}};
inline constexpr UiLabel kUnitPowerText{38, {kCentre, {0, 0}, {64, 64}}};
inline constexpr glm::vec2 kIncomeDot{18, 18};
inline constexpr float kIncomeDotsY = -70;  // from the card's top, under the badges
inline constexpr float kIncomeDotStep = 24;
inline const glm::vec4 kUnitCountColor = palette::kCountBlue;
inline const glm::vec4 kUnitPowerColor = palette::kPowerRed;

// The magic card at the right end of the hand: the magic's icon under the cool-down's fan, its
// name and price, the seconds left over the icon; the description shows above the player's
// strip, right of the player's castle, while the window for use is open (it breaks its own
// lines to its rect).
inline constexpr float kMagicCardX = 964;
inline constexpr UiPlace kMagicFan{kCentre, {0, 45}, {130, 130}};
inline constexpr UiLabel kMagicTimer{72, {kCentre, {0, 45}, {130, 100}}};
inline constexpr UiPlace kMagicIcon{kCentre, {0, 45}, {120, 120}};
// Magic names run to "Sharpen Knives": two lines when one will not hold them.
inline constexpr UiLabel kMagicName{36, {kBottom, {0, 90}, {196, 68}}, true};
inline constexpr UiLabel kMagicCost{44, {kBottom, {0, 30}, {196, 52}}};
inline constexpr UiLabel kMagicDescription{36, {kBottomRight, {-200, 570}, {370, 200}}};
inline constexpr glm::vec4 kMagicFace{0.86f, 0.95f, 0.94f, 1.0f};
// The cast banner, right of the opponent's castle and clear of the field: the magic's icon, who
// cast it and its name.
inline constexpr UiPlace kMagicBanner{kTopRight, {-170, -290}, {300, 150}};
inline constexpr UiPlace kMagicBannerIcon{kLeft, {50, 0}, {80, 80}};
inline constexpr UiLabel kMagicBannerSide{30, {kLeft, {195, 45}, {200, 40}}, true};
inline constexpr UiLabel kMagicBannerName{32, {kLeft, {195, -20}, {200, 86}}};
inline constexpr glm::vec4 kMagicFanColor{0.16f, 0.68f, 0.66f, 0.55f};

// A result screen: a shade over everything and a card, top to bottom: the title and how the match
// ended, the castles' health over the match as a line chart with its legend, the damage each
// side's cards dealt, the reward and the bank, and two buttons named for where they go.
inline constexpr UiPlace kResultCard{kCentre, {0, 0}, {960, 1540}};
inline constexpr UiLabel kResultTitle{120, {kTop, {0, -95}, {900, 150}}};
inline constexpr UiLabel kResultReason{40, {kTop, {0, -210}, {900, 60}}, true};
inline constexpr UiLabel kChartCaption{36, {kTop, {0, -280}, {900, 48}}};
inline constexpr UiPlace kChart{kTop, {0, -455}, {840, 260}};
inline constexpr UiPlace kChartBack{kTop, {0, -455}, {880, 290}};
inline constexpr UiLabel kChartPlayer{36, {kTop, {-220, -635}, {400, 48}}};
inline constexpr UiLabel kChartEnemy{36, {kTop, {220, -635}, {400, 48}}};
inline constexpr UiLabel kPlayerDamageCaption{36, {kTop, {-230, -710}, {440, 48}}, true};
inline constexpr UiLabel kEnemyDamageCaption{36, {kTop, {230, -710}, {440, 48}}, true};
inline constexpr UiLabel kPlayerDamage{36, {kTop, {-230, -830}, {440, 180}}};
inline constexpr UiLabel kEnemyDamage{36, {kTop, {230, -830}, {440, 180}}};
inline constexpr int kDamageCardsListed = 4;
inline constexpr UiLabel kRewardCaption{40, {kTop, {0, -960}, {600, 56}}};
inline constexpr UiLabel kReward{96, {kTop, {0, -1050}, {600, 120}}};
inline constexpr UiLabel kBankCaption{36, {kTop, {-150, -1160}, {300, 60}}};
inline constexpr UiLabel kRewardTotal{44, {kTop, {150, -1160}, {300, 60}}};
inline constexpr UiPlace kMenuButton{kBottom, {-230, 130}, {400, 170}};
inline constexpr UiPlace kAgainButton{kBottom, {230, 130}, {400, 170}};
inline constexpr glm::vec4 kChartBackColor{0.0f, 0.0f, 0.0f, 0.12f};

// The health bars over the opponent's towers and units, in world units over their feet: over a
// tower's tallest stage, and over a food's head and mark at the size it is drawn on the field.
inline constexpr float kTowerHealthBarHeight = 5.5f;
inline constexpr float kUnitHealthBarHeight = 5.6f;

// Floating numbers and the tutorial's pointing hand.
inline constexpr glm::vec2 kFloatingTextSize{320, 90};
inline constexpr float kFloatingTextFont = 56;
inline constexpr float kGoldFloatingTextFont = 64;
inline constexpr float kFloatingOutline = 3.0f;
// Numbers made at the match's start: the mirror bot's busiest matches (level 20) keep up to
// 13 white and 3 gold numbers up at once.
inline constexpr int kFloatingNumbersKept = 16;
inline constexpr int kGoldFloatingNumbersKept = 4;
inline constexpr UiPlace kTutorHand{kBottomLeft, {0, 0}, {140, 140}};

}  // namespace ps::battle_layout
