// The weighted draw on its own: where a draw lands, and the all-zero weights.
#include "ai/bot_decision.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/random/random.h"

namespace ps {
namespace {

// A draw is compared with the running sums of build, then spawn, and a draw equal to a sum belongs
// to the next range. With 33.3/33.3/33.4 the sums are 33.3 and 66.6, so 66.7 is Magic. With 10/0/0
// both sums are 10, so a draw of 10 passes them both.
TEST(BotDecisionTest, ADrawLandsByTheWeightsWithTheTopEndGoingToMagic) {
    struct Case {
        DecisionWeights weights;
        float draw;
        BotDecision expected;
    };
    const Case cases[] = {
        {{50.0f, 50.0f, 0.0f}, 50.0f, BotDecision::Spawn},  // the boundary belongs above
        {{10.0f, 0.0f, 0.0f}, 10.0f, BotDecision::Magic},   // the upper end, whatever its weight
        {{10.0f, 0.0f, 0.0f}, 9.999f, BotDecision::Build},
        {{0.0f, 100.0f, 0.0f}, 0.0f, BotDecision::Spawn},
        {{0.0f, 100.0f, 0.0f}, 100.0f, BotDecision::Magic},
        {{33.3f, 33.3f, 33.4f}, 0.0f, BotDecision::Build},
        {{33.3f, 33.3f, 33.4f}, 66.7f, BotDecision::Magic},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecisionForDraw(c.draw, c.weights), c.expected)
            << c.weights.build << "/" << c.weights.spawn << "/" << c.weights.magic << " at "
            << c.draw;
    }
}

TEST(BotDecisionTest, TenDrawsFollowTheWeightsAndZeroWeightsWarnAndBuild) {
    // The fixed seed makes the draws repeatable.
    Random random(11);
    std::vector<BotDecision> decisions;
    AppendWeightedDecisions(decisions, random, {0.0f, 100.0f, 0.0f});
    ASSERT_EQ(decisions.size(), 10u);
    for (BotDecision d : decisions)
        EXPECT_EQ(d, BotDecision::Spawn);

    // The capture has to exist before the draw, or the warning would go by unseen.
    LogCapture log;
    EXPECT_EQ(DrawDecision(random, {0.0f, 0.0f, 0.0f}), BotDecision::Build);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "All decision chances are zero."));
    // A tiny positive total is still a draw.
    EXPECT_FALSE((DecisionWeights{1e-30f, 0.0f, 0.0f}.AllZero()));
}

// The search runs from the front, although decisions are carried out from the back. In Magic,
// Spawn, Magic it passes the first entry and takes Spawn; a list of nothing but Magic falls back
// to Build.
TEST(BotDecisionTest, MagicUnderCooldownGivesWayToTheFirstNonMagicFromTheFront) {
    using D = BotDecision;
    EXPECT_EQ(SubstituteForMagic({D::Build, D::Spawn, D::Magic}), D::Build);
    EXPECT_EQ(SubstituteForMagic({D::Magic, D::Spawn, D::Magic}), D::Spawn);
    EXPECT_EQ(SubstituteForMagic({D::Magic, D::Magic}), D::Build);
}

}  // namespace
}  // namespace ps
