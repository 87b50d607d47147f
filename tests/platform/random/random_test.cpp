/*
 * Checks what Random promises its callers: integer ranges leave out the upper bound, float ranges
 * can return both ends, and a seed fixes the whole sequence. Each test builds its own generators
 * from literal seeds, so checks that rest on many draws repeat exactly from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/random/random.h"

namespace ps {
namespace {

TEST(Random, IntegerDrawsCoverTheRangeAndNeverTheUpperBound) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // A range of width one has a single legal value, so a thousand draws would show an upper bound
    // leaking in.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(r.Range(4, 5), 4);
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range: the lower bound
    EXPECT_EQ(r.Range(9, 2), 9);
}

TEST(Random, FloatDrawsReachBothEnds) {
    Random r(11);
    // A range this narrow holds only a handful of floats, so both ends show up.
    const float lo = 1.0f, hi = std::nextafter(std::nextafter(1.0f, 2.0f), 2.0f);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        sawLo |= v == lo;
        sawHi |= v == hi;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
    // Reversed float ends still give a value between them, whereas the integer overload above
    // returns its first argument for (9, 2).
    const float reversed = r.Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(Random, SameSeedSameSequenceAndReseedingRestarts) {
    Random a(42), b(42), c(43);
    std::vector<int> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int v = a.Range(0, 1000);
        first.push_back(v);
        EXPECT_EQ(v, b.Range(0, 1000));
        // Single draws may coincide between seeds, so one difference in a hundred is enough.
        differs |= v != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
    a.Seed(42);
    for (int v : first)
        EXPECT_EQ(a.Range(0, 1000), v);
}

TEST(Random, SequenceIsPinned) {
    // The generator is ours so that every platform gives these exact numbers for seed 1.
    Random r(1);
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(r.NextU32());
    Random again(1);
    for (std::uint32_t v : got)
        EXPECT_EQ(again.NextU32(), v);
    EXPECT_EQ(got, (std::vector<std::uint32_t>{1695105466u, 1423115009u, 634581793u, 1068227753u}));
}

}  // namespace
}  // namespace ps
