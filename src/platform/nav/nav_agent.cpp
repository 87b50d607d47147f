/*
 * Holds one agent's path and works out how far a step takes it along that path. SetPath and
 * SetDestination store the corners and the index of the next one to reach; Steer walks from
 * `_from` and moves that index on, without touching the transform. RefreshRef may snap `_from`
 * onto the surface, so it has to run before Steer for the step to start there.
 */
#include "platform/nav/nav_agent.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_system.h"

namespace ps {

void NavAgent::OnEnable() {
    _system = GetEngine().GetSystem<NavSystem>();
    if (_system) _system->Add(*this);
    // BuildNavMesh raises the surface's generation before it builds, so 0 matches no built surface
    // and forces a new polygon lookup.
    _refGeneration = 0;
}

void NavAgent::OnDisable() {
    if (_system) _system->Remove(*this);
    _system = nullptr;
    _velocity = glm::vec3(0.0f);
}

NavSurface* NavAgent::Surface() const {
    return _system ? _system->Surface() : nullptr;
}

bool NavAgent::CalculatePath(const glm::vec3& target, NavPath& path) {
    const NavSurface* surface = Surface();
    if (!surface) {
        path.Clear();
        return false;
    }
    return surface->CalculatePath(GetTransform()->Position(), target, path);
}

bool NavAgent::CalculateCompletePath(const glm::vec3& target, NavPath& path) {
    const NavSurface* surface = Surface();
    if (!surface) {
        path.Clear();
        return false;
    }
    return surface->CalculateCompletePath(GetTransform()->Position(), target, path);
}

bool NavAgent::SetPath(const NavPath& path) {
    if (path.Status() == NavPathStatus::Invalid || path.CornerCount() == 0) {
        ResetPath();
        return false;
    }
    _path = path;
    // Corner 0 is the start, so walking heads for corner 1; a path of one corner counts as arrived
    // at once.
    _nextCorner = path.CornerCount() > 1 ? 1 : path.CornerCount();
    _destination = path.End();
    return true;
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    // Kept even when no path is found, whereas SetPath records the point where its path ends.
    _destination = target;
    NavSurface* surface = Surface();
    if (!surface || !surface->CalculatePath(GetTransform()->Position(), target, _path)) {
        ResetPath();
        return false;
    }
    _nextCorner = _path.CornerCount() > 1 ? 1 : _path.CornerCount();
    return true;
}

void NavAgent::ResetPath() {
    _path.Clear();
    _nextCorner = 0;
}

float NavAgent::RemainingDistance() const {
    if (!HasPath() || _nextCorner >= _path.CornerCount()) return 0.0f;
    const auto corners = _path.Corners();
    float sum = glm::distance(GetTransform()->Position(), corners[_nextCorner]);
    for (int i = _nextCorner + 1; i < _path.CornerCount(); ++i)
        sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

bool NavAgent::RefreshRef(const NavSurface& surface) {
    // A rebuild or a move by the owner invalidates the polygon we last stood on.
    if (_refGeneration == surface.Generation() && _from == _lastPosition &&
        surface.IsValidRef(_ref))
        return true;
    glm::vec3 snapped;
    if (!surface.SamplePosition(_from, snapped, &_ref)) {
        _refGeneration = 0;
        return false;
    }
    _refGeneration = surface.Generation();
    _from = snapped;
    return true;
}

glm::vec3 NavAgent::Steer(float dt) {
    glm::vec3 pos = _from;
    if (_isStopped || !HasPath()) return pos;
    float budget = _speed * dt;
    const auto corners = _path.Corners();
    while (budget > 0.0f && _nextCorner < _path.CornerCount()) {
        const glm::vec3 c = corners[_nextCorner];
        const glm::vec2 leg(c.x - pos.x, c.z - pos.z);
        const float d = glm::length(leg);
        // Distance left over carries on to the next leg: with a budget of 0.35 and a corner 0.2
        // away, the agent passes it and spends 0.15 beyond. The test also catches d = 0, which
        // would divide by zero below.
        if (d <= budget) {
            pos = glm::vec3(c.x, pos.y, c.z);
            budget -= d;
            ++_nextCorner;
        } else {
            pos += glm::vec3(leg.x, 0.0f, leg.y) * (budget / d);
            budget = 0.0f;
        }
    }
    return pos;
}

}  // namespace ps
