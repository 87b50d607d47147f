#include "match/rank_controller.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace ps {

void RankController::SetRank(int rank) {
    if (_rankText) _rankText->SetText("RANK " + std::to_string(rank + 1));
    for (std::size_t i = 0; i < _ranksImage.size(); ++i) {
        if (GameObject* emblem = _ranksImage[i].Get())
            emblem->SetActive(static_cast<int>(i) == rank);
    }
}

void RankController::SetLevel(int level) {
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        Image* pip = _levels[i].Get();
        if (!pip) continue;
        const int at = static_cast<int>(i);
        pip->SetColor(at < level ? _lastLevel : at == level ? _currentLevel : _default);
    }
}

}  // namespace ps
