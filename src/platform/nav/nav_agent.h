// NavAgent: walks its object over the navigation surface along a path at its speed and stops at
// the path's end. Agents keep apart from each other: where two overlap, the one with the lower
// avoidance priority number has right of way and the other gives way (equal numbers share).
// The NavSystem moves every agent once per tick, after Update.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/nav/nav_path.h"
#include "platform/nav/nav_surface.h"

namespace ps {

class NavSystem;

class NavAgent final : public Component {
    PS_COMPONENT(NavAgent)

    template <class V>
    void Fields(V& v) {
        v("_speed", _speed);
        v("_radius", _radius);
        v("_avoidancePriority", _avoidancePriority);
        v("_isStopped", _isStopped);
        v("_updateRotation", _updateRotation);
    }

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed < 0.0f ? 0.0f : speed; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    int AvoidancePriority() const { return _avoidancePriority; }
    void SetAvoidancePriority(int priority) { _avoidancePriority = priority; }
    // A stopped agent keeps its path but does not walk it.
    bool IsStopped() const { return _isStopped; }
    void SetStopped(bool stopped) { _isStopped = stopped; }
    void SetUpdateRotation(bool on) { _updateRotation = on; }

    // Path from the agent's position to `target`; false when Invalid. Allocates nothing.
    bool CalculatePath(const glm::vec3& target, NavPath& path);
    // As CalculatePath, but a goal cut off gives false and no path at once (see NavSurface).
    bool CalculateCompletePath(const glm::vec3& target, NavPath& path);
    // Follows a path from its first corner on; false (and no path) for an Invalid one.
    bool SetPath(const NavPath& path);
    // Computes a path to `target` and follows it; false when there is none.
    bool SetDestination(const glm::vec3& target);
    const glm::vec3& Destination() const { return _destination; }
    void ResetPath();

    bool HasPath() const {
        return _path.Status() != NavPathStatus::Invalid && _path.CornerCount() > 0;
    }
    const NavPath& Path() const { return _path; }
    NavPathStatus PathStatus() const { return _path.Status(); }
    // Along the rest of the path; 0 at its end or without one.
    float RemainingDistance() const;
    bool Arrived() const { return HasPath() && _nextCorner >= _path.CornerCount(); }
    // Last tick's motion per second.
    const glm::vec3& Velocity() const { return _velocity; }
    NavSurface* Surface() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;

    // The polygon under the agent on the current build, found again after a rebuild.
    bool RefreshRef(const NavSurface& surface);
    // Where walking the path for `dt` would take the agent.
    glm::vec3 Steer(float dt);

    float _speed = 3.5f;
    float _radius = 0.5f;
    int _avoidancePriority = 50;
    bool _isStopped = false;
    bool _updateRotation = true;

    NavSystem* _system = nullptr;
    NavPath _path;
    int _nextCorner = 0;
    glm::vec3 _destination{0.0f};
    glm::vec3 _velocity{0.0f};
    NavPolyRef _ref = 0;
    std::uint32_t _refGeneration = 0;
    // Scratch of the movement phases.
    glm::vec3 _from{0.0f};
    glm::vec3 _lastPosition{0.0f};
    glm::vec3 _wanted{0.0f};
};

}  // namespace ps
