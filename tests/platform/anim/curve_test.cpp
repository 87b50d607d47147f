/*
 * Checks curve evaluation through a table of cases, each pairing a curve and a time with the value
 * expected there. One parameterized body serves the whole table, so a new case needs just a new
 * row. The shared curves are constants at namespace scope, and the rows copy them. Key replacement
 * is tested apart, because it changes a curve after it is built.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/anim/animation_curve.h"

namespace ps::test {
namespace {

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in
// failures, instead of dumping the struct's bytes.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class CurveTable : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTable, Evaluates) {
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().expected, 1e-5f);
}

// Flat slopes at both ends give 3s^2 - 2s^3: at 0.1 that is 0.03 - 0.002 = 0.028, well below the
// 0.1 of a straight line.
const AnimationCurve kRise = AnimationCurve::EaseInOut(0, 0, 1, 1);
// Unsorted on purpose: keys are kept in time order.
const AnimationCurve kHill({{1.0f, 0.0f, 0.0f, 0.0f},
                            {0.0f, 0.0f, 0.0f, 0.0f},
                            {0.5f, 2.0f, 0.0f, 0.0f}});
// Slopes 1 at both ends of a unit rise: the cubic is the straight line.
const AnimationCurve kSloped({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
// Leaves (0,0) rising at slope 3 and arrives at (1,0) falling at slope 3: 3s(1 - s), 0.75 midway.
const AnimationCurve kKick({{0.0f, 0.0f, 3.0f, 3.0f}, {1.0f, 0.0f, -3.0f, -3.0f}});

INSTANTIATE_TEST_SUITE_P(
    Anim, CurveTable,
    ::testing::Values(CurveCase{"EmptyIsZero", AnimationCurve(), 0.5f, 0.0f},
                      CurveCase{"SingleKeyIsConstant", AnimationCurve::Constant(4.0f), 9.0f, 4.0f},
                      CurveCase{"ClampedBeforeFirst", kRise, -3.0f, 0.0f},
                      CurveCase{"ClampedAfterLast", kRise, 7.0f, 1.0f},
                      CurveCase{"NaNTakesTheFirstKey", kRise, std::nanf(""), 0.0f},
                      CurveCase{"EaseMidpoint", kRise, 0.5f, 0.5f},
                      CurveCase{"EaseIsSlowAtTheStart", kRise, 0.1f, 0.028f},
                      CurveCase{"LinearQuarter", AnimationCurve::Linear(0, 2, 4, 10), 1.0f, 4.0f},
                      CurveCase{"HillTop", kHill, 0.5f, 2.0f},
                      CurveCase{"HillShoulder", kHill, 0.25f, 1.0f},
                      CurveCase{"HillEnd", kHill, 1.0f, 0.0f},
                      CurveCase{"TangentsMakeALine", kSloped, 0.3f, 0.3f},
                      CurveCase{"TangentsLiftBetweenEqualKeys", kKick, 0.5f, 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurve, KeyAtAnExistingTimeReplacesIt) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    // Time 1 already has a key, so the count stays at two. Time 2 lies past the end and clamps to
    // the last key, which must now read 5 and not 1.
    c.AddKey({1.0f, 5.0f, 0.0f, 0.0f});
    ASSERT_EQ(c.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 5.0f);
}

}  // namespace
}  // namespace ps::test
