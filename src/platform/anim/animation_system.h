// AnimationSystem: advances every enabled Animator once per tick in the animate phase, in the
// order they were enabled, on game time (a time scale of 0 freezes them).
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace ps {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Time& time) : _time(time) { _work.reserve(256); }

    void Animate() override { Advance(_time.DeltaTime()); }
    void Advance(float dt);

    void Add(Animator& a);
    void Remove(Animator& a);

private:
    Time& _time;
    std::vector<Animator*> _animators;
    std::vector<Animator*> _work;
};

}  // namespace ps
