#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/random/deal_queue.h"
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
// A cycle is the deck's non-empty entries shuffled front to back, the draws those of
// ShuffleFrontToBack on the same generator; dealt out, it is refilled before the next deal.
TEST(DealQueue, DealsEachEntryOncePerCycleInTheShuffleOrder) {
    const int a = 1, b = 2, c = 3;
    const std::vector<const int*> deck = {&a, nullptr, &b, &c};
    Random expected(9);
    std::vector<const int*> want = {&a, &b, &c};
    ShuffleFrontToBack(want, expected);
    std::vector<const int*> second = {&a, &b, &c};
    ShuffleFrontToBack(second, expected);
    want.insert(want.end(), second.begin(), second.end());

    Random random(9);
    std::vector<const int*> queue;
    int dealt = 0;
    std::vector<const int*> got;
    for (int i = 0; i < 6; ++i) {
        const int* const* next = DealQueue(queue, random).Next(deck, dealt);
        ASSERT_NE(next, nullptr);
        got.push_back(*next);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(dealt, 3);
    EXPECT_EQ(random.Range(0, 1000), expected.Range(0, 1000)) << "no extra draw";

    const std::vector<const int*> none;
    std::vector<const int*> emptyQueue;
    int emptyDealt = 0;
    EXPECT_EQ(DealQueue(emptyQueue, random).Next(none, emptyDealt), nullptr);
}

// Dealt from the back: taking the entry on offer deals the one before it; taking the last one
// refills the cycle, and only then does Take say so.
TEST(DealQueue, TakingFromTheBackRefillsOnlyAnEmptiedCycle) {
    const int a = 1, b = 2;
    const std::vector<const int*> deck = {&a, &b};
    Random random(4);
    std::vector<const int*> queue;
    DealQueue deal(queue, random);
    deal.Refill(deck);
    ASSERT_EQ(queue.size(), 2u);
    const int* first = *deal.Offered();
    const int* other = first == &a ? &b : &a;
    EXPECT_FALSE(deal.Take(first, deck));
    EXPECT_EQ(*deal.Offered(), other);
    EXPECT_FALSE(deal.Take(first, deck)) << "no copy left in the cycle";
    EXPECT_TRUE(deal.Take(other, deck));
    EXPECT_EQ(queue.size(), 2u);
    queue.clear();
    EXPECT_EQ(deal.Offered(), nullptr);
}

}  // namespace ps
