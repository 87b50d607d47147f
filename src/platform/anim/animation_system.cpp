#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace ps {

void AnimationSystem::Add(Animator& a) {
    if (std::find(_animators.begin(), _animators.end(), &a) == _animators.end())
        _animators.push_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    std::erase(_animators, &a);
}

void AnimationSystem::Advance(float dt, float unscaledDt) {
    // Events may enable or disable animators: walk a copy, skipping the ones that left.
    _work.assign(_animators.begin(), _animators.end());
    for (Animator* a : _work) {
        if (!a->IsActiveAndEnabled() || a->IsBeingDestroyed()) continue;
        a->Advance(a->_updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt);
    }
}

}  // namespace ps
