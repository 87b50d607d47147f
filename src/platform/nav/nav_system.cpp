#include "platform/nav/nav_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/math/det_math.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_surface.h"

namespace ps {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void NavSystem::Add(NavSurface& s) {
    AddOnce(_surfaces, &s);
}
void NavSystem::Remove(NavSurface& s) {
    std::erase(_surfaces, &s);
}
void NavSystem::Add(NavModifier& m) {
    AddOnce(_modifiers, &m);
}
void NavSystem::Remove(NavModifier& m) {
    std::erase(_modifiers, &m);
}
void NavSystem::Add(NavAgent& a) {
    AddOnce(_agents, &a);
}
void NavSystem::Remove(NavAgent& a) {
    std::erase(_agents, &a);
    std::erase(_moving, &a);
}

void NavSystem::MoveAgents(float dt) {
    NavSurface* surface = Surface();
    if (!(dt > 0.0f) || !surface || !surface->IsBuilt()) return;

    // 1. Steer: each agent walks its path by speed × dt.
    _moving.clear();
    for (NavAgent* a : _agents) {
        if (!a->IsActiveAndEnabled() || a->IsBeingDestroyed()) continue;
        a->_from = a->GetTransform()->Position();
        if (!a->RefreshRef(*surface)) {
            a->_velocity = glm::vec3(0.0f);
            continue;  // off the surface: it cannot walk
        }
        a->_wanted = a->Steer(dt);
        _moving.push_back(a);
    }

    // 2. Keep apart: overlapping agents give way by priority.
    Separate();

    // 3. Stay on the surface, then place the objects.
    for (NavAgent* a : _moving) {
        const glm::vec3 to = surface->MoveAlongSurface(a->_ref, a->_from, a->_wanted);
        Transform* t = a->GetTransform();
        const glm::vec3 step = to - a->_from;
        a->_velocity = step / dt;
        t->SetPosition(to);
        a->_lastPosition = to;
        if (a->_updateRotation && step.x * step.x + step.z * step.z > 1e-10f) {
            t->SetRotation(detmath::AngleAxis(detmath::Atan2(step.x, step.z), glm::vec3(0, 1, 0)));
        }
    }
}

void NavSystem::Separate() {
    // Insertion sort by x: nearly sorted from tick to tick, stable, and allocation-free.
    for (std::size_t i = 1; i < _moving.size(); ++i) {
        NavAgent* a = _moving[i];
        std::size_t j = i;
        for (; j > 0 && _moving[j - 1]->_wanted.x > a->_wanted.x; --j)
            _moving[j] = _moving[j - 1];
        _moving[j] = a;
    }
    // The sweep reads its neighbours from one packed array rather than from agents all over the
    // heap.
    _crowd.resize(_moving.size());
    float maxRadius = 0.0f;
    for (std::size_t i = 0; i < _moving.size(); ++i) {
        const NavAgent* a = _moving[i];
        _crowd[i] = {a->_wanted, a->_wanted, a->_radius, a->_avoidancePriority};
        maxRadius = std::max(maxRadius, a->_radius);
    }

    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < _crowd.size(); ++i) {
            Walker& a = _crowd[i];
            for (std::size_t j = i + 1; j < _crowd.size(); ++j) {
                Walker& b = _crowd[j];
                const float reach = a.radius + b.radius;
                if (b.wanted.x - a.wanted.x >= a.radius + maxRadius) break;
                glm::vec2 d(b.wanted.x - a.wanted.x, b.wanted.z - a.wanted.z);
                const float dist2 = glm::dot(d, d);
                if (dist2 >= reach * reach) continue;
                const float dist = std::sqrt(dist2);
                // Exactly on top of each other: part along z, the sweep order deciding who goes
                // where.
                const glm::vec2 dir = dist > 1e-6f ? d / dist : glm::vec2(0.0f, 1.0f);
                const float overlap = reach - dist;
                float shareA = 0.5f, shareB = 0.5f;
                if (a.priority < b.priority) {
                    shareA = 0.0f;
                    shareB = 1.0f;
                } else if (b.priority < a.priority) {
                    shareA = 1.0f;
                    shareB = 0.0f;
                }
                a.wanted -= glm::vec3(dir.x, 0.0f, dir.y) * (overlap * shareA);
                b.wanted += glm::vec3(dir.x, 0.0f, dir.y) * (overlap * shareB);
            }
        }
    }
    // A stack of agents (a crowd spawned on one point) would throw some of them metres in one
    // tick: each gives way by at most its radius a tick, and the crowd parts over a few ticks.
    for (std::size_t i = 0; i < _moving.size(); ++i) {
        const Walker& w = _crowd[i];
        const glm::vec3 push = w.wanted - w.steered;
        const float length = glm::length(push);
        _moving[i]->_wanted = length > w.radius ? w.steered + push * (w.radius / length) : w.wanted;
    }
}

}  // namespace ps
