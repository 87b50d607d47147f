// RankController: the menu's rank display — one emblem per rank, one pip per level of the rank,
// and the "RANK n" label.
#pragma once

#include <vector>
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class RankController final : public Component {
    PS_COMPONENT(RankController)

    template <class V>
    void Fields(V& v) {
        v("_ranksImage", _ranksImage);
        v("_levels", _levels);
        v("_rankText", _rankText);
        v("_lastLevel", _lastLevel);
        v("_currentLevel", _currentLevel);
        v("_default", _default);
    }

    // Shows the emblem at `rank` (0-based) and hides the rest; a rank past the list hides all.
    void SetRank(int rank);
    // Colours the pips: passed below `level`, current at it, default above it.
    void SetLevel(int level);

    std::vector<Ref<GameObject>> _ranksImage;
    std::vector<Ref<Image>> _levels;
    Ref<Text> _rankText;
    glm::vec4 _lastLevel{1.0f};
    glm::vec4 _currentLevel{1.0f};
    glm::vec4 _default{1.0f};
};

}  // namespace ps
