// Random: the game's one shared generator (one per engine). The algorithm is xoshiro128**
// seeded through SplitMix64, with range mappings of our own, so a seed gives the same sequence
// with every compiler and standard library.
//   Range(int a, int b)     a ≤ n < b, without modulo bias; a when the range is empty (b ≤ a).
//   Range(float a, float b) a ≤ x ≤ b, both ends reachable; works with a > b too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ps {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t SeedValue() const { return _seed; }
    // The generator's position in its sequence, for state hashes.
    const std::array<std::uint32_t, 4>& State() const { return _s; }

    std::uint32_t NextU32();
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends included.
    float Value();

private:
    std::uint64_t _seed = 0;
    std::array<std::uint32_t, 4> _s{};
};

// Shuffles front to back: position k swaps with a uniformly drawn position from k to the end.
// Every deal queue uses it, so one seed deals alike on each side.
template <class T>
void ShuffleFrontToBack(std::vector<T>& items, Random& random) {
    const int n = static_cast<int>(items.size());
    for (int k = 0; k + 1 < n; ++k) {
        const int j = random.Range(k, n);
        std::swap(items[static_cast<std::size_t>(k)], items[static_cast<std::size_t>(j)]);
    }
}

}  // namespace ps
