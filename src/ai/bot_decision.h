// The decisions a bot takes and how it draws them: the weighted draw and the refill of a
// decision list. Shared by the opponent's decision maker and the player-side bot, which plays
// the same way.
#pragma once

#include <vector>

namespace ps {

class Random;

enum class BotDecision : int { Build = 0, Spawn = 1, Magic = 2 };

// How many draws a refill appends; a list refills only once it is empty, so a list that holds
// this many (or its opening sequence, if longer) never grows during a match.
inline constexpr int kDecisionsPerRefill = 10;

struct DecisionWeights {
    float build = 33.3f;
    float spawn = 33.3f;
    float magic = 33.4f;

    float Total() const { return build + spawn + magic; }
    // Unity-style "approximately zero": the draw would be meaningless.
    bool AllZero() const;
};

// The decision a draw `r` in [0, total] lands on: Build below the build weight, Spawn below
// build + spawn, Magic otherwise (the top end included, whatever the magic weight).
BotDecision DecisionForDraw(float r, const DecisionWeights& weights);
// One weighted draw; Build, with a warning, when every weight is zero.
BotDecision DrawDecision(Random& random, const DecisionWeights& weights);
// Appends ten weighted draws; decisions are taken from the end, so the tenth comes first.
void AppendWeightedDecisions(std::vector<BotDecision>& decisions, Random& random,
                             const DecisionWeights& weights);
// The decision to carry out when the last one is Magic and magic is cooling down: the first
// entry from the front that is not Magic, Build when every entry is.
BotDecision SubstituteForMagic(const std::vector<BotDecision>& decisions);

}  // namespace ps
