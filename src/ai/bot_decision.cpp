#include "ai/bot_decision.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/log.h"
#include "platform/random/random.h"

namespace ps {

bool DecisionWeights::AllZero() const {
    const float total = Total();
    // For a total of 100 the tolerance is 0.0001, far below it; for 0 the denormal term keeps it
    // above zero, so the strict comparison still holds.
    const float tolerance =
        std::max(1e-6f * std::fabs(total), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(total) < tolerance;
}

BotDecision DecisionForDraw(float r, const DecisionWeights& weights) {
    // With the default weights a draw of 50 passes 33.3 but not 66.6, so it gives Spawn.
    if (r < weights.build) return BotDecision::Build;
    if (r < weights.build + weights.spawn) return BotDecision::Spawn;
    return BotDecision::Magic;
}

BotDecision DrawDecision(Random& random, const DecisionWeights& weights) {
    if (weights.AllZero()) {
        Log::Warning("All decision chances are zero.");
        return BotDecision::Build;
    }
    return DecisionForDraw(random.Range(0.0f, weights.Total()), weights);
}

void AppendWeightedDecisions(std::vector<BotDecision>& decisions, Random& random,
                             const DecisionWeights& weights) {
    for (int i = 0; i < kDecisionsPerRefill; ++i)
        decisions.push_back(DrawDecision(random, weights));
}

BotDecision SubstituteForMagic(const std::vector<BotDecision>& decisions) {
    auto it = std::find_if(decisions.begin(), decisions.end(),
                           [](BotDecision d) { return d != BotDecision::Magic; });
    return it == decisions.end() ? BotDecision::Build : *it;
}

}  // namespace ps
