// The rank shown for a level index: every `levelsForRank` levels make one rank.
#pragma once

namespace ps {

struct RankPosition {
    int rank = 0;         // 0-based; shown as rank + 1
    int levelInRank = 0;  // 0-based position within the rank
};

// A levels-per-rank below 1 (a content slip) counts as 1, so every level is its own rank
// instead of a division by zero.
RankPosition CalculateRank(int level, int levelsForRank);

// Once every level has been beaten the displays stay at the top rank.
inline constexpr int kTopRank = 4;

}  // namespace ps
