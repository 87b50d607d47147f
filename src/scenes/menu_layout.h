// The menu scene's screen layout on the 1080×1920 canvas: the header with the rank and the
// persistent balance, the windows between it and the bottom row of window buttons, and the
// search screen over them. The Fight window holds the rank card and the battle button, the Card
// window the collection in a scroll view, the Heroes window the deck under the 3-D stands.
#pragma once

#include <glm/glm.hpp>

#include "scenes/ui_builder.h"

namespace ps::menu_layout {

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
// The search screen's caption (its dots count up at its end, so it is left-aligned and stays
// put) over a ring of dots a lit one runs round.
inline constexpr UiLabel kSearchText{48, {kCentre, {40, 60}, {900, 100}}};
inline constexpr int kSearchDots = 10;
inline constexpr UiPlace kSearchRing{kCentre, {0, -160}, {36, 36}};
inline constexpr float kSearchRingRadius = 110;

// The bottom row: buttons of no width of their own, so the active one's claim shows.
inline constexpr UiPlace kBottomRow{kBottom, {0, 100}, {1080, 200}};
inline constexpr glm::vec2 kBottomButtonSize{0, 180};
inline constexpr float kBottomRowSpacing = 12;
inline constexpr UiLabel kBottomCaption{40, {kBottom, {0, 30}, {300, 50}}};
inline constexpr UiPlace kBottomIcon{kTop, {0, -60}, {80, 80}};
inline constexpr glm::vec3 kIconActiveScale{1.3f, 1.3f, 1.0f};
inline constexpr glm::vec3 kIconActivePos{0, 12, 0};
// The buttons of closed windows are a quiet slate; the open one takes its own colour and width.
inline constexpr glm::vec4 kBottomDefaultColor{0.30f, 0.31f, 0.34f, 1.0f};

// The collection: a scroll view between the header and the bottom row, sections of card grids.
inline constexpr UiLabel kWindowTitle{56, {kTop, {0, -230}, {1000, 80}}};
inline constexpr UiPlace kCollectionView{kTop, {0, -1025}, {1040, 1470}};
inline constexpr float kSectionTitleHeight = 80;
inline constexpr float kSectionGap = 30;
inline constexpr int kCollectionColumns = 2;
inline constexpr glm::vec2 kCollectionCell{510, 540};
inline constexpr glm::vec2 kCollectionSpacing{15, 15};
inline constexpr float kCollectionPad = 10;

// A collection card: the icon (the lock over it) with the name beside it, then the
// description, what an upgrade improves, the upgrade bar and the buy button, each in its own band
// so none overlaps. The button reads "UNLOCK" or "UPGRADE" (or "NEED" when the bank is short), a
// coin and the price.
inline constexpr UiPlace kCardIcon{kTopLeft, {80, -80}, {130, 130}};
inline constexpr UiLabel kCardName{44, {kTopLeft, {338, -80}, {320, 56}}, true};
inline constexpr UiLabel kCardDescription{34, {kTop, {0, -262}, {480, 216}}};
inline constexpr UiLabel kCardGain{32, {kTop, {0, -392}, {490, 44}}, true};
inline constexpr UiPlace kCardBuy{kBottom, {0, 45}, {460, 70}};
inline constexpr UiLabel kCardBuyWord{40, {kLeft, {135, 0}, {250, 70}}, true};
inline constexpr UiPlace kCardCoin{kLeft, {300, 0}, {40, 40}};
inline constexpr UiLabel kCardBuyText{40, {kLeft, {385, 0}, {130, 70}}, true};
inline constexpr UiPlace kCardBar{kBottom, {-55, 104}, {330, 30}};
inline constexpr UiLabel kCardProgress{36, {kBottom, {175, 104}, {110, 44}}};
inline constexpr UiPlace kCardLock{kTopLeft, {90, -80}, {170, 130}};  // room for its word
inline constexpr UiLabel kCardLockText{36, {kCentre, {0, 0}, {170, 60}}, true};
// The description breaks its lines to its rect; the band holds five lines.
inline constexpr int kDescriptionLine = 0;
inline constexpr glm::vec4 kCoinColor{1.0f, 0.78f, 0.1f, 1.0f};

// The deck: the 3-D stands show above the card panel through the see-through top of the window;
// both grids end above the bottom row.
inline constexpr UiPlace kDeckPanel{kBottom, {0, 640}, {1080, 880}};
inline constexpr UiLabel kDeckTowersCounter{44, {kTop, {0, -40}, {1000, 56}}};
inline constexpr UiPlace kDeckTowerGrid{kTop, {0, -190}, {1040, 220}};
inline constexpr UiLabel kDeckBotsCounter{44, {kTop, {0, -335}, {1000, 56}}};
inline constexpr UiPlace kDeckBotGrid{kTop, {0, -600}, {1040, 450}};
inline constexpr int kDeckTowerColumns = 5;
inline constexpr glm::vec2 kDeckTowerCell{200, 220};
inline constexpr int kDeckBotColumns = 4;
inline constexpr glm::vec2 kDeckBotCell{250, 220};
inline constexpr glm::vec2 kDeckSpacing{10, 10};
// A deck card, top to bottom: the chosen mark, the icon (where a lock writes LOCKED, clear of the
// name), the name, the cost and the level or the count and power.
inline constexpr UiPlace kDeckSelected{kTop, {0, -8}, {180, 16}};
inline constexpr UiPlace kDeckIcon{kTop, {0, -50}, {70, 70}};
inline constexpr UiLabel kDeckLockText{36, {kTop, {0, -50}, {196, 50}}};
inline constexpr UiLabel kDeckName{36, {kTop, {0, -108}, {196, 44}}, true};
inline constexpr UiLabel kDeckPrice{36, {kBottom, {0, 66}, {196, 44}}, true};
inline constexpr UiLabel kDeckStat{36, {kBottom, {0, 22}, {196, 44}}, true};
inline constexpr UiLabel kDeckCount{36, {kBottom, {-60, 22}, {110, 44}}, true};
inline constexpr UiLabel kDeckPower{36, {kBottom, {60, 22}, {120, 44}}, true};
inline constexpr UiPlace kDeckIncome{kTopLeft, {20, -20}, {24, 24}};
inline constexpr float kDeckIncomePitch = 28;

// The stage behind the deck: a camera over two rows of stands, towers behind, units in front.
inline constexpr glm::vec3 kStageCamera{0, 7.0f, -20};
inline constexpr glm::vec3 kStageLookAt{0, -2.6f, 1.0f};
inline constexpr float kStageFieldOfView = 34;
inline constexpr float kTowerStandZ = 3.0f;
inline constexpr float kBotStandZ = -0.6f;
inline constexpr float kStandPitch = 1.9f;
inline constexpr float kBotStandPitch = 1.9f;
inline constexpr float kStandRadius = 0.8f;
inline constexpr float kStandHeight = 0.3f;
// How far below the stands characters wait while not on one.
inline constexpr float kOffStageY = -5.0f;

}  // namespace ps::menu_layout
