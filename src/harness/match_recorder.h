// MatchRecorder: what a traced battle writes besides its events. Every state period of the trace
// (the game's --trace: 60 ticks) a `hash` line with a 64-bit hash of the simulation and a
// `units` line with where each live unit stands, which the soak reads to find units stuck in
// place. The hash is made of parts (BattleStateParts), so a replay that diverges can say what
// went another way.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "combat/units/unit.h"
#include "platform/core/component.h"

namespace ps {

class Scene;

// The battle scene's simulation state, hashed in parts; the same state gives the same values
// anywhere. A scene without a battle hashes only the generator and the clock.
struct BattleStateParts {
    // random: the generator; clock: game time; towers: transforms, levels, health, reload and
    // targets; units: transforms, power, health, stats, road and targets; bases: every other
    // health; bullets: those in flight with their aim and damage; economy: balances, spending
    // and incomes; match: countdown and counters; hands: the cards in both hands; deals: the
    // deal queues and the opponent's decision list; magic: magic queues, the player's magic
    // card and its timer, the opponent's magic timer and both sides' buffs.
    static constexpr std::array<const char*, 11> kNames = {"random", "clock",   "towers",  "units",
                                                           "bases",  "bullets", "economy", "match",
                                                           "hands",  "deals",   "magic"};
    std::array<std::uint64_t, kNames.size()> values{};
    // All parts in one value.
    std::uint64_t Combined() const;
};
BattleStateParts BattleStateHashParts(Scene& scene);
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
