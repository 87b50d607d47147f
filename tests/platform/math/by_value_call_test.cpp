// Values handed on by value from a call in tail position arrive whole. The browser build's
// compiler once freed the caller's copy of such an argument before the tail call, so the callee
// read what its own locals had written there: a moved object landed near the origin.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace ps::bycall {

// Out of line and visible outside this file, so that nothing inlines them or rewrites how the
// argument is passed.
[[gnu::noinline]] float SumAfterScratch(glm::vec3 v, float bias) {
    // Locals of its own, written before the argument is read.
    volatile float scratch[8];
    for (volatile float& s : scratch)
        s = -1.0e6f;
    return v.x + v.y + v.z + bias + 0.0f * scratch[3];
}
[[gnu::noinline]] float HandOn(const glm::vec3& v, float bias) {
    return SumAfterScratch(v, bias);
}

[[gnu::noinline]] float TraceAfterScratch(glm::mat4 m) {
    volatile float scratch[32];
    for (volatile float& s : scratch)
        s = -1.0e6f;
    return m[0][0] + m[1][1] + m[2][2] + m[3][3] + 0.0f * scratch[7];
}
[[gnu::noinline]] float HandOnMatrix(const glm::mat4& m) {
    return TraceAfterScratch(m);
}

TEST(ByValueCall, AVectorHandedOnInTailPositionArrivesWhole) {
    EXPECT_EQ(HandOn(glm::vec3(-1.5f, 2.0f, 4.25f), 0.5f), 5.25f);
}

TEST(ByValueCall, AMatrixHandedOnInTailPositionArrivesWhole) {
    EXPECT_EQ(HandOnMatrix(glm::mat4(3.0f)), 12.0f);
}

}  // namespace ps::bycall
