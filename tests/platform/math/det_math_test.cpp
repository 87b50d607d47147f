/*
 * Checks the float functions in detmath against three kinds of reference: the standard library's
 * double functions rounded to float, stored bit patterns, and glm. Error is mostly counted in
 * ulps, through one helper that turns floats into ordered integers. Sweeps keep the worst distance
 * seen and assert on it once at the end, while edge cases and stored results must match bit for
 * bit. The quaternion and projection helpers are compared with glm under small tolerances instead.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/det_math.h"

namespace ps {
namespace {

// How many floats lie between a and b.
std::int64_t UlpsApart(float a, float b) {
    // Maps floats to integers in numeric order, so neighbouring floats differ by one. Negative
    // floats have bits that grow as the value falls, so they are mirrored: -0.0f has the bits
    // INT32_MIN and becomes 0, the same key as 0.0f, and the next float below it becomes -1.
    auto key = [](float f) {
        // Widened to 64 bits because the distance between two large floats of opposite sign does
        // not fit in 32.
        const auto bits = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(f));
        return bits < 0 ? std::int64_t{INT32_MIN} - bits : bits;
    };
    return std::abs(key(a) - key(b));
}

// Within one ulp of the correctly rounded value (the platform's double function, rounded) over
// every range gameplay turns through, and a few huge angles besides.
TEST(DetMath, AgreesWithTheDoubleFunctionsToOneUlp) {
    struct Case {
        const char* name;
        float (*ours)(float);
        double (*reference)(double);
        float from, to;
        // Marks the functions that also get the huge angles; those lie outside the domain of asin
        // and acos.
        bool periodic;
    };
    const Case cases[] = {
        {"sin", detmath::Sin, [](double x) { return std::sin(x); }, -2000.0f, 2000.0f, true},
        {"cos", detmath::Cos, [](double x) { return std::cos(x); }, -2000.0f, 2000.0f, true},
        {"tan", detmath::Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f, true},
        {"atan", detmath::Atan, [](double x) { return std::atan(x); }, -1e4f, 1e4f, false},
        {"asin", detmath::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f, false},
        {"acos", detmath::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        std::int64_t worst = 0;
        const int n = 200000;
        for (int i = 0; i <= n; ++i) {
            // Multiplying before dividing makes the last sample land exactly on the upper end: for
            // asin, 2 * 200000 / 200000 gives 2, so x is 1 and stays in the domain.
            const float x = c.from + (c.to - c.from) * static_cast<float>(i) / n;
            // The reference gets the already rounded x, so rounding of the input does not count as
            // error.
            const float want = static_cast<float>(c.reference(x));
            worst = std::max(worst, UlpsApart(c.ours(x), want));
        }
        for (float x : {1e5f, -3e5f, 6.5e5f}) {
            // Leaves just the loop over huge angles; the sweep's worst is still asserted below.
            if (!c.periodic) break;
            worst = std::max(worst, UlpsApart(c.ours(x), static_cast<float>(c.reference(x))));
        }
        EXPECT_LE(worst, 1) << c.name;
    }
}

TEST(DetMath, Atan2CoversEveryQuadrantAndItsEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = detmath::kPi;
    struct Case {
        float y, x, want;
    };
    const Case edges[] = {
        {0.0f, 1.0f, 0.0f},     {-0.0f, 1.0f, -0.0f},    {0.0f, -1.0f, pi},
        {-0.0f, -1.0f, -pi},    {0.0f, -0.0f, pi},       {1.0f, 0.0f, pi / 2},
        {-1.0f, 0.0f, -pi / 2}, {1.0f, 1.0f, pi / 4},    {-1.0f, -1.0f, -3 * pi / 4},
        {inf, inf, pi / 4},     {inf, -inf, 3 * pi / 4}, {1.0f, inf, 0.0f},
        {1.0f, -inf, pi},       {inf, 1.0f, pi / 2},
    };
    for (const Case& c : edges) {
        const float got = detmath::Atan2(c.y, c.x);
        // Compared as bits because -0.0f == 0.0f would hide a lost sign, which for y is what
        // separates pi from -pi when x is negative.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(c.want))
            << "atan2(" << c.y << ", " << c.x << ") = " << got;
    }
    // NaN has many bit patterns and is unequal to itself, so it is tested by kind.
    EXPECT_TRUE(std::isnan(detmath::Atan2(std::nanf(""), 1.0f)));
    EXPECT_TRUE(std::isnan(detmath::Sin(inf)));
    EXPECT_TRUE(std::isnan(detmath::Cos(std::nanf(""))));

    std::int64_t worst = 0;
    for (int i = 0; i < 360 * 40; ++i) {
        // Steps of a fortieth of a degree, so 14400 of them make one full turn; i = 3600 is a
        // quarter turn.
        const double a = i * (3.14159265358979323846 / (180 * 40));
        for (float r : {1e-3f, 0.7f, 25.0f}) {
            const float y = static_cast<float>(r * std::sin(a)),
                        x = static_cast<float>(r * std::cos(a));
            worst =
                std::max(worst, UlpsApart(detmath::Atan2(y, x),
                                          static_cast<float>(std::atan2(double{y}, double{x}))));
        }
    }
    EXPECT_LE(worst, 1);
}

// The exact bits of a spread of results. This test also runs in the browser build (under node),
// so a platform that computed any of them differently fails here, not in a match's hash.
TEST(DetMath, GivesTheSameBitsOnEveryPlatform) {
    struct Case {
        const char* name;
        float value;
        std::uint32_t bits;
    };
    const Case cases[] = {
#include "det_math_golden.inc"
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value), c.bits) << c.name;
}

TEST(DetMath, QuaternionHelpersMatchGlm) {
    // Compares component by component, so q and -q fail although they are the same rotation. The
    // sign matters at an angle of 6, where w is cos(3), about -0.99.
    auto near = [](const glm::quat& a, const glm::quat& b) {
        return std::abs(a.w - b.w) < 1e-6f && std::abs(a.x - b.x) < 1e-6f &&
               std::abs(a.y - b.y) < 1e-6f && std::abs(a.z - b.z) < 1e-6f;
    };
    const glm::vec3 axis = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    for (float a : {-3.0f, -0.5f, 0.0f, 1.0f, 2.5f, 6.0f}) {
        EXPECT_TRUE(near(detmath::AngleAxis(a, axis), glm::angleAxis(a, axis))) << a;
        const glm::vec3 euler(a, 0.5f * a, -0.3f * a);
        EXPECT_TRUE(near(detmath::FromEulerRadians(euler), glm::quat(euler))) << a;
        const glm::quat q = glm::angleAxis(a, axis);
        EXPECT_NEAR(detmath::Roll(q), glm::roll(q), 1e-5f) << a;
    }
    const glm::quat from = glm::angleAxis(0.2f, axis),
                    to = glm::angleAxis(2.9f, glm::vec3(0, 1, 0));
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        EXPECT_TRUE(near(detmath::Slerp(from, to, t), glm::slerp(from, to, t))) << t;
        // Equal ends make the angle between them zero, where the plain slerp formula would divide
        // by zero; a NaN result fails every comparison in near.
        EXPECT_TRUE(near(detmath::Slerp(from, from, t), glm::slerp(from, from, t))) << t;
    }
    const glm::mat4 ours = detmath::Perspective(0.9f, 9.0f / 16.0f, 0.3f, 100.0f);
    const glm::mat4 theirs = glm::perspective(0.9f, 9.0f / 16.0f, 0.3f, 100.0f);
    for (int c = 0; c < 4; ++c) {
        // The tolerance is absolute for entries up to 1 in size and relative above that.
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(ours[c][r], theirs[c][r], 1e-5f * std::max(1.0f, std::abs(theirs[c][r])));
    }
}

}  // namespace
}  // namespace ps
