// The units in a tower's range and the targets drawn from them: plain helpers over the tower's
// own `_enemies` list (its listed field), shared by both sides' towers.
#pragma once

#include <vector>

#include "match/health.h"
#include "platform/core/ref.h"

namespace ps {

class Random;

// A unit that may still be shot: alive and above 0 health.
bool Alive(const HealthBase* health);
// Drops the entries whose unit is gone or dead.
void DropGoneAndDead(std::vector<Ref<HealthBase>>& inRange);
// A target drawn at random among the live entries other than `besides`, or null when there is
// none; one draw from `random` when there is one.
HealthBase* DrawTarget(const std::vector<Ref<HealthBase>>& inRange, const HealthBase* besides,
                       Random& random);

}  // namespace ps
