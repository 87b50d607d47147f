// MatchRecorder: what a traced battle writes besides its events. Every state period of the trace
// (the game's --trace: 60 ticks) a `hash` line
// with a 64-bit hash of the simulation (transforms and healths of towers and units, the bases,
// balances, incomes, the countdown, the deal queues and the generator) and a `units` line with
// where each live unit stands, which the soak reads to find units stuck in place.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "combat/units/unit.h"
#include "platform/core/component.h"

namespace ps {

class Scene;

// The battle scene's simulation state, hashed; the same state gives the same value anywhere.
std::uint64_t BattleStateHash(Scene& scene);

class MatchRecorder final : public Component {
    PS_COMPONENT(MatchRecorder)

    void Update() override;

private:
    int UnitId(UnitBase* unit);
    void WriteUnits();

    std::vector<std::pair<Ref<UnitBase>, int>> _ids;
    int _nextId = 1;
};

}  // namespace ps
