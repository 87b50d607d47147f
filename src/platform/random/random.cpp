/*
 * Expands a 64-bit seed into 128 bits of state, steps that state one 32-bit draw at a time, and
 * maps draws to ranges.
 */
#include "platform/random/random.h"

#include <cmath>

namespace ps {

namespace {
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    // k must lie within 1 to 31: at 0 the right shift would be by 32, which is undefined.
    return (x << k) | (x >> (32 - k));
}

// 2^24 - 1: floats get 24 bits, so 0 and 1 are both exactly reachable.
constexpr std::uint32_t kFloatSteps = (1u << 24) - 1;
}  // namespace

void Random::Seed(std::uint64_t seed) {
    _seed = seed;
    std::uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
        // The two draws come from different x and the mixing is one-to-one, so they cannot both be
        // 0. An all-zero state would yield nothing but zeros.
        const std::uint64_t v = SplitMix64(x);
        _s[i] = static_cast<std::uint32_t>(v);
        _s[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint32_t span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: uniform over [0, span).
    std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For span 6 it is 4, so a low half of 0 to 3 is drawn again;
        // keeping those would favour some results.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextU32()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
}

float Random::Value() {
    // 24 random bits scaled by 1 / (2^24 - 1): both 0 and 1 are reachable.
    const std::uint32_t bits = NextU32() >> 8;
    return static_cast<float>(bits) / static_cast<float>(kFloatSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    if (t >= 1.0f) return maxInclusive;
    return std::lerp(minInclusive, maxInclusive, t);
}

}  // namespace ps
