/*
 * Checks that the factors of held claims multiply into one time scale, and that the product
 * follows as holders let go, change their factor, move to another set or are destroyed. A claim
 * and its set are tied both ways: either may end first, and the other stays usable. The first
 * three tests use sets on their own; the last goes through an engine, where the active scene's set
 * and the base factor in Time combine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/core/scene.h"
#include "platform/time/time_scale.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

TEST(TimeScaleClaims, TheScaleIsTheProductOfTheHeldClaims) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float a, b;
        float product;
    };
    // The cap applies to a factor before the multiplication: infinity with 0.5 gives half of
    // kMaxScale, not kMaxScale. That order also matters in the last case, since infinity times 0
    // is NaN in floating point.
    for (const Case c : {Case{"speed and slow-motion", 2.0f, 0.5f, 1.0f},
                         Case{"a freeze wins over a speed-up", 3.0f, 0.0f, 0.0f},
                         Case{"negative counts as a freeze", 2.0f, -1.0f, 0.0f},
                         Case{"NaN counts as a freeze", 2.0f, nan, 0.0f},
                         Case{"infinity is capped", inf, 0.5f, TimeScaleClaim::kMaxScale * 0.5f},
                         Case{"a freeze times infinity is still a freeze", inf, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        TimeScaleClaims claims;
        TimeScaleClaim a, b;
        EXPECT_EQ(claims.Scale(), 1.0f);
        a.Hold(claims, c.a);
        b.Hold(claims, c.b);
        EXPECT_EQ(claims.Scale(), c.product);
        EXPECT_EQ(claims.Count(), 2u);
    }
}

TEST(TimeScaleClaims, OneHolderLettingGoLeavesTheOthersInForce) {
    TimeScaleClaims claims;
    TimeScaleClaim pause, tutorial, speed;
    speed.Hold(claims, 2.0f);
    pause.Hold(claims, 0.0f);
    tutorial.Hold(claims, 0.0f);
    // The product is 2 × 0 × 0 here, so taking one zero out must still leave 0.
    pause.Release();
    EXPECT_EQ(claims.Scale(), 0.0f) << "the tutorial's freeze still holds";
    tutorial.Release();
    EXPECT_EQ(claims.Scale(), 2.0f);
    EXPECT_FALSE(tutorial.IsHeld());
    EXPECT_EQ(tutorial.Value(), 1.0f);
    tutorial.Release();        // twice is harmless
    speed.Hold(claims, 1.5f);  // holding again changes the factor in place
    EXPECT_EQ(claims.Count(), 1u);
    EXPECT_EQ(claims.Scale(), 1.5f);
    {
        TimeScaleClaim brief;
        brief.Hold(claims, 0.0f);
        EXPECT_EQ(claims.Scale(), 0.0f);
    }
    EXPECT_EQ(claims.Scale(), 1.5f) << "a destroyed holder releases its claim";
}

TEST(TimeScaleClaims, AClaimMovesBetweenSetsAndOutlivesItsSet) {
    TimeScaleClaim claim;
    auto first = std::make_unique<TimeScaleClaims>();
    TimeScaleClaims second;
    claim.Hold(*first, 0.0f);
    claim.Hold(second, 0.5f);
    EXPECT_EQ(first->Scale(), 1.0f);
    EXPECT_EQ(second.Scale(), 0.5f);
    // Holding on the first set again takes the claim out of the second, which is why the second is
    // back at 1 below.
    claim.Hold(*first, 0.25f);
    first.reset();
    EXPECT_FALSE(claim.IsHeld()) << "a set that ends lets go of its claims";
    EXPECT_EQ(second.Scale(), 1.0f);
    claim.Release();  // and the holder can still be released or destroyed safely
}

// The engine reads the active scene's claims; a scene load drops them with the old scene.
TEST(TimeScaleClaims, TheActiveScenesClaimsScaleTheEngineAndEndWithTheScene) {
    EngineFixture f;
    f.engine.Scenes().RegisterScene("Other", [](Scene&) {});
    Time& time = f.engine.GetTime();
    TimeScaleClaim speed, freeze;
    speed.Hold(f.scene->TimeClaims(), 2.0f);
    time.SetTimeScale(0.5f);  // the engine's own base factor multiplies in
    EXPECT_EQ(time.TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 1.0f / 60.0f);
    freeze.Hold(f.scene->TimeClaims(), 0.0f);
    const double before = time.GameTime();
    f.Ticks(10);
    EXPECT_EQ(time.GameTime(), before) << "a claim of 0 freezes game time";
    EXPECT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_GT(time.RealTime(), 0.0);

    // Both claims are still held at this point, so the load itself has to let go of them. The base
    // factor of 0.5 was set on Time, not on the scene, and stays.
    f.engine.Scenes().LoadSceneNow("Other");
    EXPECT_FALSE(speed.IsHeld());
    EXPECT_FALSE(freeze.IsHeld());
    EXPECT_EQ(time.TimeScale(), 0.5f);
    time.SetTimeScale(1.0f);
    f.Ticks(1);
    EXPECT_GT(time.GameTime(), before);
}

}  // namespace
}  // namespace ps::test
