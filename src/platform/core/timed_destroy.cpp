/*
 * Sums frame deltas and despawns its object once they reach `_seconds`.
 */
#include "platform/core/timed_destroy.h"

#include "platform/core/scene.h"
#include "platform/time/time.h"

namespace ps {

void TimedDestroy::Update() {
    _age += GetTime().DeltaTime();
    if (_age >= _seconds) Despawn(GetGameObject());
}

}  // namespace ps
