/*
 * Checks that failed assertions abort with a useful message, first for the macro itself and then
 * for references that point at nothing. What is tested depends on the build: with asserts compiled
 * out, the macro must not evaluate its condition and the reference test is skipped.
 */
#include <gtest/gtest.h>

#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "support/recorder.h"

namespace ps::test {
namespace {

TEST(AssertDeathTest, ABrokenInvariantAbortsNamingItsPlaceAndMessage) {
#if PS_ASSERTS_ENABLED
    // The statement runs in a child process, so the abort does not end the test run. The pattern
    // is a regular expression, hence the escaped parentheses and plus sign.
    EXPECT_DEATH(PS_ASSERT(1 + 1 == 3, "arithmetic holds"),
                 "assert_test\\.cpp:[0-9]+: assertion failed: arithmetic holds \\(1 \\+ 1 == 3\\)");
    int evaluated = 0;
    PS_ASSERT(++evaluated == 1, "a holding condition is evaluated once");
    EXPECT_EQ(evaluated, 1);
#else
    int evaluated = 0;
    PS_ASSERT(++evaluated == 1, "compiled out");
    EXPECT_EQ(evaluated, 0) << "a release build must not evaluate the condition";
#endif
}

TEST(AssertDeathTest, ReachingThroughAnEmptyOrDestroyedRefAborts) {
#if PS_ASSERTS_ENABLED
    Ref<GameObject> empty;
    EXPECT_DEATH((void)*empty, "ref\\.h:[0-9]+: assertion failed: Ref: dereferencing an empty");
    EXPECT_DEATH((void)empty->Name(), "Ref: member access through an empty reference");
    EngineFixture f;
    Ref<GameObject> gone = f.scene->CreateObject("gone");
    Destroy(gone.Get());
    // Destruction is carried out during a tick; before it, the reference would still be full.
    f.Ticks(1);
    ASSERT_FALSE(gone);
    EXPECT_DEATH((void)gone->Name(), "member access through an empty reference");
#else
    GTEST_SKIP() << "asserts are compiled out in this build (NDEBUG)";
#endif
}

}  // namespace
}  // namespace ps::test
