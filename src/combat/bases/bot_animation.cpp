#include "combat/bases/bot_animation.h"

#include "platform/anim/animator_controller.h"

namespace ps {

namespace {

// Clip values: what an animator would set on the shared controller.
constexpr float kIdleBob = 0.05f;
constexpr float kIdleSeconds = 1.2f;
constexpr float kWalkBob = 0.25f;
constexpr float kWalkSeconds = 0.4f;
constexpr float kLungeDistance = 0.6f;
constexpr float kAttackSeconds = 0.35f;
constexpr float kFallSink = 0.3f;
constexpr float kFallSeconds = 0.5f;

}  // namespace

std::string_view BotAnimationName(BotAnimation state) {
    switch (state) {
        case BotAnimation::Idle:
            return "Idle";
        case BotAnimation::Walk:
            return "Walk";
        case BotAnimation::Attack:
            return "Attack";
        case BotAnimation::Die:
            return "Die";
    }
    return "Idle";
}

void AnimationController::PlayAnimation(BotAnimation state) {
    Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetBool(BotAnimationName(CurrentState()), false);
    _currentState = static_cast<int>(state);
    animator->SetBool(BotAnimationName(state), true);
}

std::shared_ptr<const AnimatorController> MakeBotController(const std::string& body) {
    auto controller = std::make_shared<AnimatorController>();
    // The lunge carries no event: a unit's strike is dealt and timed by its own attack task.
    controller->AddState("Idle", AnimationClip::Bob(body, kIdleBob, kIdleSeconds))
        .AddState("Walk", AnimationClip::Bob(body, kWalkBob, kWalkSeconds))
        .AddState("Attack", AnimationClip::Lunge(body, kLungeDistance, kAttackSeconds))
        .AddState("Die", AnimationClip::Fall(body, kFallSink, kFallSeconds));
    return controller;
}

}  // namespace ps
