/*
 * Prunes a tower's list of units and draws one at random. DrawTarget tests just that an entry
 * still refers to a unit, not its health, so prune the list before drawing.
 */
#include "combat/towers/tower_targets.h"

#include <algorithm>

#include "platform/random/random.h"

namespace ps {

bool Alive(const HealthBase* health) {
    return health && health->Health() > 0.0f;
}

void DropGoneAndDead(std::vector<Ref<HealthBase>>& inRange) {
    std::erase_if(inRange, [](const Ref<HealthBase>& entry) { return !Alive(entry.Get()); });
}

HealthBase* DrawTarget(const std::vector<Ref<HealthBase>>& inRange, const HealthBase* besides,
                       Random& random) {
    int candidates = 0;
    for (const Ref<HealthBase>& entry : inRange) {
        if (entry && entry.Get() != besides) ++candidates;
    }
    if (candidates == 0) return nullptr;
    int pick = random.Range(0, candidates);
    // The second pass skips the same entries as the count: with A, B, C and a pick of 1, A lowers
    // it to 0 and B is returned.
    for (const Ref<HealthBase>& entry : inRange) {
        if (!entry || entry.Get() == besides) continue;
        if (pick-- == 0) return entry.Get();
    }
    return nullptr;
}

}  // namespace ps
