// NavPath: a reusable path — its corners from start to end and whether it reaches the goal.
// Storage is fixed at construction so that filling it every frame allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

namespace ps {

enum class NavPathStatus {
    Complete,  // ends at the goal
    Partial,   // the goal cannot be reached; ends at the reachable point closest to it
    Invalid,   // no path: start or goal off the surface, or no surface
};

class NavPath {
public:
    static constexpr int kMaxCorners = 64;

    NavPathStatus Status() const { return _status; }
    std::span<const glm::vec3> Corners() const {
        return {_corners.data(), static_cast<std::size_t>(_count)};
    }
    int CornerCount() const { return _count; }
    // The last corner; the origin when there is none.
    glm::vec3 End() const { return _count > 0 ? _corners[_count - 1] : glm::vec3(0.0f); }
    // Sum of the straight legs.
    float Length() const {
        float sum = 0.0f;
        for (int i = 1; i < _count; ++i)
            sum += glm::distance(_corners[i - 1], _corners[i]);
        return sum;
    }
    // The surface build the path was computed on; 0 for none.
    std::uint32_t Generation() const { return _generation; }

    void Clear() {
        _status = NavPathStatus::Invalid;
        _count = 0;
        _generation = 0;
    }

    NavPath& operator=(const NavPath& other) {
        if (this == &other) return *this;
        _status = other._status;
        _count = other._count;
        _generation = other._generation;
        for (int i = 0; i < _count; ++i)
            _corners[i] = other._corners[i];
        return *this;
    }
    NavPath() = default;
    NavPath(const NavPath& other) { *this = other; }

private:
    friend class NavSurface;
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    float* Floats() { return &_corners[0].x; }

    NavPathStatus _status = NavPathStatus::Invalid;
    int _count = 0;
    std::uint32_t _generation = 0;
    std::array<glm::vec3, kMaxCorners> _corners{};
};

}  // namespace ps
