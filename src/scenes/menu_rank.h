// The menu's rank card: one emblem per rank, the "RANK n" label and one pip per level of a rank.
#pragma once

#include "scenes/ui_builder.h"

namespace ps {

struct LevelsConfig;
class RankController;

RankController* AddRankCard(UiBuilder& ui, Transform* root, const LevelsConfig& levels);

}  // namespace ps
