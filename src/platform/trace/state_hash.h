// StateHash: a 64-bit hash of a simulation's state, for telling two runs apart tick by tick. It
// hashes values by their bits (FNV-1a over little-endian bytes), with -0 folded into 0 and every
// NaN into one, so equal states hash alike on every machine and standard library.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ps {

class StateHash {
public:
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            _hash ^= (value >> (8 * i)) & 0xffu;
            _hash *= kPrime;
        }
    }
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void Add(float value) {
        if (value == 0.0f) value = 0.0f;
        if (value != value) value = std::numeric_limits<float>::quiet_NaN();
        Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)));
    }
    void Add(std::string_view text) {
        Add(static_cast<std::uint64_t>(text.size()));
        for (char c : text) {
            _hash ^= static_cast<unsigned char>(c);
            _hash *= kPrime;
        }
    }
    // Without this a literal would take the bool overload.
    void Add(const char* text) { Add(std::string_view(text)); }
    void Add(double value) {
        if (value == 0.0) value = 0.0;
        if (value != value) value = std::numeric_limits<double>::quiet_NaN();
        Add(std::bit_cast<std::uint64_t>(value));
    }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const glm::quat& q) {
        Add(q.w);
        Add(q.x);
        Add(q.y);
        Add(q.z);
    }

    std::uint64_t Value() const { return _hash; }
    // Sixteen lower-case hex digits: JSON numbers cannot carry 64 bits whole.
    std::string Hex() const { return Hex(_hash); }
    static std::string Hex(std::uint64_t value) {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t _hash = 0xcbf29ce484222325ULL;
};

}  // namespace ps
