/*
 * Splits a level by division: level 7 at 3 per rank gives rank 2, position 1.
 */
#include "match/rank.h"

namespace ps {

RankPosition CalculateRank(int level, int levelsForRank) {
    const int perRank = levelsForRank < 1 ? 1 : levelsForRank;
    return {level / perRank, level % perRank};
}

}  // namespace ps
