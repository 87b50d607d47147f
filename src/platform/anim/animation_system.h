// AnimationSystem: advances every enabled Animator once per tick in the animate phase, in the
// order they were enabled, on game time (a time scale of 0 freezes them) or, for an animator in
// the UnscaledTime mode, on real time.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace ps {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Time& time) : _time(time) { _work.reserve(256); }

    void Animate() override { Advance(_time.DeltaTime(), _time.UnscaledDeltaTime()); }
    void Advance(float dt, float unscaledDt);
    void Advance(float dt) { Advance(dt, dt); }

    void Add(Animator& a);
    void Remove(Animator& a);

private:
    Time& _time;
    std::vector<Animator*> _animators;
    std::vector<Animator*> _work;
};

}  // namespace ps
