// The rank shown for a level index: every `levelsForRank` levels make one rank.
#pragma once

#include "content/records.h"

namespace ps {

struct RankPosition {
    int rank = 0;         // 0-based; shown as rank + 1
    int levelInRank = 0;  // 0-based position within the rank
};

// A levels-per-rank below 1 (a content slip) counts as 1, so every level is its own rank
// instead of a division by zero.
RankPosition CalculateRank(int level, int levelsForRank);

// The last rank with an emblem. Once every level has been beaten the displays stay here, and the
// content check keeps the level table within the emblems.
inline constexpr int kTopRank = kRankEmblemCount - 1;

}  // namespace ps
