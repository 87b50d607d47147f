// The animation protocol of characters (units, chiefs, towers): one bool flag per BotAnimation
// state on the character's animator; playing a state clears the previous flag and sets the new
// one. The shared state machine of the foods is built once and shared by every copy.
#pragma once

#include <memory>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ps {

enum class BotAnimation { Idle = 0, Walk = 1, Attack = 2, Die = 3 };

std::string_view BotAnimationName(BotAnimation state);

class AnimationController final : public Component {
    PS_COMPONENT(AnimationController)

    template <class V>
    void Fields(V& v) {
        v("_animator", _animator);
        v("_currentState", _currentState);
    }

    // Without an animator nothing happens.
    void PlayAnimation(BotAnimation state);
    BotAnimation CurrentState() const { return static_cast<BotAnimation>(_currentState); }

    Ref<Animator> _animator;
    int _currentState = static_cast<int>(BotAnimation::Idle);
};

// Idle, Walk, Attack and Die of a food whose model hangs under the child `body`. The attack
// clip is a lunge without an event (the unit's own task deals the strike); the death clip holds
// its last pose.
std::shared_ptr<const AnimatorController> MakeBotController(const std::string& body);

}  // namespace ps
