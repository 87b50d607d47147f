/*
 * Paints the rank card from 0-based numbers, skipping emblems, pips and labels that are unset.
 */
#include "match/rank_controller.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace ps {

void RankController::SetRank(int rank) {
    // One emblem always shows: a rank past the last emblem shows the last.
    const int last = static_cast<int>(_ranksImage.size()) - 1;
    // With 5 emblems, rank 7 becomes 4 and reads "RANK 5". The inner max keeps the upper bound at
    // 0 for an empty list, as clamp needs low <= high.
    const int shown = std::clamp(rank, 0, std::max(last, 0));
    if (_rankText) _rankText->SetText("RANK " + std::to_string(shown + 1));
    for (std::size_t i = 0; i < _ranksImage.size(); ++i) {
        if (GameObject* emblem = _ranksImage[i].Get())
            emblem->SetActive(static_cast<int>(i) == shown);
    }
}

void RankController::SetLevel(int level) {
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        Image* pip = _levels[i].Get();
        if (!pip) continue;
        const int at = static_cast<int>(i);
        // At level 2, pips 0 and 1 take _lastLevel, pip 2 _currentLevel and the rest _default.
        pip->SetColor(at < level ? _lastLevel : at == level ? _currentLevel : _default);
    }
}

}  // namespace ps
