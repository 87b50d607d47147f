// NavSystem: keeps the navigation surfaces, modifiers and agents of the running scenes, and
// moves the agents once per tick in game time. It runs in the animate phase, after Update; add it
// before the animation system so that animators see this tick's positions.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace ps {

class NavAgent;
class NavModifier;
class NavSurface;

class NavSystem final : public EngineSystem {
public:
    explicit NavSystem(Time& time) : _time(time) {}

    void Animate() override { MoveAgents(_time.DeltaTime()); }
    // One movement tick: steer along paths, keep agents apart, stay on the surface.
    void MoveAgents(float dt);

    // The surface agents walk on: the last one enabled.
    NavSurface* Surface() const { return _surfaces.empty() ? nullptr : _surfaces.back(); }
    const std::vector<NavModifier*>& Modifiers() const { return _modifiers; }
    const std::vector<NavAgent*>& Agents() const { return _agents; }

    void Add(NavSurface& s);
    void Remove(NavSurface& s);
    void Add(NavModifier& m);
    void Remove(NavModifier& m);
    void Add(NavAgent& a);
    void Remove(NavAgent& a);

private:
    void Separate();

    Time& _time;
    std::vector<NavSurface*> _surfaces;
    std::vector<NavModifier*> _modifiers;
    std::vector<NavAgent*> _agents;
    std::vector<NavAgent*> _moving;  // this tick's walkers, sorted by x for the neighbour sweep
    struct Walker {
        glm::vec3 steered;  // where its path alone would take it
        glm::vec3 wanted;
        float radius;
        int priority;
    };
    std::vector<Walker> _crowd;  // the same walkers, packed for the sweep
};

}  // namespace ps
