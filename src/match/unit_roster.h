// The live units of one side as the towers' bouncing bullets look them up: each side's unit
// spawner publishes itself here for its scene, so towers find units without linking them.
#pragma once

#include "match/health.h"
#include "platform/core/transform.h"

namespace ps {

class UnitRoster {
public:
    // The side's unit nearest to `from` whose health is not `exclude`; null when none is.
    virtual HealthBase* ClosestUnitHealth(const Transform& from,
                                          const HealthBase* exclude) const = 0;

    // Set by the side's spawner from its Awake until it is destroyed; thread-local like the
    // scene's singletons.
    static inline thread_local const UnitRoster* PlayerSide = nullptr;
    static inline thread_local const UnitRoster* EnemySide = nullptr;

protected:
    ~UnitRoster() = default;
};

}  // namespace ps
