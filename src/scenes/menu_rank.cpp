/*
 * Builds the rank card and hands its parts to the RankController placed on the card's own panel.
 * Emblems and pips are appended in order, so an index in the controller's lists is the rank or the
 * level, counted from zero.
 */
#include "scenes/menu_rank.h"

#include <algorithm>
#include <string>

#include "content/records.h"
#include "match/rank.h"
#include "match/rank_controller.h"
#include "scenes/menu_layout.h"

namespace ps {

namespace {

using namespace menu_layout;

// Emblems darken to a deeper bronze rank by rank.
glm::vec4 EmblemColor(int rank) {
    // Rank 0 gives red 0.4 and green 0.32, rank 2 gives 0.7 and 0.56; blue stays at 0.2.
    const float shade = 0.4f + 0.15f * static_cast<float>(rank);
    return {shade, shade * 0.8f, 0.2f, 1.0f};
}

// The emblems, ranks 0 to kTopRank inclusive, all sit in the same place, so one is meant to show
// at a time. The printed number is the rank plus one.
void AddEmblems(UiBuilder& ui, Transform* card, RankController& rank) {
    for (int i = 0; i <= kTopRank; ++i) {
        Image* emblem =
            ui.Panel(card, "RankEmblem" + std::to_string(i), kRankEmblem, EmblemColor(i));
        ui.Label(emblem->GetTransform(), "RankEmblemNumber", std::to_string(i + 1),
                 kRankEmblemNumber);
        rank._ranksImage.emplace_back(emblem->GetGameObject());
    }
}

// One pip per level of a rank, spread across the card's width.
void AddLevelPips(UiBuilder& ui, Transform* card, RankController& rank, int levelsForRank) {
    // At least one pip, which also keeps the division below from dividing by zero.
    const int pips = std::max(1, levelsForRank);
    // Five levels would give 880 / 5 = 176, capped to 160; eight give 110.
    const float pitch = std::min(kPipMaxPitch, kPipRowWidth / static_cast<float>(pips));
    for (int i = 0; i < pips; ++i) {
        // Centres the row on the card: five pips at pitch 160 stand at -320, -160, 0, 160 and 320.
        const float x = (static_cast<float>(i) - static_cast<float>(pips - 1) * 0.5f) * pitch;
        const UiPlace pip{anchor::kBottom, {x, kPipRowY}, {pitch * kPipWidthShare, kPipHeight}};
        rank._levels.emplace_back(
            ui.Panel(card, "LevelPip" + std::to_string(i), pip, palette::kMuted));
    }
}

}  // namespace

// The text starts empty and the pips in the default colour.
RankController* AddRankCard(UiBuilder& ui, Transform* root, const LevelsConfig& levels) {
    Image* panel = ui.Panel(root, "RankCard", kRankCard, palette::kWhite);
    Transform* card = panel->GetTransform();
    auto* rank = panel->GetGameObject()->AddComponent<RankController>();
    AddEmblems(ui, card, *rank);
    rank->_rankText = ui.Label(card, "RankText", "", kRankText);
    rank->_rankText->SetColor(palette::kInk);
    rank->_rankText->outlineWidth = 0.0f;
    AddLevelPips(ui, card, *rank, levels.LevelsForRank);
    rank->_lastLevel = palette::kTeal;
    rank->_currentLevel = palette::kGold;
    rank->_default = palette::kMuted;
    return rank;
}

}  // namespace ps
